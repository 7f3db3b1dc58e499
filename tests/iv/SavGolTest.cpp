// Savitzky-Golay coefficients, derivatives of point vectors and of chart series.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "iv/IvAnalysis.h"
#include "iv/savgol.h"
#include "support/ErrorText.h"
#include "text/Errors.h"

namespace varnel {
namespace {

// Builds points at the given xs, rounding both x and f(x) to float.
TPointVector Points(const std::vector<double>& xs, double (*f)(double)) {
  TPointVector p;
  for (double x : xs) p.push_back({static_cast<float>(x), static_cast<float>(f(x))});
  return p;
}

std::vector<double> Range(double from, double step, int n) {
  std::vector<double> v;
  for (int i = 0; i < n; ++i) v.push_back(from + step * i);
  return v;
}

void ExpectAll(const TDoubleVector& r, double value, double tol) {
  for (size_t i = 0; i < r.size(); ++i) EXPECT_NEAR(r[i], value, tol) << "at " << i;
}

using test::ErrorText;

// ---- coefficients -------------------------------------------------------------------------

TEST(SavGolCoeffs, MatchTheKnownConvolutionTables) {
  struct Case {
    int nl, nr, m, ld;
    std::vector<double> numerators;
    double denominator;
  };
  // Each row gives nl samples left of the centre, nr right, degree m and derivative order ld. The
  // expected weights are integer numerators over a common denominator.
  const Case cases[] = {
      {2, 2, 2, 0, {-3, 12, 17, 12, -3}, 35},
      {2, 2, 3, 0, {-3, 12, 17, 12, -3}, 35},  // an odd degree adds nothing on a centred window
      {2, 2, 3, 1, {1, -8, 0, 8, -1}, 12},
      {2, 2, 3, 2, {2, -1, -2, -1, 2}, 14},
      {1, 1, 2, 2, {1, -2, 1}, 2},
      // Off-centre windows: the entry at nl + k weighs the sample k away from the centre.
      {0, 2, 2, 0, {1, 0, 0}, 1},
      {1, 0, 1, 1, {-1, 1}, 1},
      {0, 0, 0, 0, {1}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.nl << "," << c.nr << "," << c.m << "," << c.ld);
    const TDoubleVector got = SavGolCoeffs(c.nl, c.nr, c.m, c.ld);
    ASSERT_EQ(got.size(), c.numerators.size());
    // Each weight is compared to numerator / denominator, e.g. 17/35 at the centre of the 5-sample
    // quadratic smoother. An exact quadratic through three samples with no left neighbour returns
    // the centre sample itself, {1, 0, 0}.
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.numerators[i] / c.denominator, 1e-12) << i;
  }
}

TEST(SavGolCoeffs, RaiseTheirErrorsWithTheirTexts) {
  const std::string bad = "Bad arguments";
  const std::string order = "I'm aint' sure this thing handles derivatives higher than 5. No way, I suppose.";
  struct Case {
    int nl, nr, m, ld;
    std::string text;
  };
  // ld 6 with m 3 reports the order text although ld also exceeds m, while ld 3 with m 2 reports
  // the argument error. So an order above 5 is tested before ld against m, and both come after the
  // test of the window against m.
  const Case cases[] = {
      {2, 2, 5, 0, bad},  // nl + nr < m
      {-1, 2, 1, 0, bad},
      {2, -1, 1, 0, bad},
      {2, 2, 5, 6, bad},  // the argument test comes first
      {2, 2, 3, 6, order},
      {4, 4, 6, 6, order},
      // Orders and degrees without a meaning are refused rather than left to chance.
      {2, 2, 3, -1, bad},
      {2, 2, 2, 3, bad},
      {2, 2, -1, 0, bad},
      // A window so wide for its degree that the normal equations are numerically singular.
      {16, 16, 32, 0, "Troubles with matrix solving! :(("},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.nl << "," << c.nr << "," << c.m << "," << c.ld);
    EXPECT_EQ(ErrorText([&] { SavGolCoeffs(c.nl, c.nr, c.m, c.ld); }), c.text);
    // Every failure, the singular one included, is thrown as EArgumentError.
    EXPECT_THROW(SavGolCoeffs(c.nl, c.nr, c.m, c.ld), EArgumentError);
  }
}

// ---- derivatives of point vectors ---------------------------------------------------------

