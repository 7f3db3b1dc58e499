// "Curves.txt": curves as columns aligned by line, in the chart's order of series.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "curves/CurvesFile.h"
#include "support/ErrorText.h"
#include "support/TempDir.h"
#include "text/Errors.h"

namespace varnel {
namespace {

using test::ErrorText;
using test::TempDir;

// A series of the chart with the data it is exported from.
struct Series {
  bool fit;
  std::vector<double> x, y;
  std::vector<int> line;
};

Series CurveOf(std::vector<double> x, std::vector<double> y, std::vector<int> line) {
  return {false, std::move(x), std::move(y), std::move(line)};
}
Series FitOf(std::vector<double> x) {
  std::vector<double> y(x.size(), 1.0);
  return {true, std::move(x), std::move(y), {}};
}

std::vector<CurvesFileSeries> View(const std::vector<Series>& series) {
  std::vector<CurvesFileSeries> v;
  for (const Series& s : series) v.push_back({s.fit, s.x, s.y, s.line});
  return v;
}

// Three curves of lines 1..4 where the second has no peak on line 2 and the third none on
// line 1 but one on line 5.
const Series kFull = CurveOf({11, 25, 45, 71}, {5.1, 4.2, 3.3, 2.4}, {1, 2, 3, 4});
const Series kNoLine2 = CurveOf({11, 45, 71}, {6.1, 4.3, 3.4}, {1, 3, 4});
const Series kNoLine1 = CurveOf({25, 45, 71, 99}, {7.2, 6.3, 5.4, 4.5}, {2, 3, 4, 5});

TEST(CurvesFile, WritesTheGoldenFiles) {
  struct Case {
    const char* golden;
    std::vector<Series> series;  // in chart order
  };
  const Case cases[] = {
      // Two complete curves followed by their four standard fit lines.
      {"curves_complete.txt",
       {CurveOf({6, 36, 100.5}, {7.19544, 3.5, -1.23456}, {1, 2, 3}),
        CurveOf({6, 36, 100.5}, {-0.5, 2.25, 10.12344}, {1, 2, 3}), FitOf({6, 36}), FitOf({100.5}),
        FitOf({6, 36}), FitOf({100.5})}},
      {"curves_incomplete.txt", {kFull, kNoLine2, kNoLine1}},
      // Every curve deleted: the x of the first remaining fit line and nothing else.
      {"curves_fit_lines_only.txt", {FitOf({11, 45}), FitOf({25, 71, 99})}},
      // The first curve deleted: numbers follow the chart, x comes from the former second curve.
      {"curves_first_deleted.txt", {kNoLine2, kNoLine1, FitOf({11, 45})}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::vector<CurvesFileSeries> v = View(c.series);
    SaveCurvesFile(dir.File("Curves.txt"), v);
    EXPECT_EQ(TempDir::Read(dir.File("Curves.txt")),
              TempDir::Read(std::string(VARNEL_TEST_DATA) + "/" + c.golden))
        << c.golden;
  }
}

TEST(CurvesFile, FitLinesCountInTheNumberingButGiveNoColumn) {
  const std::vector<Series> s = {kFull, FitOf({11}), kNoLine2};
  const std::vector<std::string> lines = CurvesFileLines(View(s));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "F(K)\t       LnZ1\t       LnZ3");
  EXPECT_EQ(lines[2], "25.00\t    4.2000\t");
}

TEST(CurvesFile, AFirstSeriesWithoutLinesPairsByPointNumber) {
  // A fit line first, curves after it: point i of each curve, empty past a curve's end.
  const std::vector<Series> s = {FitOf({1, 2, 3}), CurveOf({5, 6}, {0.5, 0.25}, {7, 9})};
  const std::vector<std::string> lines = CurvesFileLines(View(s));
  const std::vector<std::string> want = {"F(K)\t       LnZ2", " 1.00\t    0.5000", " 2.00\t    0.2500",
                                         " 3.00\t"};
  EXPECT_EQ(lines, want);
}

TEST(CurvesFile, ACurveWithoutPointsGivesAnEmptyColumn) {
  // A spectrum without peaks still has its curve, with no points and so no lines.
  const std::vector<Series> s = {kFull, CurveOf({}, {}, {}), kNoLine2};
  const std::vector<std::string> lines = CurvesFileLines(View(s));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "F(K)\t       LnZ1\t       LnZ2\t       LnZ3");
  EXPECT_EQ(lines[1], "11.00\t    5.1000\t\t    6.1000");
  EXPECT_EQ(lines[2], "25.00\t    4.2000\t\t");
}

TEST(CurvesFile, NothingToWriteAndMismatchedSeries) {
  EXPECT_TRUE(CurvesFileLines({}).empty());
  const std::vector<Series> shortLines = {CurveOf({1, 2}, {3, 4}, {1})};
  EXPECT_THROW(CurvesFileLines(View(shortLines)), EArgumentError);
  const std::vector<Series> noLines = {kFull, CurveOf({1, 2}, {3, 4}, {})};
  EXPECT_THROW(CurvesFileLines(View(noLines)), EArgumentError);
}

}  // namespace
}  // namespace varnel
