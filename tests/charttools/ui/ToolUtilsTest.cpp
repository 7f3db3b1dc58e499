// Line fits over chart series, removal of fit lines by tag, and the CSV export of series.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "charttools/UntouchedFit.h"
#include "charttools/ui/toolUtils.h"
#include "platform/Chart.h"
#include "platform/Prompts.h"
#include "support/TempDir.h"
#include "text/Errors.h"

namespace varnel {
namespace {

using test::ExpectUntouched;
using test::kUntouched;
using test::TempDir;
namespace fs = std::filesystem;

// Builds a series through Chart::AddSeries, fills its points and sets its tag, which defaults to
// 0, so series made without a tag count as untagged in the DeleteFitSeries cases. The returned
// reference belongs to the chart and is only used while that chart lives.
ChartSeries& AddCurve(Chart& chart, SeriesKind kind, const std::string& title, std::vector<double> xs,
                      std::vector<double> ys, int tag = 0) {
  ChartSeries& s = chart.AddSeries(kind, title);
  s.AddPoints(xs, ys);
  s.SetTag(tag);
  return s;
}

// Collects titles in index order, so comparing with an expected vector checks both which series
// remain and the order they keep.
std::vector<std::string> Titles(const Chart& chart) {
  std::vector<std::string> t;
  for (int i = 0; i < chart.SeriesCount(); ++i) t.push_back(chart.Series(i).Title());
  return t;
}

// Returns bare file names, sorted because directory_iterator yields entries in no fixed order;
// unsorted lists would make the equality checks depend on the filesystem.
std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// GetSeriesPoints rounds each double coordinate to float, so an exact EXPECT_EQ against the float
// of the same value holds: 1.0 / 3 must come out as static_cast<float>(1.0 / 3), not as the
// double.
TEST(SeriesPoints, AreTheSeriesValuesRoundedToFloats) {
  Chart chart;
  ChartSeries& s = AddCurve(chart, SeriesKind::FastLine, "s", {0.1, 2, 1}, {1.0 / 3, -4, 1e-3});
  const TPointArr p = GetSeriesPoints(s);
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].x, 0.1f);
  EXPECT_EQ(p[0].y, static_cast<float>(1.0 / 3));
  EXPECT_EQ(p[1].x, 2.0f);  // point order, not x order
  EXPECT_EQ(p[2].y, 1e-3f);
}

// Borders are 1-based and inclusive: {2, 3} selects the second and third points, x 20 and 30. A
// first of 0 or below, a last past the three points, or first after last gives an empty array
// rather than an error.
TEST(SeriesPoints, RangeCountsFromOneAndIsEmptyWhenInvalid) {
  Chart chart;
  ChartSeries& s = AddCurve(chart, SeriesKind::FastLine, "s", {10, 20, 30}, {1, 2, 3});
  struct Case {
    int first, last;
    std::vector<float> xs;
  };
  const Case cases[] = {
      {1, 3, {10, 20, 30}}, {2, 2, {20}}, {2, 3, {20, 30}},  // valid stretches
      {0, 2, {}},           {2, 4, {}},   {3, 2, {}},       {-1, 1, {}},
  };
  for (const auto& c : cases) {
    const TPointArr p = GetSeriesPointsRange(s, c.first, c.last);
    std::vector<float> xs;
    for (const auto& q : p) xs.push_back(q.x);
    // Streams the borders so a failing case can be told apart from the others in the loop.
    EXPECT_EQ(xs, c.xs) << c.first << ".." << c.last;
  }
}

// ---- fits over series ---------------------------------------------------------------------

TEST(FitSeriesLine, FitsAllPointsOfTheSeries) {
  // A flat series sits at index 0, so fitting index 1 shows that the index picks the series. The
  // points (0,1), (1,3), (2,5) lie exactly on y = 2x + 1, so A = 2, B = 1 and the error is 0.
  Chart chart;
  AddCurve(chart, SeriesKind::Line, "other", {0, 1}, {5, 5});
  AddCurve(chart, SeriesKind::Line, "curve", {0, 1, 2}, {1, 3, 5});
  TLineFit fit = kUntouched;
  FitSeriesLine(chart, 1, fit);
  EXPECT_NEAR(fit.A, 2, 1e-12);
  EXPECT_NEAR(fit.B, 1, 1e-12);
  EXPECT_NEAR(fit.Err, 0, 1e-12);
}

TEST(FitSeriesLine, WorksOnSingleFloats) {
  // 0.1 enters the fit as the float nearest to it, so the intercept is that float.
  Chart chart;
  AddCurve(chart, SeriesKind::Line, "flat", {0, 1, 2}, {0.1, 0.1, 0.1});
  TLineFit fit;
  FitSeriesLine(chart, 0, fit);
  EXPECT_NEAR(fit.B, static_cast<double>(0.1f), 1e-15);
  // The float nearest 0.1 is 0.100000001490116, about 1.5e-9 above 0.1, so a fit done on the
  // doubles would fail this check.
  EXPECT_GT(std::fabs(fit.B - 0.1), 1e-9);
}

