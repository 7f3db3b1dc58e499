// Group fits that leave points out: the flagged points and the outliers by their residuals,
// against an independent computation (tests/curves/robust_fits_reference.py prints the
// table with numpy), and what the fit table shows of them.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/LineFlagNames.h"
#include "curves/FitTable.h"
#include "curves/RobustFits.h"

namespace varnel {
namespace {

// One reference case: the points, a flag word per point, the two exclusion options, the 1-based
// point numbers the fit keeps, and the expected slope a and intercept b.
struct Reference {
  const char* name;
  std::vector<double> x, y;
  std::vector<std::uint32_t> flags;
  bool flagged, outliers;
  std::vector<int> kept;  // point numbers left in the fit
  double a, b;
};

// numpy 1.24: the points rounded to float32, np.polyfit over the points kept; outliers found
// by leaving each point out in turn.
const Reference kCases[] = {
    {"one outlier in the cold group", {24, 72, 143, 239, 358, 501, 669, 860, 1075},
       {9.216, 9.161, 9.095, 8.992, 9.181, 8.733, 8.571, 8.373, 8.162},
       {0, 0, 0, 0, 0, 0, 0, 0, 0}, true, true,
       {1, 2, 3, 4, 6, 7, 8, 9}, -0.0009999667051685058, 9.23573502513484},
    {"flagged points left out", {24, 72, 143, 239, 358, 501, 669, 860, 1075},
       {9.216, 9.161, 9.095, 8.992, 8.581, 8.733, 8.871, 8.373, 8.162},
       {0, 0, 0, 0, 8, 0, 32, 0, 0}, true, false,
       {1, 2, 3, 4, 6, 8, 9}, -0.0010010215174901145, 9.235568014177717},
    {"flag and outlier", {1314, 1577, 1864, 2174, 2509, 2867, 3249, 3655, 4085, 4539, 5017, 5519, 6045, 6595},
       {8.7, 8.59, 8.47, 8.37, 8.22, 8.08, 8.25, 7.76, 7.58, 7.42, 7.2, 6.9, 6.81, 6.58},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0}, true, true,
       {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 13, 14}, -0.0004009979138871788, 9.226546090859719},
    {"at most a quarter", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
       {0.0, 1.1, 1.9, 60.0, 4.1, 4.9, 6.0, 7.1, -40.0, 9.0, 10.1, 30.0, 11.9, 19.0, 14.1, 20.0},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false, true,
       {1, 2, 3, 5, 6, 7, 8, 10, 11, 13, 15, 16}, 1.1450136476084838, -0.5938466467182318},
    {"a clean line keeps every point", {24, 72, 143, 239, 358, 501, 669, 860, 1075},
       {9.216, 9.161, 9.095, 8.992, 8.881, 8.733, 8.571, 8.373, 8.162},
       {0, 0, 0, 0, 0, 0, 0, 0, 0}, true, true,
       {1, 2, 3, 4, 5, 6, 7, 8, 9}, -0.0010002074032482739, 9.236201826420661},
    {"points exactly on a line", {1, 2, 3, 4, 5, 6, 7, 8, 9},
       {0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0, 4.5},
       {0, 0, 0, 0, 0, 0, 0, 0, 0}, false, true,
       {1, 2, 3, 4, 5, 6, 7, 8, 9}, 0.5000000000000001, -8.881784197001252e-16},
    {"too few left", {24, 72, 143, 239, 358},
       {9.21, 9.14, 9.05, 8.93, 8.9},
       {0, 32, 0, 4, 0}, true, true,
       {1, 3, 5}, -0.0009004794931895912, 9.210917193778881},
};

// Line numbers run 101, 102, … so each point's line is its number plus 100, which lets the test
// check the line of every excluded point.
std::vector<int> LinesOf(size_t n) {
  std::vector<int> lines;
  for (size_t i = 0; i < n; ++i) lines.push_back(static_cast<int>(i) + 101);
  return lines;
}

TEST(RobustFits, LeaveOutWhatNumpyLeavesOutAndFitTheRest) {
  for (const Reference& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::vector<int> lines = LinesOf(c.x.size());
    const int n = static_cast<int>(c.x.size());
    // Each case is fitted over its whole curve, points 1..n, with its own pair of options.
    const GroupFit g = FitGroupExcluding(c.x, c.y, lines, c.flags, 1, n, {c.flagged, c.outliers});
    EXPECT_EQ(g.PointNumbers, c.kept);
    // A relative tolerance with an absolute floor: the exact-line case expects an intercept near
    // -8.9e-16, where a purely relative bound would be almost zero wide.
    EXPECT_NEAR(g.Fit.A, c.a, 1e-9 * std::fabs(c.a) + 1e-12);
    EXPECT_NEAR(g.Fit.B, c.b, 1e-9 * std::fabs(c.b) + 1e-12);
    // Every point is either fitted or named among the excluded, with its line and reason.
    EXPECT_EQ(g.Points.size() + g.Excluded.size(), c.x.size());
    for (const ExcludedPoint& e : g.Excluded) {
      EXPECT_EQ(e.Line, e.Point + 100);
      // Flags are indexed by point number minus 1.
      const std::uint32_t f = c.flags[static_cast<size_t>(e.Point - 1)];
      // A flagged point with the flagged option on carries its flag names; every other excluded
      // point is named as an outlier by its residual.
      EXPECT_EQ(e.Why, c.flagged && f ? LineFlagsText(f) : std::string(kOutlierReason)) << e.Point;
    }
    // Fewer than four kept points is too few: "too few left" keeps points 1, 3 and 5, and 3 < 4.
    EXPECT_EQ(g.TooFew(), c.kept.size() < 4);
  }
}

// With default options no point is left out, not even case 0's outlier at point 5, and the fit is
// bit-identical to FitCurveRange for both the whole curve and the inner stretch 3..7.
TEST(RobustFits, WithTheOptionsOffAGroupIsThePlainFitOfItsStretch) {
  const Reference& c = kCases[0];
  const std::vector<int> lines = LinesOf(c.x.size());
  for (const auto& [first, last] : {std::pair{1, 9}, std::pair{3, 7}}) {
    const GroupFit g = FitGroupExcluding(c.x, c.y, lines, c.flags, first, last, {});
    const TLineFit plain = FitCurveRange(c.x, c.y, first, last);
    EXPECT_EQ(g.Fit.A, plain.A);
    EXPECT_EQ(g.Fit.B, plain.B);
    EXPECT_EQ(g.Fit.Err, plain.Err);
    EXPECT_TRUE(g.Excluded.empty());
  }
  // Stretches that reach outside points 1..9 are refused whatever the options.
  EXPECT_THROW(FitGroupExcluding(c.x, c.y, lines, c.flags, 0, 3, {true, true}), std::exception);
  EXPECT_THROW(FitGroupExcluding(c.x, c.y, lines, c.flags, 5, 10, {true, true}), std::exception);
}

TEST(RobustFits, TheTableNamesTheLinesLeftOutAndAGroupWithTooFewSaysSo) {
  // Points 2 and 4 flagged: 3 of 5 left, no sigma for them.
  const std::vector<double> x = {24, 72, 143, 239, 358}, y = {9.21, 9.14, 9.05, 8.93, 8.9};
  const std::vector<int> lines = {3, 4, 5, 6, 7};
  const std::vector<std::uint32_t> flags = {0, kLineWeak, 0, kLineEdge | kLineShared, 0};
  // Flagged points are left out and outliers are kept.
  const FitExclusionOptions on{true, false};
  const FitTableRow row = MakeGroupFitTableRow(1, "s", FitGroup::Cold, x, y, lines, flags, 1, 5, on);
  EXPECT_TRUE(row.TooFew);
  EXPECT_EQ(row.Stats.Points, 3);
  EXPECT_FALSE(row.Stats.SigmaInvA.has_value()) << "three points would give a sigma; it is not to be trusted";
  // The trailing true adds the twelfth column, the lines left out, to both the header and the
  // cells.
  const std::vector<std::string> cells = FitTableCells(row, 6, '.', true);
  ASSERT_EQ(cells.size(), FitTableHeader(true).size());
  EXPECT_EQ(FitTableHeader(true).back(), "Исключённые линии");
  EXPECT_EQ(cells[6], "");
  // The too-few note comes first, then each excluded line with its flag names, in point order.
  EXPECT_EQ(cells.back(), "меньше 4 точек; 4 weak; 6 edge shared");

  // Every point flagged: no line at all, and nothing raised.
  const std::vector<std::uint32_t> all(5, kLineBroad);
  // With every point flagged nothing is left to fit, and the row is marked NoFit.
  const FitTableRow none = MakeGroupFitTableRow(1, "s", FitGroup::Cold, x, y, lines, all, 1, 5, on);
  EXPECT_TRUE(none.NoFit);
  const std::vector<std::string> empty = FitTableCells(none, 6, '.', true);
  // The point count shows 0 and the 1/A cell stays empty.
  EXPECT_EQ(empty[4], "0");
  EXPECT_EQ(empty[5], "");
  EXPECT_EQ(FittedLines(lines, none), std::vector<int>{});
  EXPECT_EQ(FittedLines(lines, row), (std::vector<int>{3, 5, 7}));

  // With the options off the row is the plain row, whatever the flags.
  const FitTableRow plain = MakeGroupFitTableRow(1, "s", FitGroup::Cold, x, y, lines, all, 1, 5, {});
  // Options off: all 5 points are fitted even though every one is flagged.
  EXPECT_EQ(plain.Stats.Points, 5);
  EXPECT_TRUE(plain.Stats.SigmaInvA.has_value());
  // The cells are compared whole, so an options-off group row cannot be told apart from a plain
  // row.
  EXPECT_EQ(FitTableCells(plain, 6, '.'), FitTableCells(MakeFitTableRow(1, "s", FitGroup::Cold, x, y, 1, 5), 6, '.'));
}

TEST(RobustFits, FilesGetTheOptionsAndTheExcludedLinesOnlyWhenTheyAreOn) {
  const std::vector<double> x = {24, 72, 143, 239, 358, 501}, y = {9.21, 9.14, 9.05, 8.93, 8.9, 8.71};
  const std::vector<int> lines = {1, 2, 3, 4, 5, 6};
  const std::vector<std::uint32_t> flags = {0, 0, kLineBroad, 0, 0, 0};
  FitProvenance p;
  p.Version = "1";
  p.Date = "d";
  p.Lines = {{1, "600.1", {1, 1, 24}}};
  const std::vector<FitTableRow> off = {MakeGroupFitTableRow(1, "s", FitGroup::Cold, x, y, lines, flags, 1, 6, {})};
  const std::string plainCsv = FitTableCsv(p, off), plainJson = FitTableJson(p, off);
  // With the options off there is no baseline, peak or exclusion line, no extra column and no
  // extra JSON key.
  EXPECT_EQ(plainCsv.find("Исключ"), std::string::npos);
  EXPECT_EQ(plainCsv.find("Базовая линия"), std::string::npos);
  EXPECT_EQ(plainJson.find("excluded"), std::string::npos);
  EXPECT_EQ(plainJson.find("baseline"), std::string::npos);

  p.Baseline = "автоматическая (SNIP), ширина 1 нм";
  p.RefinePeaks = true;
  p.Exclusions = {true, true};
  const std::vector<FitTableRow> on = {
      MakeGroupFitTableRow(1, "s", FitGroup::Cold, x, y, lines, flags, 1, 6, p.Exclusions)};
  const std::string csv = FitTableCsv(p, on);
  for (const char* want : {"\r\n# Базовая линия: автоматическая (SNIP), ширина 1 нм\r\n",
                           "\r\n# Пики: вершина логарифмической параболы по трём точкам\r\n",
                           "\r\n# Исключения из групп: отмеченные линии; отбраковка по остаткам 3σ (не более четверти точек)\r\n",
                           ",R²,Исключённые линии\r\n", ",3 broad\r\n"})
    EXPECT_NE(csv.find(want), std::string::npos) << want << "\n" << csv;
  // Everything before the new lines is as without the options.
  EXPECT_EQ(csv.substr(0, csv.find("# Базовая")), plainCsv.substr(0, plainCsv.find("# 1/A")));
  const nlohmann::json doc = nlohmann::json::parse(FitTableJson(p, on));
  EXPECT_EQ(doc["provenance"]["peak_vertex"], "log-parabola");
  EXPECT_EQ(doc["provenance"]["exclude_flagged"], true);
  // Each exclusion is an object with line, point and reason; the reason here is the flag name
  // alone.
  EXPECT_EQ(doc["fits"][0]["excluded"], nlohmann::json::parse(R"([{"line": 3, "point": 3, "why": "broad"}])"));
  EXPECT_EQ(doc["fits"][0]["too_few_points"], false);
  // Five of six points remain, enough not to be too few.
  EXPECT_EQ(doc["fits"][0]["points"], 5);
}

}  // namespace
}  // namespace varnel
