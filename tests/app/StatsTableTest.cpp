// The computations of the statistics grid over cell texts and peaks, without widgets.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/StatsTable.h"
#include "text/Errors.h"
#include "text/NumberText.h"

namespace varnel {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Builds a table as wide as the first row and as tall as the list, copying every cell; an empty
// list gives a 0 by 0 table.
StatsTable TableOf(const Rows& rows) {
  StatsTable t(rows.empty() ? 0 : static_cast<int>(rows.front().size()), static_cast<int>(rows.size()));
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c)
      t.SetCell(static_cast<int>(c), static_cast<int>(r), rows[r][c]);
  return t;
}

// Reads the table back row by row so a whole grid compares with one equality.
Rows RowsOf(const StatsTable& t) {
  Rows rows;
  for (int r = 0; r < t.RowCount(); ++r) rows.push_back(t.Row(r));
  return rows;
}

// One spectrum's peak set; each point is a PeakPos, written here as wavelength, height and line
// number.
CurvePeaks Spectrum(std::vector<PeakPos> points, std::string title = "s") {
  CurvePeaks c;
  c.points = std::move(points);
  c.Title = std::move(title);
  return c;
}

// A grid after line rows were picked: header, the given line numbers, the input row.
StatsTable GridWithLines(const std::vector<std::string>& lines, int cols = 5) {
  // Two rows more than the lines: row 0 holds the header, and the last row stays empty as the
  // input row; only column 0 is filled.
  StatsTable t(cols, static_cast<int>(lines.size()) + 2);
  t.SetCell(0, 0, kStatsFirstHeader);
  for (size_t i = 0; i < lines.size(); ++i) t.SetCell(0, static_cast<int>(i) + 1, lines[i]);
  return t;
}

TEST(StatsCells, SpectrumCellsAreRoundedHalvesToEven) {
  // Half-way values go to the even neighbour: 122.5 gives 122, 123.5 gives 124, -2.5 gives -2, and
  // -0.5 gives 0 with no minus sign.
  struct Case {
    double y;
    const char* cell;
  } cases[] = {{122.5, "122"}, {123.5, "124"}, {61.7, "62"},
               {-0.5, "0"},    {-2.5, "-2"},   {1e6 + 0.4, "1000000"}};
  for (const Case& c : cases) {
    StatsTable g = GridWithLines({"3"});
    ASSERT_TRUE(RefreshStatsTable(g, {Spectrum({{500, c.y, 3}})}, 0));
    EXPECT_EQ(g.Cell(1, 1), c.cell) << c.y;
  }
}

