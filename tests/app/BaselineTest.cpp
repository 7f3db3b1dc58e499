// What lies under the lines: the dark spectrum taken onto a spectrum's wavelengths, the
// automatic baseline, and the noise estimate.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "app/Baseline.h"

namespace varnel {
namespace {

TEST(Baseline, TheDarkSpectrumIsInterpolatedOntoTheSpectrumsWavelengths) {
  const std::vector<double> darkX = {500, 501, 503}, darkY = {10, 20, 0};
  struct Case {
    double x, want;
  };
  // The dark spectrum is linear between its points and held at its end values outside them: 500.25
  // lies a quarter of the way from 10 to 20, giving 12.5, and 502.5 lies three quarters of the way
  // from 20 down to 0, giving 5, while 499 and 510 take 10 and 0.
  const Case cases[] = {{499, 10}, {500, 10}, {500.25, 12.5}, {501, 20}, {502, 10}, {502.5, 5}, {503, 0}, {510, 0}};
  std::vector<double> xs;
  for (const Case& c : cases) xs.push_back(c.x);
  const std::vector<double> got = InterpolateOnto(darkX, darkY, xs);
  for (size_t i = 0; i < xs.size(); ++i) EXPECT_DOUBLE_EQ(got[i], cases[i].want) << "at " << xs[i];
  // With no dark points every sample gets 0, so subtracting the result leaves the spectrum as it
  // was.
  EXPECT_EQ(InterpolateOnto({}, {}, xs), std::vector<double>(xs.size(), 0.0)) << "no dark spectrum, nothing off";
}

// A spectrum on a pedestal: Gaussian lines (FWHM `fwhm`) on base(x), with white noise.
struct Spectrum {
  std::vector<double> x, y, base;
};
template <class Base>
Spectrum Lines(double step, double fwhm, double noise, Base base, unsigned seed = 1) {
  Spectrum s;
  std::mt19937 gen(seed);
  std::normal_distribution<double> n(0, noise);
  // FWHM = 2·sqrt(2 ln 2)·sigma ≈ 2.3548·sigma, so a FWHM of 0.03 nm gives a sigma of about 0.0127
  // nm.
  const double sigma = fwhm / 2.3548;
  for (double x = 600; x < 610; x += step) {
    double v = base(x);
    s.base.push_back(v);
    for (double c = 600.4; c < 610; c += 0.6) {
      const double d = (x - c) / sigma;
      v += 5000 * std::exp(-0.5 * d * d);
    }
    s.x.push_back(x);
    // With noise 0 no number is drawn, so the samples are exactly pedestal plus lines.
    s.y.push_back(v + (noise > 0 ? n(gen) : 0.0));
  }
  return s;
}

TEST(Baseline, SnipFindsThePedestalUnderTheLinesNotTheLines) {
  struct Case {
    const char* name;
    double (*base)(double);
    double step, fwhm, width, noise, within;
  };
  // The flat pedestal must come back to 1e-9. A slope or a curve is allowed a count or two, and
  // wide lines on a coarse grid five.
  const Case cases[] = {
      {"flat pedestal", [](double) { return 240.0; }, 0.005, 0.03, 1.0, 0, 1e-9},
      {"sloped pedestal", [](double x) { return 100 + 30 * (x - 600); }, 0.005, 0.03, 1.0, 0, 1.0},
      {"gently curved pedestal", [](double x) { return 200 + 40 * std::sin(0.3 * (x - 600)); }, 0.005, 0.03, 1.0, 0, 2.0},
      {"wide lines, wide baseline", [](double) { return 50.0; }, 0.033, 0.1, 3.0, 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Spectrum s = Lines(c.step, c.fwhm, c.noise, c.base);
    const std::vector<double> b = SnipBaseline(s.x, s.y, c.width);
    ASSERT_EQ(b.size(), s.x.size());
    double worst = 0;
    // Tracks the largest distance from the true pedestal anywhere along the spectrum, lines
    // included.
    for (size_t i = 0; i < b.size(); ++i) worst = std::max(worst, std::fabs(b[i] - s.base[i]));
    EXPECT_LT(worst, c.within) << "lines of 5000 counts stand on it";
  }
  // On noise of 10 counts the baseline keeps close to the middle of the noise, not its floor.
  const Spectrum s = Lines(0.005, 0.03, 10, [](double) { return 240.0; });
  const std::vector<double> b = SnipBaseline(s.x, s.y, 1.0);
  double mean = 0;
  for (double v : b) mean += v / static_cast<double>(b.size());
  // A baseline that followed the noise's lower edge would sit some counts below 240; this allows
  // 3.
  EXPECT_NEAR(mean, 240, 3);
}

TEST(Baseline, AtValuesAndSubtractionAgree) {
  const Spectrum s = Lines(0.005, 0.03, 5, [](double x) { return 100 + 10 * (x - 600); });
  const SpectrumBackground bg(s.x, s.y, 0.7);
  const std::vector<double> v = bg.Values();
  std::vector<double> net = s.y;
  bg.SubtractFrom(net);
  for (size_t i = 0; i < v.size(); ++i) {
    // At(i) may differ from Values() by rounding, up to 1e-9 of the value, but the subtraction
    // must match y minus Values() exactly.
    ASSERT_NEAR(bg.At(i), v[i], 1e-9 * std::fabs(v[i])) << i;
    ASSERT_DOUBLE_EQ(net[i], s.y[i] - v[i]) << i;
  }
}

TEST(Baseline, NothingToClipGivesAZeroBaseline) {
  const std::vector<double> x = {1, 2, 3, 4, 5}, y = {5, 9, 5, 9, 5};
  // On a grid of step 1, a width of 0.5 is under two steps, so there is nothing to clip and the
  // baseline is all zeros.
  EXPECT_EQ(SnipBaseline(x, y, 0.5), std::vector<double>(5, 0.0)) << "a width below two steps";
  EXPECT_EQ(SnipBaseline(x, y, 0), std::vector<double>(5, 0.0));
  // Two points can't be clipped whatever the width. An empty spectrum gives an empty baseline.
  EXPECT_EQ(SnipBaseline(std::vector<double>{1, 2}, std::vector<double>{3, 4}, 10), std::vector<double>(2, 0.0));
  EXPECT_TRUE(SnipBaseline({}, {}, 1).empty());
}

TEST(Baseline, TheNoiseEstimateSeesTheNoiseAndNotTheLines) {
  for (double noise : {2.0, 10.0, 50.0}) {
    const Spectrum s = Lines(0.005, 0.03, noise, [](double x) { return 100 + 10 * (x - 600); });
    // Both ways of estimating the noise must come within 10% of the noise put in, even with
    // 5000-count lines present.
    EXPECT_NEAR(NoiseEstimate(s.y), noise, 0.1 * noise) << noise;
    EXPECT_NEAR(SpectrumBackground(s.x, s.y, 1.0).Noise(), noise, 0.1 * noise) << noise;
  }
  const Spectrum clean = Lines(0.005, 0.03, 0, [](double) { return 100.0; });
  EXPECT_LT(NoiseEstimate(clean.y), 1.0) << "well-sampled lines alone are no noise";
  // A spectrum of four points gives a noise of 0.
  EXPECT_EQ(NoiseEstimate(std::vector<double>{1, 2, 3, 4}), 0.0);
}

// Every value bit for bit, undefined ones too.
std::vector<std::uint64_t> Bits(const std::vector<double>& v) {
  std::vector<std::uint64_t> bits;
  // Compares by bit pattern, because NaN never equals NaN as a double.
  for (double d : v) bits.push_back(std::bit_cast<std::uint64_t>(d));
  return bits;
}

TEST(Baseline, FourValuesAtATimeGiveTheSameBitsAsTwo) {
  // Without AVX2 only the two-value passes exist, so there is nothing to compare them with.
  if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "the processor has no AVX2: the passes take two values at a time";
  struct Case {
    const char* name;
    double step, width;
    size_t points;     // of the spectrum, from its start
    bool undefined;    // a sample without a value (NaN)
  };
  // Blocks of 21 points (an odd count: runs with a last point alone), of 4, of 1 (the widest
  // clipping window in blocks), of 16 for the noise alone (the width below two steps), and
  // spectra whose length leaves a short last block or no whole noise block.
  const Case cases[] = {
      {"CCD spectrum, 1 nm", 0.00288, 1.0, 3648, false}, {"blocks of 4", 0.005, 0.33, 2001, false},
      {"blocks of 1", 0.005, 0.1, 1999, false},         {"no clipping", 0.005, 0.005, 1000, false},
      {"a short spectrum", 0.005, 1.0, 37, false},       {"an undefined sample", 0.005, 0.7, 1500, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Spectrum s = Lines(c.step, 0.03, 8, [](double x) { return 100 + 10 * (x - 600); });
    // Cuts the spectrum to the case's length; 37 points leaves a short last block.
    s.x.resize(std::min(c.points, s.x.size()));
    s.y.resize(s.x.size());
    // One NaN in the middle must give the same bits on both paths as well.
    if (c.undefined) s.y[s.y.size() / 2] = std::nan("");
    struct Results {
      std::vector<double> at, values, net, noise;
    };
    auto run = [&](bool wide) {
      // Chooses the passes before the background is built, so `bg` and the NoiseEstimate call
      // below use this choice.
      UseWidePasses(wide);
      const SpectrumBackground bg(s.x, s.y, c.width);
      Results r;
      for (size_t i = 0; i < s.x.size(); ++i) r.at.push_back(bg.At(i));
      r.values = bg.Values();
      r.net = s.y;
      bg.SubtractFrom(r.net);
      r.noise = {bg.Noise(), NoiseEstimate(s.y)};
      return r;
    };
    // The same spectrum and width run through the two-value passes and then through the four-value
    // passes.
    const Results two = run(false), four = run(true);
    EXPECT_EQ(Bits(two.at), Bits(four.at));
    EXPECT_EQ(Bits(two.values), Bits(four.values));
    EXPECT_EQ(Bits(two.net), Bits(four.net));
    EXPECT_EQ(Bits(two.noise), Bits(four.noise));
  }
}

}  // namespace
}  // namespace varnel