TEST(FitSeriesLine, AnIndexOutsideTheChartLeavesTheRecord) {
  Chart chart;
  AddCurve(chart, SeriesKind::Line, "curve", {0, 1, 2}, {1, 3, 5});
  // With one series, -1 and 1 both lie outside the chart; FitSeriesLine neither raises nor writes,
  // so the record keeps its kUntouched values.
  for (int index : {-1, 1}) {
    TLineFit fit = kUntouched;
    FitSeriesLine(chart, index, fit);
    ExpectUntouched(fit);
  }
}

TEST(FitSeriesLineRange, FitsTheStretchFromOne) {
  Chart chart;
  // Points 2..4 are (1,1), (2,3), (3,5), which lie on y = 2x - 1. The outliers 100 and -100 at
  // points 1 and 5 would pull the fit away if the range were read off by one.
  AddCurve(chart, SeriesKind::Line, "curve", {0, 1, 2, 3, 4}, {100, 1, 3, 5, -100});
  TLineFit fit;
  FitSeriesLineRange(chart, 0, 2, 4, fit);
  EXPECT_NEAR(fit.A, 2, 1e-12);
  EXPECT_NEAR(fit.B, -1, 1e-12);

  // first = last fits the one point.
  TLineFit one = kUntouched;
  FitSeriesLineRange(chart, 0, 3, 3, one);
  // One point (2,3) fixes no unique line, so the test only checks that the result passes through
  // it: A*2 + B = 3.
  EXPECT_NEAR(one.A * 2 + one.B, 3, 1e-12);
}

TEST(FitSeriesLineRange, RaisesBadBordersAndLeavesTheRecord) {
  Chart chart;
  AddCurve(chart, SeriesKind::Line, "curve", {0, 1, 2}, {1, 3, 5});
  struct Case {
    const char* name;
    int index, first, last;
  };
  // Each case breaks one rule: index within 0..count-1, first at least 1, last at most the point
  // count, first not after last. Each must raise EArgumentError with the text bad borders.
  const Case cases[] = {
      {"index below 0", -1, 1, 3},    {"index = series count", 1, 1, 3}, {"first 0", 0, 0, 2},
      {"last past the end", 0, 1, 4}, {"first after last", 0, 3, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TLineFit fit = kUntouched;
    try {
      FitSeriesLineRange(chart, c.index, c.first, c.last, fit);
      // Reached only when the call returns normally.
      ADD_FAILURE() << "no error";
    } catch (const EArgumentError& e) {
      EXPECT_STREQ(e.what(), "bad borders");
    }
    // Also holds in the error path: the record must not be partly written before the raise.
    ExpectUntouched(fit);
  }
}

// ---- DeleteFitSeries ----------------------------------------------------------------------

TEST(DeleteFitSeries, RemovesFastLinesByTagAndEveryFastLineFor255) {
  struct Case {
    std::uint8_t tag;
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {9, {"data", "fast data", "fit 3", "line 9"}},
      {3, {"data", "fast data", "fit 9a", "line 9", "fit 9b"}},
      {12, {"data", "fast data", "fit 9a", "fit 3", "line 9", "fit 9b"}},
      // 255 removes every fast-line series, the untagged data ones of the I-V window too.
      {AllSeriesTag, {"data", "line 9"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.tag));
    // A fresh chart for each case, because DeleteFitSeries changes the chart it is given.
    Chart chart;
    AddCurve(chart, SeriesKind::Line, "data", {0, 1}, {1, 2});
    AddCurve(chart, SeriesKind::FastLine, "fast data", {0, 1}, {1, 2});
    AddCurve(chart, SeriesKind::FastLine, "fit 9a", {0, 1}, {1, 2}, 9);
    AddCurve(chart, SeriesKind::FastLine, "fit 3", {0, 1}, {1, 2}, 3);
    AddCurve(chart, SeriesKind::Line, "line 9", {0, 1}, {1, 2}, 9);  // not a fit line: wrong kind
    AddCurve(chart, SeriesKind::FastLine, "fit 9b", {0, 1}, {1, 2}, 9);
    DeleteFitSeries(chart, c.tag);
    EXPECT_EQ(Titles(chart), c.left);  // the rest keep their order
  }
}

TEST(DeleteFitSeries, AnEmptyChartStaysEmpty) {
  Chart chart;
  // Removing every fast line from a chart with no series does nothing and raises nothing.
  DeleteFitSeries(chart, AllSeriesTag);
  EXPECT_EQ(chart.SeriesCount(), 0);
}

// ---- CSV export of a chart ---------------------------------------------------------------

class ExportTest : public ::testing::Test {
 protected:
  // Each picker call in the export takes the next queued answer from folders, and every message
  // shown is recorded in messages, so tests queue one folder per export and then inspect the
  // messages.
  ScriptedPrompts prompts;
  TempDir dir;
  Chart chart;
};

// Every series is written, hidden or empty ones too. An empty title leaves only the suffix as the
// file name. Points keep their stored order (1.5 before 0). Values have 14 decimals and a
// four-digit exponent, a leading space stands in for the sign of non-negative numbers, and lines
// end in CRLF.
TEST_F(ExportTest, WritesOneFilePerSeriesNamedByTitleAndSuffix) {
  AddCurve(chart, SeriesKind::FastLine, "probe1", {1.5, 0}, {-0.25, 312.5});
  AddCurve(chart, SeriesKind::FastLine, "y=Ax+B; A= 2  B= 1 err= 0", {0, 1}, {1, 3}, 9);
  AddCurve(chart, SeriesKind::FastLine, "", {2}, {4});
  AddCurve(chart, SeriesKind::FastLine, "nothing", {}, {});
  ChartSeries& hidden = AddCurve(chart, SeriesKind::Line, "hidden", {0}, {0});
  hidden.SetVisible(false);
  prompts.folders.push_back(dir.Path());

  SaveChartSeriesCsv(chart, "_SVD");

  EXPECT_EQ(FilesIn(dir.Path()),
            (std::vector<std::string>{"_SVD.csv", "hidden_SVD.csv", "nothing_SVD.csv", "probe1_SVD.csv",
                                      "y=Ax+B; A= 2  B= 1 err= 0_SVD.csv"}));
  // -0.25 is written as -2.50000000000000E-0001 and 312.5 as 3.12500000000000E+0002.
  EXPECT_EQ(TempDir::Read(dir.File("probe1_SVD.csv")),
            " 1.50000000000000E+0000,-2.50000000000000E-0001\r\n"
            " 0.00000000000000E+0000, 3.12500000000000E+0002\r\n");
  EXPECT_EQ(TempDir::Read(dir.File("_SVD.csv")), " 2.00000000000000E+0000, 4.00000000000000E+0000\r\n");
  EXPECT_EQ(TempDir::Read(dir.File("nothing_SVD.csv")), "");
  // One information message follows a successful export, whatever number of files was written.
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text, "Данные успешно сохранены!");
  EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Information);
}