TEST(StatsCells, RatioCells) {
  // Each row gives a formula K*[i]/[j], the cells of spectra i and j, and the expected text.
  // Worked example: 1*122/62 = 1.96774 gives 1.9677, 1/3 gives 0.33333, and 123456 takes the
  // exponent form 1.2346E5.
  struct Case {
    RatioFormula f;
    const char* vi;
    const char* vj;
    const char* cell;
  } cases[] = {
      {{1, 1, 2}, "122", "62", "1.9677"},  // five significant digits
      {{2, 1, 2}, "100", "40", "5"},       // no decimal point for a whole number
      {{1, 1, 2}, "5", "0", "NaN"},        // zero divisor
      {{1, 1, 2}, "5", "-3", "NaN"},       // negative divisor
      {{1, 1, 2}, "", "62", "NaN"},        // spectrum without a peak in that row
      {{1, 1, 2}, "122", "", "NaN"},      {{0.5, 1, 2}, "-10", "4", "-1.25"},
      {{1, 1, 2}, "1", "3", "0.33333"},   {{1, 1, 2}, "123456", "1", "1.2346E5"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RatioCell(c.f, c.vi, c.vj), c.cell) << c.f.K << "*" << c.vi << "/" << c.vj;
}

TEST(StatsCells, RatioCellUsesTheProcessSeparator) {
  // Inside the separator scope the same ratio is written with a comma in place of the point.
  DecimalSeparatorScope comma(',');
  EXPECT_EQ(RatioCell({1, 1, 2}, "122", "62"), "1,9677");
}

TEST(StatsCells, RatioOverflowIsAnErrorNotInfinity) {
  // 1e308 times 1000 exceeds the double range, and the expected result is an EMathError, not an
  // infinite cell.
  EXPECT_THROW(RatioCell({1e308, 1, 2}, "1000", "1"), EMathError);
}

TEST(StatsCells, RowAverageCountsOnlyCellsWithAValue) {
  // n counts the spectrum cells after the line number, so n 2 reads columns 1 and 2 only. Worked
  // example: 10, empty, 12 gives (10 + 12) / 2 = 11, and a row with no value gives no mean.
  struct Case {
    std::vector<std::string> row;
    int n;
    std::optional<double> mean;
  } cases[] = {
      {{"3", "10", "11", "12"}, 3, 11.0},
      {{"3", "10", "11"}, 2, 10.5},
      {{"3", "10", "", "12"}, 3, 11.0},  // the spectrum without a peak does not count
      {{"3", "", "", ""}, 3, std::nullopt},
      {{"3", "10", "11", "NaN"}, 2, 10.5},  // cells after n are not read
  };
  for (const Case& c : cases) EXPECT_EQ(RowAverage(c.row, c.n), c.mean) << c.row.size();
}

TEST(StatsCells, ParseRatioFormula) {
  // K may carry a sign, a fraction or an exponent; i and j are the bracketed spectrum numbers.
  struct Case {
    const char* text;
    double K;
    int i, j;
  } cases[] = {{"2*[1]/[3]", 2, 1, 3},
               {"1.5*[2]/[1]", 1.5, 2, 1},
               {"-0.25*[12]/[7]", -0.25, 12, 7},
               {"1E3*[1]/[1]", 1000, 1, 1}};
  for (const Case& c : cases) {
    const RatioFormula f = ParseRatioFormula(c.text);
    EXPECT_DOUBLE_EQ(f.K, c.K) << c.text;
    EXPECT_EQ(f.i, c.i) << c.text;
    EXPECT_EQ(f.j, c.j) << c.text;
  }
}

TEST(StatsCells, MalformedFormulasAreConversionErrors) {
  // Text without the K*[i]/[j] shape, a non-numeric or empty index, and a K written with a comma
  // each raise EConvertError.
  for (const char* text : {"average", "", "2*[x]/[1]", "2*[1]/[]", "abc*[1]/[2]", "2,5*[1]/[2]"})
    EXPECT_THROW(ParseRatioFormula(text), EConvertError) << text;
  try {
    ParseRatioFormula("Sum");
    FAIL();
  } catch (const EConvertError& e) {
    // For the header Sum the expected error quotes an empty text, not the header.
    EXPECT_STREQ(e.what(), "'' is not a valid floating point value");
  }
}

TEST(StatsCells, SpectrumHeaderNumber) {
  // A spectrum header is three spaces and the number in brackets; trailing spaces are accepted,
  // and any other header reads as -1.
  EXPECT_EQ(SpectrumHeader(3), "   [3]");
  EXPECT_EQ(SpectrumHeaderNumber("   [3]"), 3);
  EXPECT_EQ(SpectrumHeaderNumber("   [12] "), 12);
  EXPECT_EQ(SpectrumHeaderNumber(" Average"), -1);
  EXPECT_EQ(SpectrumHeaderNumber(""), -1);
}

// Three spectra; the second has no peak for line 4, the third none for line 2.
std::vector<CurvePeaks> ThreeSpectra() {
  // Heights 40.4 and 30.5 are shown as 40 and 30, which tests the rounding in the grid.
  return {Spectrum({{400, 100, 2}, {500, 40.4, 3}, {600, 10, 4}}, "a"),
          Spectrum({{400, 50, 2}, {500, 20, 3}}, "b"), Spectrum({{500, 80, 3}, {600, 30.5, 4}}, "c")};
}

TEST(StatsRefresh, FillsSpectrumAndStatisticColumnsByLine) {
  StatsTable g = GridWithLines({"2", "3", "4"});
  // Four columns: line numbers, the ratio, the average and the add column, with no spectrum column
  // yet; the refresh inserts one column per spectrum before the statistics.
  g.SetColCount(4);
  g.SetCell(1, 0, " 1*[1]/[2]");
  g.SetCell(2, 0, " Average");
  g.SetCell(3, 0, kStatsAddHeader);
  ASSERT_TRUE(RefreshStatsTable(g, ThreeSpectra(), 2));
  const Rows expected = {
      {" N линии", "   [1]", "   [2]", "   [3]", " 1*[1]/[2]", " Average", " +"},
      {"2", "100", "50", "", "2", "75", ""},
      {"3", "40", "20", "80", "2", "47", ""},  // 140 / 3 = 46.67
      {"4", "10", "", "30", "NaN", "20", ""},  // 30.5 rounds to 30
      {"", "", "", "", "", "", ""},
  };
  EXPECT_EQ(RowsOf(g), expected);
}

TEST(StatsRefresh, RatioAndAverageAreComputedFromTheShownWholeNumbers) {
  // Worked example: 122.5 and 61.7 show as 122 and 62, and the ratio 1.9677 and mean 92 come from
  // those; the raw heights would give 1.9854 and 92.1.
  struct Case {
    std::vector<double> ys;  // peaks of line 3, one per spectrum
    std::vector<std::string> row;
  } cases[] = {
      {{122.5, 61.7}, {"3", "122", "62", "1.9677", "92", ""}},
      {{10, 11, 12}, {"3", "10", "11", "12", "0.90909", "11", ""}},
      {{10, 11}, {"3", "10", "11", "0.90909", "10", ""}},  // 10.5 goes to the even neighbour
      {{10.4, 10.6}, {"3", "10", "11", "0.90909", "10", ""}},
  };
  for (const Case& c : cases) {
    std::vector<CurvePeaks> peaks;
    for (double y : c.ys) peaks.push_back(Spectrum({{500, y, 3}}));
    StatsTable g = GridWithLines({"3"}, 4);
    g.SetCell(1, 0, " 1*[1]/[2]");
    g.SetCell(2, 0, " Average");
    g.SetCell(3, 0, kStatsAddHeader);
    ASSERT_TRUE(RefreshStatsTable(g, peaks, 2));
    EXPECT_EQ(g.Row(1), c.row) << c.ys.size();
  }
}

TEST(StatsRefresh, AverageOfARowWithoutAnyPeakIsEmpty) {
  StatsTable g = GridWithLines({"5"}, 3);
  g.SetCell(1, 0, " Average");
  g.SetCell(2, 0, kStatsAddHeader);
  ASSERT_TRUE(RefreshStatsTable(g, ThreeSpectra(), 1));
  EXPECT_EQ(g.Row(1), (std::vector<std::string>{"5", "", "", "", "", ""}));
}

TEST(StatsRefresh, NothingIsWrittenWithoutPeaksOrLineRows) {
  // Both calls return false and leave the grid equal to its copy: first with no line rows, then
  // with no peak sets.
  const StatsTable noLines = GridWithLines({});
  StatsTable g = noLines;
  EXPECT_FALSE(RefreshStatsTable(g, ThreeSpectra(), 0));
  EXPECT_EQ(g, noLines);
  const StatsTable lines = GridWithLines({"3"});
  g = lines;
  EXPECT_FALSE(RefreshStatsTable(g, {}, 0));
  EXPECT_EQ(g, lines);
}

TEST(StatsRefresh, StatisticColumnsFollowTheSpectrumColumns) {
  // Two spectra, a ratio of spectra 1 and 2 and an average.
  std::vector<CurvePeaks> peaks = ThreeSpectra();
  peaks.pop_back();
  StatsTable g = GridWithLines({"3"});
  // With no statistic columns the refresh builds the line column, two spectrum columns and the add
  // column.
  ASSERT_TRUE(RefreshStatsTable(g, peaks, 0));
  ASSERT_EQ(g.ColCount(), 4);
  g.SetColCount(6);
  g.SetCell(3, 0, " 1*[1]/[2]");
  g.SetCell(4, 0, " Average");
  g.SetCell(5, 0, kStatsAddHeader);
  ASSERT_TRUE(RefreshStatsTable(g, peaks, 2));
  EXPECT_EQ(g.Row(1), (std::vector<std::string>{"3", "40", "20", "2", "30", ""}));

  // A third spectrum: the formulas move one column to the right, unchanged.
  peaks = ThreeSpectra();
  ASSERT_TRUE(RefreshStatsTable(g, peaks, 2));
  EXPECT_EQ(g.Row(0), (std::vector<std::string>{" N линии", "   [1]", "   [2]", "   [3]", " 1*[1]/[2]",
                                                " Average", " +"}));
  EXPECT_EQ(g.Row(1), (std::vector<std::string>{"3", "40", "20", "80", "2", "47", ""}));

  // One spectrum left: the ratio names a spectrum that is gone.
  peaks.resize(1);
  ASSERT_TRUE(RefreshStatsTable(g, peaks, 2));
  EXPECT_EQ(g.Row(0), (std::vector<std::string>{" N линии", "   [1]", " 1*[1]/[2]", " Average", " +"}));
  // One spectrum is left, so the average is its own value, 40.
  EXPECT_EQ(g.Row(1), (std::vector<std::string>{"3", "40", "NaN", "40", ""}));
}

TEST(StatsRefresh, WithoutStatisticColumnsTheGridIsCutToTheSpectra) {
  StatsTable g = GridWithLines({"3"});
  g.SetColCount(5);
  g.SetCell(1, 0, "   [1]");
  g.SetCell(2, 0, " Average");
  g.SetCell(3, 0, " 2*[1]/[1]");
  g.SetCell(4, 0, kStatsAddHeader);
  // A refresh told of no statistic columns drops those present, leaving the line, one spectrum and
  // the add column.
  ASSERT_TRUE(RefreshStatsTable(g, {Spectrum({{500, 7, 3}})}, 0));
  EXPECT_EQ(RowsOf(g), (Rows{{" N линии", "   [1]", " +"}, {"3", "7", ""}, {"", "", ""}}));
}

TEST(StatsRefresh, ABadStatisticHeaderStopsAfterTheSpectrumColumns) {
  StatsTable g = GridWithLines({"3"});
  g.SetCell(1, 0, " Average");
  g.SetCell(2, 0, " average");  // typed in the chooser, not a known function
  g.SetCell(3, 0, kStatsAddHeader);
  // Cutting to four columns drops the fifth column of GridWithLines, leaving two statistic headers
  // and the add column.
  g.SetColCount(4);
  EXPECT_THROW(RefreshStatsTable(g, {Spectrum({{500, 7, 3}})}, 2), EConvertError);
  // The cells before the bad column are written; the columns keep their order.
  EXPECT_EQ(g.Row(0), (std::vector<std::string>{" N линии", "   [1]", " Average", " average", " +"}));
  EXPECT_EQ(g.Row(1), (std::vector<std::string>{"3", "7", "7", "", ""}));
}

TEST(StatsRefresh, ALineNumberThatIsNoIntegerIsAConversionError) {
  // The second line row reads x, which is no integer.
  StatsTable g = GridWithLines({"3", "x"});
  EXPECT_THROW(RefreshStatsTable(g, ThreeSpectra(), 0), EConvertError);
}

TEST(StatsRows, PruneRemovesLinesOutsideTheRangeAndAbove255) {
  // first and last bound the kept numbers inclusively; a number above 255 goes even inside the
  // range, and kept rows keep their order, 5 before 2.
  struct Case {
    int first, last;
    std::vector<std::string> kept;
  } cases[] = {
      {2, 9, {"5", "2", "9"}},
      {1, 400, {"5", "2", "9", "1"}},  // 300 is above 255
      {3, 3, {}},
      {5, 1, {}},  // an empty range
  };
  for (const Case& c : cases) {
    StatsTable g = GridWithLines({"5", "2", "9", "300", "1"});
    g.SetCell(1, 2, "x");  // the cells go with their row
    PruneStatsRows(g, c.first, c.last);
    std::vector<std::string> lines;
    // LastLineRow is the last row before the input row, so this reads every line row left.
    for (int r = 1; r <= g.LastLineRow(); ++r) lines.push_back(g.Cell(0, r));
    EXPECT_EQ(lines, c.kept) << c.first << ".." << c.last;
    EXPECT_EQ(g.Row(g.RowCount() - 1), std::vector<std::string>(5)) << "input row stays last";
    for (int r = 1; r <= g.LastLineRow(); ++r) EXPECT_EQ(g.Cell(1, r) == "x", g.Cell(0, r) == "2");
  }
}

TEST(StatsRows, PruneLeavesAGridWithoutLineRows) {
  // Row 1 is the input row here, so there are no line rows, and its y must survive the prune.
  StatsTable g = GridWithLines({});
  g.SetCell(1, 1, "y");
  const StatsTable before = g;
  PruneStatsRows(g, 2, 3);
  EXPECT_EQ(g, before);
}

TEST(StatsRows, SortKeepsEachRowWithItsCellsAndTheInputRowLast) {
  StatsTable g =
      TableOf({{" N линии", "   [1]"}, {"5", "50"}, {"2", "20"}, {"10", "100"}, {"9", "90"}, {"", "in"}});
  // The order is numeric: 10 comes after 9, where text order would put it first; the header and
  // the input row stay in place.
  SortGridRows(g, 0);
  EXPECT_EQ(RowsOf(g),
            (Rows{{" N линии", "   [1]"}, {"2", "20"}, {"5", "50"}, {"9", "90"}, {"10", "100"}, {"", "in"}}));
  // The comparison yields -1, 1 or 0 for less, greater and equal.
  EXPECT_EQ(CompareRowKeys(2, 9), -1);
  EXPECT_EQ(CompareRowKeys(9, 2), 1);
  EXPECT_EQ(CompareRowKeys(4, 4), 0);
}

TEST(StatsRows, SortWithEqualKeysKeepsEveryRow) {
  StatsTable g = TableOf({{"h"}, {"3"}, {"1"}, {"3"}, {"1"}, {""}});
  SortGridRows(g, 0);
  // Equal keys end up adjacent, and none is lost.
  EXPECT_EQ(RowsOf(g), (Rows{{"h"}, {"1"}, {"1"}, {"3"}, {"3"}, {""}}));
}

TEST(StatsRows, Delete) {
  // t is a row index; -1, 0 and an index past the last row leave every row in place.
  struct Case {
    int t;
    std::vector<std::string> left;  // column 0 of every row
  } cases[] = {
      {0, {"h", "5", "2", ""}},  // the header is never deleted
      {-1, {"h", "5", "2", ""}}, {1, {"h", "2", ""}}, {2, {"h", "5", ""}},
      {3, {"h", "5", "2"}},  // the input row: the last line row becomes the input row
      {4, {"h", "5", "2", ""}},
  };
  for (const Case& c : cases) {
    StatsTable g = TableOf({{"h"}, {"5"}, {"2"}, {""}});
    DeleteStatsRow(g, c.t);
    std::vector<std::string> left;
    for (int r = 0; r < g.RowCount(); ++r) left.push_back(g.Cell(0, r));
    EXPECT_EQ(left, c.left) << c.t;
  }
}

TEST(StatsRows, TheOnlyInputRowIsNotDeleted) {
  StatsTable g = TableOf({{"h"}, {""}});
  // With no line row to take its place, the single input row stays and the count remains 2.
  DeleteStatsRow(g, 1);
  EXPECT_EQ(g.RowCount(), 2);
}

TEST(StatsFile, LinesAreTabSeparatedWithoutTheAddColumnAndTheInputRow) {
  const StatsTable g = TableOf({{" N линии", "   [1]", "   [2]", " 1*[1]/[2]", " +"},
                                {"3", "122", "62", "1.9677", ""},
                                {"4", "", "7", "NaN", ""},
                                {"", "", "", "", ""}});
  // An empty cell stays as an empty field between tabs, as in 4, tab, tab, 7.
  EXPECT_EQ(StatsFileLines(g), (std::vector<std::string>{" N линии\t   [1]\t   [2]\t 1*[1]/[2]",
                                                         "3\t122\t62\t1.9677", "4\t\t7\tNaN"}));
}

}  // namespace
}  // namespace varnel
