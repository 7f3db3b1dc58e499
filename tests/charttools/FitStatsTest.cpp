// The uncertainties of a straight-line fit against an independent computation: numpy's
// polyfit with its covariance matrix (tests/charttools/fit_stats_reference.py prints the table).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "charttools/FitStats.h"
#include "support/ErrorText.h"

namespace varnel {
namespace {

using test::ErrorText;

struct Reference {
  const char* name;
  std::vector<double> x, y;
  double a, b, sigmaA, sigmaB, sigmaInvA, r2;
};

// numpy 1.24: np.polyfit(x, y, 1, cov=True) on the points rounded to float32.
const Reference kCases[] = {
    {"exact line",
     {0, 1, 2, 3},
     {1, 3, 5, 7},
     2.000000000000001,
     1.0000000000000002,
     1.7288849798899262e-16,
     3.2344476279438294e-16,
     4.322212449724812e-17,
     1.0},
    {"three points",
     {1, 2, 3},
     {2, 2, 5},
     1.5,
     0.0,
     0.866025403784439,
     1.8708286933869713,
     0.3849001794597507,
     0.75},
    {"cold group",
     {36, 108, 216, 360, 540, 756, 1008, 1296, 1620},
     {4.91, 4.85, 4.77, 4.66, 4.57, 4.42, 4.27, 4.1, 3.93},
     -0.0006177080129365495,
     4.905465041944223,
     1.2189133859831598e-05,
     0.010256618373045399,
     31.94525625995964,
     0.9972817141849697},
    {"hot group, large F",
     {1980, 2376, 2808, 3276, 3780, 4320, 4896, 5508},
     {2.31, 2.19, 1.93, 1.74, 1.52, 1.21, 0.98, 0.64},
     -0.00047602260661535586,
     3.2872497883501706,
     9.305419888953017e-06,
     0.035348731626200655,
     41.06585017548621,
     0.9977124350775629},
    {"noisy rising",
     {0.5, 1.5, 2.5, 3.5, 4.5, 5.5},
     {-1.2, -0.4, 0.9, 1.1, 2.6, 2.9},
     0.8485714427062443,
     -1.5623810037260941,
     0.07435892594228552,
     0.25669091839254743,
     0.10326574526942085,
     0.9702003735127893},
};

// Relative agreement, with an absolute floor for values that are zero up to rounding.
void ExpectClose(double got, double want, const char* what) {
  EXPECT_NEAR(got, want, 1e-9 * std::fabs(want) + 1e-12) << what;
}

TEST(FitStatistics, AgreeWithTheCovarianceOfAnIndependentLeastSquaresFit) {
  for (const Reference& c : kCases) {
    SCOPED_TRACE(c.name);
    const int n = static_cast<int>(c.x.size());
    TPointArr points;  // rounded to 32-bit floats, as the chart's fits round them
    for (size_t i = 0; i < c.x.size(); ++i) points.push_back({RoundToSingle(c.x[i]), RoundToSingle(c.y[i])});
    TLineFit fit;
    FitLineLSQ(points, fit);
    const LineFitStats s = FitStatistics(points, fit);
    EXPECT_EQ(s.Points, n);
    ExpectClose(s.A, c.a, "A");
    ExpectClose(s.B, c.b, "B");
    ExpectClose(s.InvA, -1 / c.a, "1/A");
    ASSERT_TRUE(s.SigmaA && s.SigmaB && s.SigmaInvA && s.R2);
    ExpectClose(*s.SigmaA, c.sigmaA, "sigma A");
    ExpectClose(*s.SigmaB, c.sigmaB, "sigma B");
    ExpectClose(*s.SigmaInvA, c.sigmaInvA, "sigma 1/A");
    ExpectClose(*s.R2, c.r2, "R2");
    EXPECT_EQ(s.Err, fit.Err) << "the average relative error is the fit's own";
  }
}

TEST(FitStatistics, UncertaintiesNeedADegreeOfFreedomAndSpreadInX) {
  // Two points: the line passes through both, nothing is left to estimate the scatter.
  const TPointArr two = {{1, 2}, {3, 5}};
  TLineFit fit;
  FitLineLSQ(two, fit);
  LineFitStats s = FitStatistics(two, fit);
  EXPECT_FALSE(s.SigmaA || s.SigmaB || s.SigmaInvA);
  ASSERT_TRUE(s.R2);
  EXPECT_NEAR(*s.R2, 1, 1e-12);
  // All x equal: the slope is whatever the solver returns, its spread is not defined.
  const TPointArr stacked = {{2, 1}, {2, 3}, {2, 4}};
  s = FitStatistics(stacked, TLineFit{0.5, 1, 0});
  EXPECT_FALSE(s.SigmaA || s.SigmaInvA);
}

TEST(FitStatistics, AFlatLineHasNoTemperatureAndNoPointsNoStatistics) {
  const TPointArr flat = {{1, 2}, {2, 2}, {3, 2}};
  EXPECT_EQ(ErrorText([&] { FitStatistics(flat, TLineFit{0, 2, 0}); }), "Floating point division by zero");
  EXPECT_NE(ErrorText([] { FitStatistics({}, TLineFit{1, 0, 0}); }), "(no error)");
}

}  // namespace
}  // namespace varnel