TEST(SavGolDerive, GivesTheDerivativeOfPolynomialsAtEveryPoint) {
  struct Case {
    const char* name;
    TPointVector points;
    int window, m, ld;
    double value;
  };
  // window is the number of points in each fit, m its degree and ld the derivative order. Every
  // output value, the ends included, must equal value.
  const Case cases[] = {
      {"parabola, second derivative", Points(Range(0, 1, 5), [](double x) { return x * x; }), 3, 2, 2, 2},
      {"line, first derivative", Points(Range(0, 0.5, 5), [](double x) { return 3 * x; }), 3, 1, 1, 3},
      {"x falling, slope keeps its sign", Points(Range(2, -0.5, 5), [](double x) { return 3 * x; }), 3, 1, 1,
       3},
      // The spacing is taken per window, so uneven sampling is followed.
      {"uneven spacing", Points({0, 1, 3, 4, 8, 9, 15}, [](double x) { return 3 * x; }), 3, 1, 1, 3},
      {"constant, first derivative", Points(Range(0, 1, 9), [](double) { return 7.25; }), 5, 3, 1, 0},
      {"constant, second derivative", Points(Range(0, 1, 9), [](double) { return 7.25; }), 5, 3, 2, 0},
      {"smoothing a constant", Points(Range(0, 1, 7), [](double) { return 4.0; }), 5, 3, 0, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TDoubleVector r = SavGolDerive(c.points, c.window, c.m, c.ld);
    ASSERT_EQ(r.size(), c.points.size());
    ExpectAll(r, c.value, 1e-9);
  }
}

TEST(SavGolDerive, CentralSecondDifferenceAndCopiedEnds) {
  // y = x^3 on x = 0..6: window 3, degree 2, order 2 is (y[j-1] - 2 y[j] + y[j+1]) / h^2 = 6 x;
  // the first and last value repeat their neighbours.
  const TDoubleVector r = SavGolDerive(Points(Range(0, 1, 7), [](double x) { return x * x * x; }), 3, 2, 2);
  const std::vector<double> expected = {6, 6, 12, 18, 24, 30, 30};
  ASSERT_EQ(r.size(), expected.size());
  for (size_t i = 0; i < r.size(); ++i) EXPECT_NEAR(r[i], expected[i], 1e-9) << i;
}

TEST(SavGolDerive, AnEvenWindowActsAsTheOddOneAbove) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<float> d(-1, 1);
  TPointVector p;
  // x steps by 0.25 with jitter of up to 0.01, so the spacing differs from window to window, and y
  // is random.
  for (int i = 0; i < 40; ++i) p.push_back({0.25f * static_cast<float>(i) + 0.01f * d(gen), d(gen)});
  for (int ld : {0, 1, 2}) {
    const TDoubleVector four = SavGolDerive(p, 4, 3, ld);
    const TDoubleVector five = SavGolDerive(p, 5, 3, ld);
    // The two results must be identical, not merely close.
    EXPECT_EQ(four, five) << ld;
  }
}

TEST(SavGolDerive, TheCommandsWindowDifferentiatesACubicExactly) {
  // 501 samples of a cubic are fitted exactly by the degree-3 polynomial, so only the
  // rounding of the samples to floats remains.
  const int n = 3000;
  TPointVector p;
  for (int i = 0; i < n; ++i) {
    const double x = -1.5 + i * 0.001;
    p.push_back({static_cast<float>(x), static_cast<float>(x * x * x - x)});
  }
  const TDoubleVector d1 = SavGolDerive(p, 500, 3, 1);
  const TDoubleVector d2 = SavGolDerive(p, 500, 3, 2);
  for (int j = 250; j < n - 250; j += 97) {
    const double x = p[static_cast<size_t>(j)].x;
    EXPECT_NEAR(d1[static_cast<size_t>(j)], 3 * x * x - 1, 1e-4) << j;
    EXPECT_NEAR(d2[static_cast<size_t>(j)], 6 * x, 1e-3) << j;
  }
  // The ends copy the nearest full-window value: index 0 equals index 250, and n - 1 equals n -
  // 251.
  EXPECT_EQ(d1[0], d1[250]);
  EXPECT_EQ(d1[n - 1], d1[n - 251]);
}

TEST(SavGolDerive, TooFewPointsForTheWindowFailClearly) {
  const TPointVector four = Points(Range(0, 1, 4), [](double x) { return x; });
  // Four points cannot fill a window of 5, and the message says so.
  const std::string text = ErrorText([&] { SavGolDerive(four, 5, 2, 1); });
  EXPECT_NE(text.find("Too few points"), std::string::npos) << text;
  EXPECT_THROW(SavGolDerive(four, 4, 2, 1), EArgumentError);  // window 4 spans 5 samples
  // An empty vector fails too, while window 3 fits in four points.
  EXPECT_THROW(SavGolDerive({}, 3, 1, 1), EArgumentError);
  EXPECT_NO_THROW(SavGolDerive(four, 3, 1, 1));
}

