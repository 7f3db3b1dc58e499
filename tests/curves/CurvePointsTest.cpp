// The points of a temperature curve from a spectrum's peaks and the coefficient table.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "curves/CurvePoints.h"
#include "support/ErrorText.h"
#include "text/Errors.h"

namespace varnel {
namespace {

using test::ErrorText;

// A table whose row r has k = 2, S = 0.5 and F = 100 * (r + 1), so that x tells the row.
TCoeffTable Table(int rows) {
  TCoeffTable t;
  t.Coeffs.assign(static_cast<size_t>(rows), TCoeffInfo{});
  for (int r = 0; r < rows; ++r) t.Coeffs[static_cast<size_t>(r)] = {2, 0.5, 100.0 * (r + 1)};
  return t;
}

CurvePeaks Peaks(const std::vector<int>& lines, double intensity = 100) {
  CurvePeaks p;
  p.Title = "shot 7";
  for (int l : lines) p.points.push_back({300.0 + l, intensity, l});
  return p;
}

TEST(CurveLnZ, FollowsTheWorkedExamples) {
  struct Case {
    int row;
    double lnZ;  // to 5 decimals
  };
  // I = 100, k = 2, S = 0.5: Z = (2*100/0.5)/(2K), 2K = 3 on row 0 (line 1), 7 on row 2 (line 3).
  const Case cases[] = {{0, 4.89285}, {2, 4.04555}, {23, std::log(400.0 / 49)}};
  for (const auto& c : cases) EXPECT_NEAR(CurveLnZ(100, {2, 0.5, 0}, c.row, 1.5f), c.lnZ, 5e-6) << c.row;
}

TEST(CurvePoints, EachPeakTakesTheCoefficientsOfItsOwnLine) {
  struct Case {
    const char* name;
    std::vector<int> peakLines;
    int rangeFirst;
    int tableRows;
    std::vector<int> lines;  // of the points, in order
  };
  const Case cases[] = {
      {"every line of 1..4", {1, 2, 3, 4}, 1, 24, {1, 2, 3, 4}},
      {"range from line 3", {3, 4, 5}, 3, 24, {3, 4, 5}},
      {"line 2 without a peak", {1, 3, 4}, 1, 24, {1, 3, 4}},
      {"lines beyond the table", {1, 2, 3, 4, 5}, 1, 3, {1, 2, 3}},
      {"peaks before the range", {1, 2, 3}, 2, 24, {2, 3}},
      {"no peaks", {}, 1, 24, {}},
      {"empty table", {1, 2}, 1, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TemperatureCurve curve = CurvePoints(Peaks(c.peakLines), c.rangeFirst, 1.5f, Table(c.tableRows));
    EXPECT_EQ(curve.line, c.lines);
    ASSERT_EQ(curve.Count(), static_cast<int>(c.lines.size()));
    for (size_t i = 0; i < c.lines.size(); ++i) {
      const int row = c.lines[i] - 1;
      EXPECT_EQ(curve.x[i], 100.0 * (row + 1));
      EXPECT_DOUBLE_EQ(curve.y[i], std::log(400.0 / (2 * row + 3)));
    }
  }
}

TEST(CurvePoints, WorkedExampleOnLineThree) {
  TCoeffTable t = Table(24);
  t.Coeffs[2] = {2, 0.5, 36};
  const TemperatureCurve c = CurvePoints(Peaks({3}), 3, 1.5f, t);
  ASSERT_EQ(c.Count(), 1);
  EXPECT_EQ(c.x[0], 36);
  EXPECT_NEAR(c.y[0], 4.04555, 5e-6);
  EXPECT_EQ(c.line[0], 3);
}

TEST(CurvePoints, PointsComeInTheChartsOrderOfX) {
  // F falling between lines 2 and 3: the chart sorts by x, so the points and their lines do.
  TCoeffTable t = Table(4);
  t.Coeffs[1].F = 500;
  t.Coeffs[3].F = 100;  // the same x as line 1: line order among equal x
  const TemperatureCurve c = CurvePoints(Peaks({1, 2, 3, 4}), 1, 1.5f, t);
  EXPECT_EQ(c.x, (std::vector<double>{100, 100, 300, 500}));
  EXPECT_EQ(c.line, (std::vector<int>{1, 4, 3, 2}));
  EXPECT_DOUBLE_EQ(c.y[3], std::log(400.0 / 5));  // line 2 keeps its own Ln Z
}

TEST(CurvePoints, ArithmeticErrorsNameTheCoefficientRowOrTheSpectrumWhicheverIsAtFault) {
  struct Case {
    const char* name;
    TCoeffInfo row2;
    double intensity;
    const char* error;
    bool coefficients;  // the coefficients are at fault (ECoeffMathError)
  };
  const Case cases[] = {
      {"S = 0", {2, 0, 1}, 100, "Floating point division by zero (коэффициенты линии 2 в Coeffs.txt: k = 2, S = 0)",
       true},
      {"0/0 of the zero table",
       {0, 0, 0},
       100,
       "Invalid floating point operation (коэффициенты линии 2 в Coeffs.txt: k = 0, S = 0)",
       true},
      {"zero weight", {0, 0.5, 1}, 100,
       "Invalid floating point operation (коэффициенты линии 2 в Coeffs.txt: k = 0, S = 0.5)", true},
      {"negative factor", {2, -0.5, 1}, 100,
       "Invalid floating point operation (коэффициенты линии 2 в Coeffs.txt: k = 2, S = -0.5)", true},
      {"zero intensity", {2, 0.5, 1}, 0, "Invalid floating point operation (спектр \"shot 7\", линия 2)", false},
      {"negative intensity",
       {2, 0.5, 1},
       -3,
       "Invalid floating point operation (спектр \"shot 7\", линия 2)",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TCoeffTable t = Table(3);
    t.Coeffs[0] = {1, 1, 1};
    t.Coeffs[1] = c.row2;
    CurvePeaks p = Peaks({1, 2, 3});
    p.points[0].y = 100;
    p.points[1].y = c.intensity;
    EXPECT_EQ(ErrorText([&] { CurvePoints(p, 1, 1.5f, t); }), c.error);
    EXPECT_THROW(CurvePoints(p, 1, 1.5f, t), EMathError);
    bool coefficients = false;
    try {
      CurvePoints(p, 1, 1.5f, t);
    } catch (const ECoeffMathError& e) {
      coefficients = true;
      EXPECT_EQ(e.Line(), 2);
    } catch (const EMathError&) {
    }
    EXPECT_EQ(coefficients, c.coefficients);
  }
}

// With a baseline taken off, a line sunk in the noise gives no point instead of an error.
TEST(CurvePoints, WithABaselineTakenOffAPeakAtOrBelowZeroGivesNoPoint) {
  CurvePeaks p = Peaks({1, 2, 3, 4});
  p.points[1].y = 0;
  p.points[2].y = -3;
  EXPECT_EQ(CurvePoints(p, 1, 1.5f, Table(4), true).line, (std::vector<int>{1, 4}));
  EXPECT_THROW(CurvePoints(p, 1, 1.5f, Table(4)), EMathError);
}

TEST(CurvePoints, AnOverflowingProductIsAnErrorNotAnInfinity) {
  TCoeffTable t = Table(1);
  t.Coeffs[0].k = 1e300;
  EXPECT_THROW(CurvePoints(Peaks({1}, 1e300), 1, 1.5f, t), EMathError);
}

}  // namespace
}  // namespace varnel
