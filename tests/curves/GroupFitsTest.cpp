// Group fits over the points of temperature curves: stretches, fit lines and their titles.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "curves/GroupFits.h"
#include "support/ErrorText.h"
#include "text/Errors.h"
#include "text/NumberText.h"

namespace varnel {
namespace {

using test::ErrorText;

// A curve of n points with x = 100 * j (j from 1): a line of slope `cold` over points 1..9
// and of slope `hot` from point 10 on, meeting at point 9.
struct Curve {
  std::vector<double> x, y;
};
Curve TwoSlopes(int n, double cold, double hot) {
  Curve c;
  for (int j = 1; j <= n; ++j) {
    const double x = 100.0 * j;
    c.x.push_back(x);
    c.y.push_back(j <= 9 ? 12 + cold * x : 12 + cold * 900 + hot * (x - 900));
  }
  return c;
}

TEST(FitLineTitle, ShowsInverseSlopeInterceptAndError) {
  struct Case {
    std::string_view prefix;
    TLineFit fit;
    char sep;
    const char* title;
  };
  const Case cases[] = {
      {kColdFitPrefix, {-0.0005, 10, 0.0123}, '.', "I : y=-Ax+B; 1/A= 2000  B= 10 err= 0.0123"},
      {kHotFitPrefix, {-0.0005, 10, 0.0123}, ',', "II : y=-Ax+B; 1/A= 2000  B= 10 err= 0,0123"},
      {kWholeFitPrefix, {-0.0005, 10, 0.0123}, '.', "y=-Ax+B; 1/A= 2000  B= 10 err= 0.0123"},
      // A rising curve shows a negative 1/A; four digits, an exponent without leading zeros.
      {kWholeFitPrefix, {0.00003, -2.5, 0}, '.', "y=-Ax+B; 1/A= -3.333E4  B= -2.5 err= 0"},
      {kWholeFitPrefix,
       {-1.0 / 1537.26, 13.47651, 0.00001234},
       '.',
       "y=-Ax+B; 1/A= 1537  B= 13.48 err= 1.234E-5"},
  };
  for (const auto& c : cases) {
    DecimalSeparatorScope sep(c.sep);
    EXPECT_EQ(FitLineTitle(c.prefix, c.fit), c.title);
  }
}

TEST(FitLineTitle, ASlopeOfExactlyZeroIsADivisionByZero) {
  for (double a : {0.0, -0.0}) {
    EXPECT_EQ(ErrorText([&] { FitLineTitle(kColdFitPrefix, {a, 1, 0}); }), "Floating point division by zero");
    EXPECT_THROW(FitLineTitle(kColdFitPrefix, {a, 1, 0}), EMathError);
  }
}

TEST(FitCurveRange, FitsTheStretchAndRefusesOneOutsideTheCurve) {
  const Curve c = TwoSlopes(24, -0.0005, -0.0002);
  const TLineFit cold = FitCurveRange(c.x, c.y, 1, 9);
  EXPECT_NEAR(-1 / cold.A, 2000, 2000 * 1e-5);
  EXPECT_NEAR(cold.B, 12, 1e-5);
  const TLineFit hot = FitCurveRange(c.x, c.y, 10, 23);
  EXPECT_NEAR(-1 / hot.A, 5000, 5000 * 1e-5);

  struct Bad {
    int first, last;
  };
  for (const Bad b : {Bad{0, 9}, Bad{10, 25}, Bad{5, 4}, Bad{-1, 3}, Bad{25, 25}}) {
    EXPECT_EQ(ErrorText([&] { FitCurveRange(c.x, c.y, b.first, b.last); }), "bad borders")
        << b.first << ".." << b.last;
  }
  EXPECT_EQ(ErrorText([&] { FitCurveRange({}, {}, 1, 1); }), "bad borders");
}

TEST(MakeFitLine, HasOnePointPerFittedPointOnTheLine) {
  const std::vector<double> xs = {10, 20, 30, 40, 50};
  const XYSeries line = MakeFitLine(kHotFitPrefix, {-0.5, 100, 0}, xs, 2, 4);
  EXPECT_EQ(line.title, "II : y=-Ax+B; 1/A= 2  B= 100 err= 0");
  EXPECT_EQ(line.x, (std::vector<double>{20, 30, 40}));
  EXPECT_EQ(line.y, (std::vector<double>{90, 85, 80}));
  EXPECT_EQ(ErrorText([&] { MakeFitLine(kHotFitPrefix, {-0.5, 100, 0}, xs, 4, 6); }), "bad borders");
}

TEST(MakeFitLine, ACurveWithoutPointsGetsALineWithoutPoints) {
  // No fit touched the record (its slope is 0), so there is no 1/A to show.
  const XYSeries line = MakeFitLine(kWholeFitPrefix, TLineFit{}, {}, 1, 0);
  EXPECT_EQ(line.title, "y=-Ax+B; 1/A= нет точек");
  EXPECT_TRUE(line.x.empty() && line.y.empty());
}

// The line of a group as the fit commands draw it: the fit over the group's points, then
// its line and title.
XYSeries GroupLine(std::string_view prefix, const Curve& c, int first, int last) {
  return MakeFitLine(prefix, FitCurveRange(c.x, c.y, first, last), c.x, first, last);
}

TEST(GroupFits, DrawTheirGroupsWithTheirTitles) {
  DecimalSeparatorScope dot('.');
  const Curve c = TwoSlopes(24, -0.0005, -0.0002);
  const GroupRanges r;  // 1..9 and 10..23: point 24 belongs to neither group

  const XYSeries cold = GroupLine(kColdFitPrefix, c, r.ColdFrom, r.ColdTo);
  const XYSeries hot = GroupLine(kHotFitPrefix, c, r.HotFrom, r.HotTo);
  EXPECT_EQ(cold.x, std::vector<double>(c.x.begin(), c.x.begin() + 9));
  EXPECT_EQ(hot.x, std::vector<double>(c.x.begin() + 9, c.x.begin() + 23));
  EXPECT_EQ(cold.title.rfind("I : y=-Ax+B; 1/A= 2000  B= 12 err= ", 0), 0u) << cold.title;
  EXPECT_EQ(hot.title.rfind("II : y=-Ax+B; 1/A= 5000  B= 11.73 err= ", 0), 0u) << hot.title;
  for (size_t i = 0; i < cold.x.size(); ++i) EXPECT_NEAR(cold.y[i], c.y[i], 1e-5);

  const XYSeries whole = GroupLine(kWholeFitPrefix, c, 1, static_cast<int>(c.x.size()));
  EXPECT_EQ(whole.x, c.x);
  EXPECT_EQ(whole.title.rfind("y=-Ax+B; 1/A= ", 0), 0u);

  // A curve of 20 points cannot hold the hot group 10..23.
  const Curve shorter = TwoSlopes(20, -0.0005, -0.0002);
  EXPECT_EQ(ErrorText([&] { GroupLine(kHotFitPrefix, shorter, r.HotFrom, r.HotTo); }), "bad borders");
}

TEST(RangesAcceptable, WantsOrderedGroupsWithinTheFirstSeries) {
  struct Case {
    GroupRanges r;
    std::optional<int> points;
    bool ok;
  };
  const Case cases[] = {
      {{1, 9, 10, 23}, 24, true},
      {{1, 9, 10, 23}, 23, true},
      {{1, 9, 10, 23}, 22, false},  // the hot group ends beyond the first series
      {{1, 5, 6, 12}, 24, true},
      {{5, 3, 10, 23}, 24, false},  // cold group out of order
      {{1, 9, 23, 10}, 24, false},
      {{0, 9, 10, 23}, 24, false},           // point numbers count from 1
      {{1, 9, 10, 23}, std::nullopt, true},  // no series on the chart: order alone
      {{5, 3, 10, 23}, std::nullopt, false},
      {{1, 60, 10, 23}, std::nullopt, true},
      {{1, 9, -2, 3}, std::nullopt, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RangesAcceptable(c.r, c.points), c.ok)
        << c.r.ColdFrom << ".." << c.r.ColdTo << " " << c.r.HotFrom << ".." << c.r.HotTo << " of "
        << c.points.value_or(-1);
  }
}

}  // namespace
}  // namespace varnel