TEST(SavGolDerive, PassesTheArgumentErrorsOn) {
  const TPointVector p = Points(Range(0, 1, 20), [](double x) { return x; });
  // Window 5 gives nl + nr = 4, which is below degree 5.
  EXPECT_EQ(ErrorText([&] { SavGolDerive(p, 5, 5, 1); }), "Bad arguments");
  EXPECT_EQ(ErrorText([&] { SavGolDerive(p, -3, 1, 1); }), "Bad arguments");
  // Window 15 has room for degree 6, so the refused part is the derivative order 6.
  EXPECT_EQ(ErrorText([&] { SavGolDerive(p, 15, 6, 6); }),
            "I'm aint' sure this thing handles derivatives higher than 5. No way, I suppose.");
}

TEST(SavGolDerive, AWindowWithoutWidthRaisesTheArithmeticError) {
  // The two end samples of a window share their x, so its spacing is 0.
  struct Case {
    std::vector<double> ys;
    const char* text;
  };
  const Case cases[] = {
      {{1, 2, 4}, "Floating point division by zero"},
      {{1, 1, 1}, "Invalid floating point operation"},  // 0 / 0
  };
  for (const auto& c : cases) {
    TPointVector p;
    // Every point has x = 5. y values 1, 2, 4 divide a non-zero difference by zero, while a
    // constant y gives 0 / 0.
    for (double y : c.ys) p.push_back({5.0f, static_cast<float>(y)});
    EXPECT_EQ(ErrorText([&] { SavGolDerive(p, 3, 1, 1); }), c.text);
    EXPECT_THROW(SavGolDerive(p, 3, 1, 1), EMathError);
  }
}

// ---- the convolution ----------------------------------------------------------------------

TEST(SavGolConvolve, EqualsTheDirectSumAtEverySizeAndBlockBoundary) {
  std::mt19937 gen(11);
  std::normal_distribution<double> d;
  // Half-widths run from 0 to 250. Lengths run from exactly one window to 1000 samples past it,
  // with 255, 256 and 257 extra to cross block boundaries.
  for (int half : {0, 1, 2, 7, 250}) {
    const size_t w = 2 * static_cast<size_t>(half) + 1;
    TDoubleVector c(w);
    for (double& v : c) v = d(gen);
    for (size_t extra : {0, 1, 3, 255, 256, 257, 1000}) {
      const size_t n = w + extra;
      TPointVector p(n);
      for (auto& q : p) q = {0, static_cast<float>(d(gen) * 100)};
      // Both outputs start at -1, so an entry that only one of them writes shows up as a mismatch.
      std::vector<double> fast(n, -1), direct(n, -1);
      SavGolConvolve(p, c, fast.data());
      SavGolConvolveDirect(p, c, direct.data());
      for (size_t j = 0; j < n; ++j) {
        // The allowance scales with the size of the direct sum.
        ASSERT_NEAR(fast[j], direct[j], 1e-9 * std::fabs(direct[j]))
            << "half " << half << " n " << n << " j " << j;
      }
    }
  }
}

// ---- derivative of a curve --------------------------------------------------------------

TEST(SGFilterAndSecondDerive, MakesANewCurveWithTheSourcesXAndTitle) {
  std::vector<double> xs, ys;
  for (int i = 0; i < 600; ++i) {
    xs.push_back(0.1 * i);  // not float values: the new curve must keep them exactly
    ys.push_back(3 * 0.1 * i + 1);
  }
  TPointArr scratch;
  // Window 500, degree 3, first derivative: the slope of y = 3x + 1 is 3 at every point, the
  // copied ends included.
  const IvCurve d = SGFilterAndSecondDerive(IvCurveView{"probe1", xs, ys}, 500, 3, 1, scratch);
  EXPECT_EQ(d.title, "probe1");
  EXPECT_EQ(d.x, xs);
  ASSERT_EQ(d.y.size(), xs.size());
  ExpectAll(d.y, 3, 1e-4);
}

TEST(SGFilterAndSecondDerive, ACurveShorterThanTheWindowRaisesTheArgumentError) {
  // 500 points is one short of the 501 samples that window 500 spans.
  const std::vector<double> xs = Range(0, 1, 500), ys = Range(0, 2, 500);
  TPointArr scratch;
  EXPECT_THROW(SGFilterAndSecondDerive(IvCurveView{"short", xs, ys}, 500, 3, 2, scratch), EArgumentError);
}

}  // namespace
}  // namespace varnel
