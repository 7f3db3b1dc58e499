// One spectrum's lines: the plain peak search when every option is off, the dark spectrum
// and the automatic baseline taken off when chosen, the peak vertex, and what they report.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/LineAnalysis.h"
#include "app/PeakSearch.h"
#include "text/TextFile.h"

namespace varnel {
namespace {

// The build sets VARNEL_EXAMPLES to the folder that holds the example shots read below.
const std::string kExamples = VARNEL_EXAMPLES;

// The lines at `lambdas`, rows from `first` on.
ActiveLines Active(const std::vector<double>& lambdas, int first = 1) {
  // Gives the lines rows `first`, `first`+1 and so on, in the order of `lambdas`.
  ActiveLines a{lambdas, {}};
  for (size_t j = 0; j < lambdas.size(); ++j) a.lines.push_back(first + static_cast<int>(j));
  return a;
}

double Gauss(double x, double centre, double sigma, double height) {
  const double d = (x - centre) / sigma;
  return height * std::exp(-0.5 * d * d);
}

TEST(LineAnalysis, WithEveryOptionOffThePeaksAreThePlainSearchs) {
  const std::vector<double> lambdas = {306.40, 306.68, 306.98, 307.28, 310.34, 314.96, 320.0};
  for (const char* shot : {"shot_01.txt", "shot_02.txt", "shot_03.txt"}) {
    std::vector<double> x, y;
    TextFileReader(kExamples + "/" + shot).ReadPairs(x, y);
    // Empty options: no dark spectrum, no automatic baseline and no vertex refinement.
    const SpectrumLines s = AnalyseSpectrumLines(x, y, Active(lambdas), 0.075, {});
    const std::vector<LinePeak> plain = FindSpectrumPeaks(x, y, lambdas, 0.075);
    const std::vector<PeakPos> found = FoundPeaks(s);
    ASSERT_EQ(found.size(), plain.size()) << shot;
    for (size_t i = 0; i < plain.size(); ++i) {
      const auto k = static_cast<size_t>(plain[i].point);
      EXPECT_EQ(found[i].x, x[k]);
      EXPECT_EQ(found[i].y, y[k]);
      // The plain search numbers lines from 0 and the analysis from 1, hence the +1.
      EXPECT_EQ(found[i].line, plain[i].line + 1);
    }
    // A line with no sample in its window is still listed, flagged missing.
    EXPECT_EQ(s.Lines.back().Flags, kLineMissing) << "320 nm lies beyond the spectrum";
    // The level under the peaks is the examples' dark level and stray light, 40 + 3 (x - 305.5).
    for (const LineResult& r : s.Lines)
      if (r.Point >= 0) {
        // Even with every option off, each found line reports a level under its peak. Against the
        // examples it must come within 3 counts of the known linear level.
        EXPECT_NEAR(r.Baseline, 40 + 3 * (r.X - 305.5), 3) << shot << " line " << r.Line;
      }
  }
}

// Lines of known height on a dark level with structure; the dark spectrum on its own grid.
struct Fixture {
  std::vector<double> x, y, darkX, darkY, centres, heights;
};
// The dark level is a gentle parabola, 300 + 50(x−600) − 8(x−600)²; at 601.3 that is 300 + 65 −
// 13.52 = 351.48. The spectrum has 601 samples, 0.005 apart, from 600 to 603. The dark grid runs
// from 599.9 to 603.0 in steps of 0.001, which covers the spectrum with room at both ends.
// `offset` moves the three line centres.
Fixture WithDark(double offset = 0) {
  Fixture f;
  f.centres = {600.5 + offset, 601.3 + offset, 602.2 + offset};
  f.heights = {1000, 4000, 2500};
  auto dark = [](double x) { return 300 + 50 * (x - 600) - 8 * (x - 600) * (x - 600); };
  for (int i = 0; i <= 600; ++i) {
    const double x = 600 + 0.005 * i;
    double v = dark(x);
    // A sigma of 0.015 nm is a FWHM of about 0.035 nm, some seven samples.
    for (size_t j = 0; j < 3; ++j) v += Gauss(x, f.centres[j], 0.015, f.heights[j]);
    f.x.push_back(x);
    f.y.push_back(v);
  }
  // The dark frame on a finer grid of its own, shifted against the spectrum's.
  for (int i = 0; i <= 3100; ++i) {
    const double x = 599.9 + 0.001 * i;
    f.darkX.push_back(x);
    f.darkY.push_back(dark(x));
  }
  return f;
}

TEST(LineAnalysis, TheDarkSpectrumComesOffEverySample) {
  const Fixture f = WithDark();
  LineAnalysisOptions o;
  o.DarkX = f.darkX;
  o.DarkY = f.darkY;
  // The rows start at 7, and the tolerance of 0.01 nm is two steps of the grid.
  const SpectrumLines s = AnalyseSpectrumLines(f.x, f.y, Active(f.centres, 7), 0.01, o);
  ASSERT_EQ(s.Lines.size(), 3u);
  for (size_t j = 0; j < 3; ++j) {
    const LineResult& r = s.Lines[j];
    EXPECT_EQ(r.Line, static_cast<int>(j) + 7);
    // Linear interpolation of the parabola on the 0.001 grid is off by at most h²/8·|f''| =
    // 1e-6/8·16 = 2e-6. After the dark level comes off, only the line's own height should remain.
    EXPECT_NEAR(r.Y, f.heights[j], 0.05) << "the line alone, without the dark level under it";
    EXPECT_EQ(r.Flags, 0u) << LineFlagsText(r.Flags);
  }
  const std::vector<double> net = SearchedIntensities(f.x, f.y, o);
  const std::vector<double> under = BaselineUnder(f.x, f.y, o);
  // The intensities searched and the level under them add back to the measured spectrum.
  for (size_t i = 0; i < f.x.size(); ++i) EXPECT_NEAR(net[i] + under[i], f.y[i], 0.05);
  // Without it the dark level stays in the peak.
  const SpectrumLines raw = AnalyseSpectrumLines(f.x, f.y, Active(f.centres), 0.01, {});
  // At 600.5 the dark level is 300 + 25 − 2 = 323, so without it the first peak stands more than
  // 300 above its true height.
  EXPECT_GT(raw.Lines[0].Y, f.heights[0] + 300);
}

TEST(LineAnalysis, TheAutomaticBaselineAndTheVertexGiveTheLinesOwnHeightAndPlace) {
  // The line centres a third of a step off the samples.
  const Fixture f = WithDark(0.005 / 3);
  LineAnalysisOptions o;
  o.AutoBaseline = true;
  o.BaselineWidthNm = 0.3;
  o.RefinePeaks = true;
  const SpectrumLines s = AnalyseSpectrumLines(f.x, f.y, Active(f.centres), 0.01, o);
  for (size_t j = 0; j < 3; ++j) {
    const LineResult& r = s.Lines[j];
    EXPECT_NEAR(r.X, f.centres[j], 1e-4);
    EXPECT_NEAR(r.Y, f.heights[j], 0.02 * f.heights[j]) << "the slow dark level is baseline";
    // Height and Baseline split the measured value at the chosen sample, while X and Y come from
    // the vertex.
    EXPECT_NEAR(r.Height + r.Baseline, f.y[static_cast<size_t>(r.Point)], 1e-6);
  }
  EXPECT_EQ(BaselineStateText(o, ""), "автоматическая (SNIP), ширина 0.3 нм");
  // Any non-empty dark arrays count as a dark spectrum, so the text names the file before the
  // automatic baseline.
  o.DarkX = {1};
  o.DarkY = {2};
  EXPECT_EQ(BaselineStateText(o, "/d/dark.txt"), "темновой спектр /d/dark.txt и автоматическая (SNIP), ширина 0.3 нм");
  // Default options give the text for no baseline at all.
  EXPECT_EQ(BaselineStateText({}, ""), "нет");
}

TEST(LineAnalysis, WithTheBaselineTakenOffThePeaksAreThoseOfTheIntensitiesTheChartShows) {
  const Fixture f = WithDark(0.005 / 3);
  LineAnalysisOptions automatic;
  automatic.AutoBaseline = true;
  automatic.BaselineWidthNm = 0.3;
  LineAnalysisOptions both = automatic;
  both.DarkX = f.darkX;
  both.DarkY = f.darkY;
  for (const auto& [name, o] : {std::pair{"automatic baseline", automatic}, std::pair{"and the dark spectrum", both}}) {
    SCOPED_TRACE(name);
    const std::vector<double> net = SearchedIntensities(f.x, f.y, o);
    const SpectrumLines s = AnalyseSpectrumLines(f.x, f.y, Active(f.centres), 0.01, o);
    // A plain search on the net intensities, the values the chart shows, must choose the same
    // samples.
    const std::vector<LinePeak> plain = FindSpectrumPeaks(f.x, net, f.centres, 0.01);
    ASSERT_EQ(plain.size(), s.Lines.size());
    for (size_t j = 0; j < plain.size(); ++j) {
      const LineResult& r = s.Lines[j];
      EXPECT_EQ(r.Point, plain[j].point);
      // Y must be the net intensity at that sample with no rounding, so the vertex must be off
      // here.
      EXPECT_EQ(r.Y, net[static_cast<size_t>(r.Point)]) << "to the last bit";
    }
  }
}

TEST(LineAnalysis, SamplesThatAreNotNumbersTakeNoPartUnderAnyOption) {
  // NaN beside a peak (the vertex would use it) and in the stretch the baseline smooths over.
  const Fixture f = WithDark(0.005 / 3);
  std::vector<double> x = f.x, y = f.y;
  std::vector<int> kept;
  for (size_t k = 0; k < x.size(); ++k) kept.push_back(static_cast<int>(k));
  std::vector<size_t> spoiled;
  for (size_t j = 0; j < 3; ++j) {
    size_t near = 0;
    while (near + 1 < x.size() && x[near] < f.centres[j]) ++near;
    spoiled.push_back(near + 3);
  }
  // A fourth NaN sits mid-spectrum, inside the stretch the 0.3 nm baseline smooths over.
  spoiled.push_back(x.size() / 2);
  for (size_t k : spoiled) y[k] = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> fx, fy;
  std::vector<int> index;
  // Builds the spectrum with the NaN samples removed, and `index` maps each kept sample back to
  // its position in the full spectrum.
  for (size_t k = 0; k < x.size(); ++k)
    if (std::isfinite(y[k])) {
      fx.push_back(x[k]);
      fy.push_back(y[k]);
      index.push_back(static_cast<int>(k));
    }
  for (const bool all : {false, true}) {
    SCOPED_TRACE(all ? "baseline and vertex" : "every option off");
    LineAnalysisOptions o;
    o.AutoBaseline = o.RefinePeaks = all;
    o.BaselineWidthNm = 0.3;
    const SpectrumLines damaged = AnalyseSpectrumLines(x, y, Active(f.centres), 0.01, o);
    const SpectrumLines alone = AnalyseSpectrumLines(fx, fy, Active(f.centres), 0.01, o);
    ASSERT_EQ(damaged.Lines.size(), alone.Lines.size());
    for (size_t j = 0; j < damaged.Lines.size(); ++j) {
      const LineResult& d = damaged.Lines[j];
      ASSERT_GE(d.Point, 0);
      EXPECT_TRUE(std::isfinite(d.X) && std::isfinite(d.Y)) << j;
      EXPECT_TRUE(std::isfinite(y[static_cast<size_t>(d.Point)])) << j;
      // The sample found in the damaged spectrum must be the same sample the filtered spectrum
      // found, mapped back through `index`.
      EXPECT_EQ(d.Point, index[static_cast<size_t>(alone.Lines[j].Point)]) << j;
      EXPECT_EQ(d.X, alone.Lines[j].X) << j;
      EXPECT_EQ(d.Y, alone.Lines[j].Y) << j;
    }
  }
}

TEST(LineAnalysis, InfiniteSamplesTakeNoPartAndHugeOnesDo) {
  const Fixture f = WithDark();
  struct Case {
    const char* name;
    bool inX;
    double value;
    bool kept;  // the sample stays in the analysis
  };
  const Case cases[] = {{"an infinite intensity", false, std::numeric_limits<double>::infinity(), false},
                        {"a negative infinite intensity", false, -std::numeric_limits<double>::infinity(), false},
                        {"an infinite wavelength", true, std::numeric_limits<double>::infinity(), false},
                        {"intensities whose sum overflows", false, 1.7e308, true}};
  LineAnalysisOptions o;
  o.AutoBaseline = true;
  o.BaselineWidthNm = 0.3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> x = f.x, y = f.y;
    // With 601 samples this is sample 300, at 601.5.
    const size_t at = x.size() / 2;  // between the lines at 601.3 and 602.2
    (c.inX ? x : y)[at] = c.value;
    // An intensity case spoils two neighbouring samples; a wavelength case spoils one.
    if (!c.inX) y[at + 1] = c.value;
    std::vector<double> fx = x, fy = y;
    if (!c.kept) {
      // The expected run drops the same one or two samples, unless the case keeps them.
      fx.erase(fx.begin() + static_cast<long>(at), fx.begin() + static_cast<long>(at + (c.inX ? 1 : 2)));
      fy.erase(fy.begin() + static_cast<long>(at), fy.begin() + static_cast<long>(at + (c.inX ? 1 : 2)));
    }
    const SpectrumLines got = AnalyseSpectrumLines(x, y, Active(f.centres), 0.01, o);
    const SpectrumLines want = AnalyseSpectrumLines(fx, fy, Active(f.centres), 0.01, o);
    for (size_t j = 0; j < got.Lines.size(); ++j) {
      EXPECT_EQ(got.Lines[j].Y, want.Lines[j].Y) << j;
      EXPECT_EQ(got.Lines[j].Baseline, want.Lines[j].Baseline) << j;
      EXPECT_EQ(got.Lines[j].Flags, want.Lines[j].Flags) << j;
    }
  }
}

}  // namespace
}  // namespace varnel