// The second series of a title gets " (2)" before the suffix and the first keeps the plain name.
// The success message then gains a line listing the numbered files.
TEST_F(ExportTest, TwoSeriesOfOneTitleGetTwoFilesAndTheMessageSaysWhich) {
  AddCurve(chart, SeriesKind::FastLine, "twin", {1}, {1});
  AddCurve(chart, SeriesKind::FastLine, "twin", {2}, {2});
  prompts.folders.push_back(dir.Path());
  SaveChartSeriesCsv(chart, "_SVD");
  EXPECT_EQ(FilesIn(dir.Path()), (std::vector<std::string>{"twin (2)_SVD.csv", "twin_SVD.csv"}));
  EXPECT_EQ(TempDir::Read(dir.File("twin_SVD.csv")), " 1.00000000000000E+0000, 1.00000000000000E+0000\r\n");
  EXPECT_EQ(TempDir::Read(dir.File("twin (2)_SVD.csv")), " 2.00000000000000E+0000, 2.00000000000000E+0000\r\n");
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text,
            "Данные успешно сохранены!\nСерии с повторяющимися названиями записаны в файлы с номерами:\n"
            "twin (2)_SVD.csv");
}

// A symbolic link already sits under the target name. After the export its target still holds
// precious and the name is a regular file, so the export replaces the directory entry instead of
// writing through the link.
TEST_F(ExportTest, ALinkUnderASeriesFileNameIsReplacedAndItsTargetLeftAlone) {
  AddCurve(chart, SeriesKind::FastLine, "first", {1}, {1});
  const std::string victim = dir.Write("victim.txt", "precious");
  fs::create_symlink(victim, dir.File("first_SVD.csv"));
  prompts.folders.push_back(dir.Path());
  SaveChartSeriesCsv(chart, "_SVD");
  EXPECT_EQ(TempDir::Read(victim), "precious");
  EXPECT_FALSE(fs::is_symlink(dir.File("first_SVD.csv")));
  EXPECT_EQ(TempDir::Read(dir.File("first_SVD.csv")), " 1.00000000000000E+0000, 1.00000000000000E+0000\r\n");
}

