// How far a found peak can be trusted: the peak vertex between samples, each line flag on a
// small spectrum that shows its fault, the width at half height, and the tolerance advice.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/LineFlags.h"
#include "app/PeakSearch.h"

namespace varnel {
namespace {

double Gauss(double x, double centre, double fwhm, double height) {
  const double d = (x - centre) / (fwhm / 2.3548200450309493);
  return height * std::exp(-0.5 * d * d);
}

TEST(PeakVertex, TheLogParabolaFindsAGaussiansTopBetweenSamples) {
  struct Case {
    const char* name;
    std::vector<double> x;  // the three samples around the top
    double centre, fwhm;
  };
  const Case cases[] = {
      {"top on a sample", {0.9, 1.0, 1.1}, 1.0, 0.3},
      {"top a third of a step off", {0.9, 1.0, 1.1}, 1.033, 0.3},
      {"top almost half a step off", {0.9, 1.0, 1.1}, 1.049, 0.3},
      {"one sample per width", {0.7, 1.0, 1.3}, 1.12, 0.3},
      {"uneven steps", {0.85, 1.0, 1.12}, 1.02, 0.3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> y;
    for (double x : c.x) y.push_back(Gauss(x, c.centre, c.fwhm, 1234.5));
    const PeakVertex v = GaussianPeakVertex(c.x, y, 1);
    EXPECT_TRUE(v.Refined);
    EXPECT_NEAR(v.x, c.centre, 1e-12);
    EXPECT_NEAR(v.y, 1234.5, 1e-9);
  }
}

TEST(PeakVertex, FallsBackToTheSampleWhereTheParabolaIsUndefined) {
  struct Case {
    const char* name;
    std::vector<double> y;
    int p;
  };
  const std::vector<double> x = {1, 2, 3, 4};
  const Case cases[] = {
      {"first sample", {9, 5, 3, 1}, 0},      {"last sample", {1, 3, 5, 9}, 3},
      {"a neighbour at zero", {1, 0, 9, 5}, 2}, {"a neighbour below zero", {1, 5, 9, -2}, 2},
      {"flat top", {1, 7, 7, 7}, 2},          {"a valley, not a top", {1, 2, 1, 2}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PeakVertex v = GaussianPeakVertex(x, c.y, c.p);
    EXPECT_FALSE(v.Refined);
    EXPECT_EQ(v.x, x[static_cast<size_t>(c.p)]);
    EXPECT_EQ(v.y, c.y[static_cast<size_t>(c.p)]);
  }
  EXPECT_FALSE(GaussianPeakVertex(x, x, -1).Refined);
}

TEST(PeakWidth, IsTheFullWidthAtHalfHeightWhateverTheSampling) {
  for (const double step : {0.005, 0.03, 0.3}) {
    SCOPED_TRACE(step);
    std::vector<double> x, y;
    for (double v = 0; v < 3; v += step) {
      x.push_back(v);
      y.push_back(40 + Gauss(v, 1.5 + step / 3, 0.3, 1000));
    }
    int top = 0;
    for (int i = 1; i < static_cast<int>(y.size()); ++i)
      if (y[static_cast<size_t>(i)] > y[static_cast<size_t>(top)]) top = i;
    EXPECT_NEAR(PeakHalfWidth(x, y, top, 40), 0.3, 0.003);
  }
}

// One spectrum, its lines and what each line's flags must be.
struct FlagCase {
  const char* name;
  std::vector<double> x, y;
  std::vector<double> lambdas;
  double tolerance, noise;
  std::vector<std::uint32_t> want;
};

std::vector<double> Grid(double from, double to, double step) {
  std::vector<double> x;
  for (int i = 0; from + i * step < to + step / 2; ++i) x.push_back(from + i * step);
  return x;
}

// Narrow lines at 1, 2, 3 and 4 (FWHM 0.1) on a pedestal of 10, plus `extra` at x.
template <class Extra>
std::vector<double> Comb(const std::vector<double>& x, Extra extra) {
  std::vector<double> y;
  for (double v : x) {
    double s = 10;
    for (double c : {1.0, 2.0, 3.0, 4.0}) s += Gauss(v, c, 0.1, 500);
    y.push_back(s + extra(v));
  }
  return y;
}

std::vector<FlagCase> FlagCases() {
  const std::vector<double> x = Grid(0, 6, 0.01);
  auto none = [](double) { return 0.0; };
  std::vector<FlagCase> cases;
  cases.push_back({"clean lines", x, Comb(x, none), {1, 2, 3, 4}, 0.03, 1, {0, 0, 0, 0}});
  // A window that falls between two samples holds none of them.
  cases.push_back({"missing: no sample in the window", Grid(0, 6, 0.1), Comb(Grid(0, 6, 0.1), none),
                   {1, 2.05}, 0.02, 1, {0, kLineMissing}});
  // Line 5 sits on the rising flank of a strong neighbour at 5.2: its window's highest
  // sample is its last, and the spectrum climbs on beyond it.
  cases.push_back({"edge: a neighbour's flank", x, Comb(x, [](double v) { return Gauss(v, 5.2, 0.1, 800); }),
                   {1, 2, 3, 4, 5.053}, 0.05, 1, {0, 0, 0, 0, kLineEdge}});
  // The same on the falling side: the window's first sample, higher before it.
  cases.push_back({"edge: the flank on the other side", x,
                   Comb(x, [](double v) { return Gauss(v, 4.8, 0.1, 800); }), {1, 2, 3, 4, 4.947}, 0.05, 1,
                   {0, 0, 0, 0, kLineEdge}});
  // Two lines of the table 0.03 apart with windows of 0.05: both take the top at 3.
  cases.push_back({"shared: two lines on one sample", x, Comb(x, none), {1, 2, 3, 3.03, 4}, 0.05, 1,
                   {0, 0, kLineShared, kLineShared, 0}});
  // A second line 0.08 from line 4 merges with it into one peak half as wide again.
  cases.push_back({"broad: a blend", x, Comb(x, [](double v) { return Gauss(v, 4.08, 0.1, 450); }),
                   {1, 2, 3, 4}, 0.05, 1, {0, 0, 0, kLineBroad}});
  // Line 2 clipped at the detector's top: three samples at the spectrum's maximum.
  {
    std::vector<double> y = Comb(x, none);
    for (double& v : y) v = std::min(v, 480.0);
    // (And line 3 at 5.5, where nothing stands on the pedestal: weak.)
    cases.push_back({"saturated: a flat top at the maximum", x, y, {1, 2, 5.5}, 0.05, 1,
                     {kLineSaturated, kLineSaturated, kLineWeak}});
  }
  // A flat top below the spectrum's maximum is no saturation.
  {
    std::vector<double> y = Comb(x, none);
    for (size_t i = 0; i < x.size(); ++i)
      if (std::fabs(x[i] - 2) < 0.025) y[i] = 400;
    cases.push_back({"not saturated: flat below the maximum", x, y, {1, 2}, 0.05, 1, {0, 0}});
  }
  // A line of 20 counts with noise of 10: under 3 times the noise.
  cases.push_back({"weak: under three times the noise", x,
                   Comb(x, [](double v) { return Gauss(v, 5.0, 0.1, 20); }), {1, 2, 3, 4, 5}, 0.05, 10,
                   {0, 0, 0, 0, kLineWeak}});
  return cases;
}

TEST(LineFlags, EachFlagOnTheSpectrumThatShowsItsFault) {
  for (const FlagCase& c : FlagCases()) {
    SCOPED_TRACE(c.name);
    std::vector<int> peaks(c.lambdas.size(), -1);
    for (const LinePeak& p : FindSpectrumPeaks(c.x, c.y, c.lambdas, c.tolerance))
      peaks[static_cast<size_t>(p.line)] = p.point;
    // Heights above the pedestal of 10, as the baseline gives them.
    std::vector<double> net = c.y;
    for (double& v : net) v -= 10;
    LineCheckInput in;
    in.x = c.x;
    in.searched = net;
    in.measured = c.y;
    in.noise = c.noise;
    const std::vector<LineCheck> got = CheckLines(in, peaks, c.lambdas, c.tolerance);
    ASSERT_EQ(got.size(), c.want.size());
    for (size_t j = 0; j < got.size(); ++j)
      EXPECT_EQ(LineFlagsText(got[j].Flags), LineFlagsText(c.want[j])) << "line " << j + 1;
  }
}

TEST(LineFlags, TheSameWhateverTheOrderOfTheLinesAndWithAnUndefinedSample) {
  const std::vector<double> x = Grid(0, 6, 0.01);
  std::vector<double> y = Comb(x, [](double) { return 0.0; });
  for (double& v : y) v = std::min(v, 480.0);  // lines 1 to 4 saturated
  y[550] = std::nan("");                         // a sample without a value, far from the lines
  // Lines 3 and 3.03 share a sample, listed apart.
  const std::vector<double> lambdas = {3.03, 1, 4, 3, 2};
  std::vector<int> peaks(lambdas.size(), -1);
  for (const LinePeak& p : FindSpectrumPeaks(x, y, lambdas, 0.05)) peaks[static_cast<size_t>(p.line)] = p.point;
  LineCheckInput in;
  in.x = x;
  in.searched = y;
  in.measured = y;
  in.noise = 1;
  const std::vector<LineCheck> got = CheckLines(in, peaks, lambdas, 0.05);
  const std::uint32_t want[] = {kLineShared | kLineSaturated, kLineSaturated, kLineSaturated,
                                kLineShared | kLineSaturated, kLineSaturated};
  ASSERT_EQ(got.size(), std::size(want));
  for (size_t j = 0; j < got.size(); ++j)
    EXPECT_EQ(LineFlagsText(got[j].Flags), LineFlagsText(want[j])) << "line at " << lambdas[j];
}

TEST(LineFlags, NamesInTheirOrder) {
  EXPECT_EQ(LineFlagsText(0), "");
  EXPECT_EQ(LineFlagsText(kLineWeak | kLineMissing | kLineShared), "missing shared weak");
  EXPECT_EQ(LineFlagsText(kLineEdge | kLineBroad | kLineSaturated), "edge broad saturated");
}

TEST(ToleranceAdvice, SaysWhenAToleranceCannotWork) {
  const std::vector<double> x = Grid(600, 610, 0.01);
  const std::vector<int> rows = {3, 4, 5};
  struct Case {
    const char* name;
    std::vector<double> lambdas;
    double tolerance;
    std::vector<const char*> said;  // pieces of the advice; none: no advice
  };
  const Case cases[] = {
      {"a tolerance that suits", {601, 602, 603}, 0.02, {}},
      {"below half the step", {601, 602, 603}, 0.004, {"погрешность пиков 0.004 нм меньше половины шага спектра (0.01 нм)"}},
      {"adjacent windows overlap", {601, 602.5, 602.6}, 0.08, {"окна линий 4 и 5 перекрываются", "0.1 нм"}},
      {"lines in any order", {602.6, 601, 602.5}, 0.08, {"окна линий 5 и 3 перекрываются"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string advice = ToleranceAdvice(x, c.lambdas, rows, c.tolerance);
    if (c.said.empty()) {
      EXPECT_EQ(advice, "");
    }
    for (const char* piece : c.said) EXPECT_NE(advice.find(piece), std::string::npos) << advice;
  }
  EXPECT_NE(ToleranceAdvice(x, std::vector<double>{601, 601.005}, {}, 0.004).find("; "), std::string::npos)
      << "both at once";
}

TEST(ToleranceAdvice, TheWindowsFoundOnceGiveEverySpectrumTheSameAdvice) {
  const std::vector<double> fine = Grid(600, 610, 0.01), coarse = Grid(600, 610, 0.5), one = {600};
  const std::vector<int> rows = {3, 4, 5};
  for (const std::vector<double>& lambdas :
       {std::vector<double>{601, 602, 603}, {601, 602.5, 602.6}, {602.6, 601, 601.005}, {}})
    for (const double tolerance : {0.004, 0.08, 0.3})
      for (const std::vector<double>* x : {&fine, &coarse, &one}) {
        const std::string windows = ToleranceAdvice({}, lambdas, rows, tolerance);
        EXPECT_EQ(ToleranceAdvice(*x, tolerance, windows), ToleranceAdvice(*x, lambdas, rows, tolerance))
            << tolerance << " nm, " << x->size() << " samples";
      }
}

}  // namespace
}  // namespace varnel