// A nullopt answer stands for a cancelled picker: no file is written and one information message
// about the missing folder is shown.
TEST_F(ExportTest, ACancelledPickerWritesNothing) {
  AddCurve(chart, SeriesKind::FastLine, "probe1", {1}, {1});
  prompts.folders.push_back(std::nullopt);
  SaveChartSeriesCsv(chart, "_SVD");
  EXPECT_TRUE(FilesIn(dir.Path()).empty());
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text, "Не выбрана папка для сохранения файлов!");
  EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Information);
}

// The four answers are taken by the four calls in order. A cancelled picker and an empty answer
// both yield the same marker string, and the string with an embedded NUL is cut at that NUL.
TEST_F(ExportTest, SelectSaveFolderGivesThePathOrTheMarker) {
  prompts.folders.push_back(dir.Path());
  prompts.folders.push_back(std::nullopt);
  prompts.folders.push_back(std::string("/tmp\0junk", 9));  // a C string ends at its NUL
  prompts.folders.push_back(std::string());                 // an empty answer names no folder
  EXPECT_EQ(SelectSaveFolder(), dir.Path());
  EXPECT_EQ(SelectSaveFolder(), "#?:ERROR_DIR:?#");
  EXPECT_EQ(SelectSaveFolder(), "/tmp");
  EXPECT_EQ(SelectSaveFolder(), "#?:ERROR_DIR:?#");
}

TEST_F(ExportTest, UnsafeTitlesStayInTheChosenFolder) {
  const std::string folder = dir.File("chosen");
  fs::create_directory(folder);
  AddCurve(chart, SeriesKind::FastLine, "../escape", {1}, {1});
  AddCurve(chart, SeriesKind::FastLine, "sub/file", {1}, {1});
  AddCurve(chart, SeriesKind::FastLine, "..", {1}, {1});
  prompts.folders.push_back(folder);
  SaveChartSeriesCsv(chart, "");
  EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"chosen"});
  EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{".._escape.csv", "_.csv", "sub_file.csv"}));
}

// The 300-character title yields a file name longer than the filesystem allows. The export raises
// EInOutError at the second series: the first file stays, the third series is never written and no
// message is shown.
TEST_F(ExportTest, AFailedFileStopsTheExportAndKeepsTheFilesBeforeIt) {
  AddCurve(chart, SeriesKind::FastLine, "first", {1}, {1});
  AddCurve(chart, SeriesKind::FastLine, std::string(300, 'a'), {1}, {1});  // name too long
  AddCurve(chart, SeriesKind::FastLine, "third", {1}, {1});
  prompts.folders.push_back(dir.Path());
  EXPECT_THROW(SaveChartSeriesCsv(chart, "_SVD"), EInOutError);
  EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"first_SVD.csv"});
  EXPECT_TRUE(prompts.messages.empty());
}

// 1e300 exceeds the float range, so the export raises EMathError, leaves no file for the series
// and shows no message.
TEST_F(ExportTest, AValueBeyondFloatRangeRaisesTheArithmeticError) {
  AddCurve(chart, SeriesKind::FastLine, "huge", {0, 1}, {1, 1e300});
  prompts.folders.push_back(dir.Path());
  EXPECT_THROW(SaveChartSeriesCsv(chart, "_SVD"), EMathError);
  EXPECT_TRUE(FilesIn(dir.Path()).empty());
  EXPECT_TRUE(prompts.messages.empty());
}

// ---- AppendSeries -------------------------------------------------------------------------

TEST(AppendSeries, PlacesASeriesComputedOffTheChartAtTheEnd) {
  // AppendSeries moves a series built outside the chart into a new fast-line series at the end and
  // returns a reference to that same chart entry. Title, tag and colour are applied, and the
  // points stay in the given order, not sorted by x.
  Chart chart;
  AddCurve(chart, SeriesKind::Line, "first", {0}, {0});
  XYSeries d;
  d.title = "derived";
  d.x = {3, 1, 2};
  d.y = {30, 10, 20};
  ChartSeries& s = AppendSeries(chart, std::move(d), 9, QColor(1, 2, 3));
  ASSERT_EQ(chart.SeriesCount(), 2);
  EXPECT_EQ(&chart.Series(1), &s);
  EXPECT_TRUE(s.IsFastLine());
  EXPECT_EQ(s.Title(), "derived");
  EXPECT_EQ(s.Tag(), 9);
  EXPECT_EQ(s.Color(), QColor(1, 2, 3));
  // Xs and Ys are copied into vectors so they can be compared with EXPECT_EQ.
  EXPECT_EQ(std::vector<double>(s.Xs().begin(), s.Xs().end()), (std::vector<double>{3, 1, 2}));
  EXPECT_EQ(std::vector<double>(s.Ys().begin(), s.Ys().end()), (std::vector<double>{30, 10, 20}));
}

}  // namespace
}  // namespace varnel
