/*
 * Checks the line-peak search twice over: first the pure functions FindLinePeak, FindSpectrumPeaks
 * and the helpers for non-finite samples against fixed cases and a scan of every point, then the
 * same search driven through the MainWindowTest fixture. The fixture tests pass a text of line
 * positions to Start, open or add spectrum files, call N14Click, and then read ws.PeakIndexList,
 * ws.CurvePeaksList, chart labels, scripted prompts and status panels. The tolerance dialog runs
 * through N15Click with answers queued in prompts.inputs, and N4Click writes a peak file to the
 * path queued in prompts.files. The drag tests find a pixel on a drawn peak label, then send
 * press, move, release or leave in that order and check ws.MovingPoint, the index records and the
 * peak list rebuilt at the end.
 */
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>

#include "MainWindowFixture.h"
#include "app/LineTable.h"
#include "app/PeakSearch.h"
#include "platform/StatusBar.h"
#include "support/SpectrsWriter.h"
#include "text/Errors.h"

namespace varnel::test {
namespace {

// Each case pairs an input series and window with the index of its peak, or -1.
struct PeakCase {
  const char* what;
  std::vector<double> x, y;
  double lambda, tol;
  int peak;
};

TEST(FindLinePeak, Rules) {
  const std::vector<double> x5 = {0.5, 0.75, 1.0, 1.25, 1.5};  // window of 1 +- 0.25: (0.75, 1.25]
  // Worked example, second case: the window (0.925, 1.075] holds indices 1 to 3, the heights rise
  // to 30 at index 3, and the 40 at x = 1.1 lies outside, so the answer is 3.
  const PeakCase cases[] = {
      {"rise then fall", x5, {0, 0, 10, 30, 20}, 1.125, 0.25, 3},
      {"rise through the window: highest point strictly inside",
       {0.9, 0.95, 1.0, 1.05, 1.1},
       {0, 10, 20, 30, 40},
       1.0,
       0.075,
       3},
      {"first point beyond is lower: last window point wins",
       {0.9, 0.95, 1.0, 1.05, 1.1},
       {0, 10, 20, 30, 5},
       1.0,
       0.075,
       3},
      {"first point highest: second pass takes it",
       {0.9, 0.95, 1.0, 1.05, 1.1},
       {0, 30, 20, 10, 5},
       1.0,
       0.075,
       1},
      {"equal maxima: the smaller x wins",
       {0.95, 0.97, 0.99, 1.01, 1.03, 1.05},
       {1, 5, 1, 5, 1, 0},
       1.0,
       0.075,
       1},
      {"plateau: its first point", {0.9, 0.95, 1.0, 1.05, 1.1}, {0, 10, 30, 30, 0}, 1.0, 0.075, 2},
      {"point at lambda + t is a local maximum of the first pass", x5, {0, 100, 10, 20, 5}, 1.0, 0.25, 3},
      {"point at lambda + t is outside the second pass", x5, {0, 100, 10, 20, 30}, 1.0, 0.25, 2},
      {"point at lambda - t belongs to neither pass", x5, {0, 100, 5, 4, 3}, 1.0, 0.25, 2},
      {"no coverage", x5, {1, 2, 3, 2, 1}, 10.0, 0.25, -1},
      {"heights of -42 or less never count", x5, {-50, -43, -42, -45, -60}, 1.0, 0.25, -1},
      {"just above the floor counts", x5, {-50, -43, -41.5, -45, -60}, 1.0, 0.25, 2},
      {"tolerance 0 finds nothing", x5, {1, 2, 3, 2, 1}, 1.0, 0.0, -1},
      {"negative tolerance finds nothing", x5, {1, 2, 3, 2, 1}, 1.0, -0.3, -1},
      {"window ends at the last point", {0.9, 1.0, 1.05}, {0, 10, 20}, 1.0, 0.075, 2},
      {"empty series", {}, {}, 1.0, 0.075, -1},
  };
  // Both the fast search and the full scan must meet every case.
  for (const auto& c : cases) {
    EXPECT_EQ(FindLinePeak(c.x, c.y, c.lambda, c.tol), c.peak) << c.what;
    EXPECT_EQ(FindLinePeakScan(c.x, c.y, c.lambda, c.tol), c.peak) << c.what << " (scan)";
  }
}

TEST(FindLinePeak, AgreesWithTheFullScanOnRandomSpectra) {
  // Seed 7 fixes all trials, so a trial number printed on failure repeats.
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> u(0, 1);
  for (int trial = 0; trial < 300; ++trial) {
    const int n = 1 + static_cast<int>(u(gen) * 200);
    std::vector<double> x(n), y(n);
    double xv = u(gen);
    for (int i = 0; i < n; ++i) {
      // x only grows; a zero step leaves equal neighbours.
      xv += u(gen) < 0.1 ? 0 : u(gen) * 0.05;  // repeated x now and then
      x[i] = xv;
      y[i] = u(gen) < 0.2 ? std::round(u(gen) * 5) : u(gen) * 100 - 50;  // plateaus and the floor
    }
    for (int l = 0; l < 10; ++l) {
      // Windows may lie past the data or be narrower than the spacing.
      const double lambda = u(gen) * (xv + 0.5), tol = u(gen) * 0.2;
      ASSERT_EQ(FindLinePeak(x, y, lambda, tol), FindLinePeakScan(x, y, lambda, tol)) << trial;
    }
  }
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(FindSpectrumPeaks, SamplesThatAreNotNumbersAreNeverPeaksAndTheSearchPassesOverThem) {
  // Two lines, at 1 and at 3, with a window of +-0.25; a peak at x = 1 (index 2) and at 3 (index 10).
  std::vector<double> x, y;
  // The peaks at indices 2 and 10 fall in the windows (0.75, 1.25] and (2.75, 3.25]; with index 2
  // dropped, the filtered search picks index 3, height 30.
  for (int i = 0; i <= 12; ++i) {
    x.push_back(0.5 + 0.25 * i);
    y.push_back(i == 2 ? 50 : i == 1 || i == 3 ? 30 : i == 10 ? 80 : i == 9 || i == 11 ? 40 : 10);
  }
  const std::vector<double> lambdas = {1.0, 3.0};
  struct Case {
    const char* what;
    std::function<void(std::vector<double>&, std::vector<double>&)> damage;
    std::vector<int> lines;  // the lines named as touched
  };
  const Case cases[] = {
      {"all finite", [](auto&, auto&) {}, {}},
      {"NaN intensity at the first line's peak", [](auto&, auto& ys) { ys[2] = kNaN; }, {0}},
      {"infinite intensity at the first line's peak", [](auto&, auto& ys) { ys[2] = kInf; }, {0}},
      {"NaN wavelength at the second line's peak", [](auto& xs, auto&) { xs[10] = kNaN; }, {1}},
      {"-infinity beside the second peak", [](auto&, auto& ys) { ys[11] = -kInf; }, {1}},
      {"NaN far from both lines", [](auto&, auto& ys) { ys[6] = kNaN; }, {}},
      {"NaN wavelengths from the first window to the second", [](auto& xs, auto&) {
         for (int i = 3; i <= 9; ++i) xs[static_cast<size_t>(i)] = kNaN;
       }, {0, 1}},
      {"nothing but NaN", [](auto& xs, auto&) { std::fill(xs.begin(), xs.end(), kNaN); }, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case damages fresh copies, so one case never sees another's damage.
    std::vector<double> dx = x, dy = y;
    c.damage(dx, dy);
    EXPECT_EQ(AllSamplesFinite(dx, dy), c.what == std::string("all finite"));
    EXPECT_EQ(LinesWithNonFiniteSamples(dx, dy, lambdas, 0.25), c.lines);
    // The search over the damaged spectrum is the search over its finite samples alone.
    std::vector<double> fx = dx, fy = dy;
    DropNonFiniteSamples(fx, fy);
    // kept translates filtered indices back to damaged ones.
    std::vector<int> kept;
    for (size_t k = 0; k < dx.size(); ++k)
      if (std::isfinite(dx[k]) && std::isfinite(dy[k])) kept.push_back(static_cast<int>(k));
    ASSERT_EQ(fx.size(), kept.size());
    const std::vector<LinePeak> damaged = FindSpectrumPeaks(dx, dy, lambdas, 0.25);
    const std::vector<LinePeak> alone = FindSpectrumPeaks(fx, fy, lambdas, 0.25);
    ASSERT_EQ(damaged.size(), alone.size());
    for (size_t i = 0; i < damaged.size(); ++i) {
      EXPECT_EQ(damaged[i].line, alone[i].line);
      EXPECT_EQ(damaged[i].point, kept[static_cast<size_t>(alone[i].point)]);
      EXPECT_TRUE(std::isfinite(dx[damaged[i].point]) && std::isfinite(dy[damaged[i].point]));
    }
  }
  // One line takes the singular form, several the plural list.
  EXPECT_EQ(LineNumbersText(std::vector<int>{11}), "линия 11");
  EXPECT_EQ(LineNumbersText(std::vector<int>{3, 7}), "линии 3, 7");
}

using PeakSearch = MainWindowTest;

TEST_F(PeakSearch, SamplesThatAreNotNumbersAreSearchedAroundAndTheSpectrumAndLineAreNamed) {
  Start("450\r\n500\r\n550\r\n");
  Open(PeakSpectrum("a.txt", {{450, 100}, {500, 200}, {550, 300}}));
  // A container spectrum (the only kind that can hold them) with NaN at the peak of line 2.
  std::vector<float> xs, ys;
  const ChartSeries& a = chart().Series(0);
  for (int i = 0; i < a.Count(); ++i) {
    xs.push_back(static_cast<float>(a.X(i)));
    ys.push_back(std::abs(a.X(i) - 500) < 0.005 ? std::numeric_limits<float>::quiet_NaN()
                                                 : static_cast<float>(a.Y(i)));
  }
  test::SpectrsFile f;
  test::SpectrsCurve c;
  // Nine word attributes and a title text record form the curve header; the warning later names
  // the spectrum by this title.
  for (int i = 1; i <= 9; ++i) c.Attributes.push_back(test::SpectrsRecord::Word("a" + std::to_string(i), 1));
  c.Attributes.push_back(test::SpectrsRecord::Text("Название", "damaged"));
  c.X = xs;
  c.Y = {ys};
  f.Curves.push_back(c);
  // Clearing earlier messages leaves the search's warning as the only one counted below.
  prompts.messages.clear();
  Add(test::WriteSpectrs(dir, "d.spectrs", f), 2);
  ASSERT_EQ(chart().SeriesCount(), 2);
  w->N14Click();
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Warning);
  EXPECT_EQ(prompts.messages[0].text,
            "В окнах пиков есть отсчёты, не являющиеся числами (NaN или бесконечность). Поиск пиков прошёл "
            "мимо них, но пик этих линий может оказаться не тем, что в спектре:\nспектр «damaged  Дата:»: "
            "линия 2");
  ASSERT_EQ(w->ws.CurvePeaksList.size(), 2u);
  const CurvePeaks& d = w->ws.CurvePeaksList[1];
  // The damaged spectrum still gets a peak for all three lines, each with finite coordinates.
  EXPECT_EQ(d.points.size(), 3u);
  for (const PeakPos& p : d.points) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << p.line;
  // The peak files take them without an arithmetic error.
  prompts.files.push_back(ScriptedPrompts::FileAnswer{dir.File("Peaks.txt")});
  // The count staying at 1 shows that writing the peak file raised no further message.
  w->N4Click();
  EXPECT_EQ(prompts.messages.size(), 1u) << prompts.LastMessage();
  EXPECT_TRUE(std::filesystem::exists(dir.File("Peaks.txt")));
}

TEST_F(PeakSearch, APeakKeepsItsLineWhenAnEarlierLineHasNone) {
  Start("450\r\n500\r\n550\r\n");
  Open(PeakSpectrum("a.txt", {{450, 100}, {500, 200}, {550, 300}}));
  // The second spectrum has no points around 500 nm at all.
  std::vector<std::pair<double, double>> pts;
  // b has a baseline of 10, no samples within 1 of 500, and a triangular spike reaching 410 at
  // 550, 0.05 wide on each side.
  for (double x = 440; x <= 560; x += 0.01)
    if (std::abs(x - 500) > 1)
      pts.push_back({x, 10 + (std::abs(x - 550) < 0.05 ? 400 * (1 - std::abs(x - 550) / 0.05) : 0)});
  Add(Spectrum("b.txt", pts));
  w->N14Click();
  ASSERT_EQ(w->ws.PeakIndexList.size(), 2u);
  EXPECT_EQ(w->ws.PeakIndexList[0].Lines, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(w->ws.PeakIndexList[1].Lines, (std::vector<int>{1, 3}));
  ASSERT_EQ(w->ws.CurvePeaksList.size(), 2u);
  const CurvePeaks& b = w->ws.CurvePeaksList[1];
  EXPECT_EQ(b.Title, "b.txt");
  EXPECT_EQ(b.FindLine(2), nullptr);
  ASSERT_NE(b.FindLine(3), nullptr);
  EXPECT_NEAR(b.FindLine(3)->x, 550, 0.006);
  EXPECT_NEAR(b.FindLine(3)->y, 410, 10);
  EXPECT_NEAR(w->ws.CurvePeaksList[0].FindLine(2)->y, 210, 10);
  // The peak colour is the series colour with the alpha byte masked off.
  EXPECT_EQ(b.color, chart().Series(1).Color().rgb() & 0xFFFFFFu);
}

TEST_F(PeakSearch, LabelsShowTheWholeIntensityAtPeaksOnly) {
  Start("450\r\n");
  // Only 450 is a line: 122.5 there shows as 122, and 123.5 at 460, outside the window, gets no
  // label.
  Open(Spectrum("a.txt", {{449.99, 10}, {450, 122.5}, {450.01, 10}, {460, 123.5}}));
  w->N14Click();
  const ChartSeries& s = chart().Series(0);
  EXPECT_EQ(w->OnGetMarkText(s, 1), "122");
  EXPECT_EQ(w->OnGetMarkText(s, 0), "");
  EXPECT_EQ(w->OnGetMarkText(s, 3), "");
}

TEST_F(PeakSearch, BadLineValueStopsTheSearchWithTheConversionError) {
  Start("450\r\n\r\n500\r\n");  // the blank line reads as 0, so make row 2 really empty:
  w->ValueListSpectr->SetValue(2, "");
  Open(PeakSpectrum("a.txt", {{450, 100}}));
  try {
    w->N14Click();
    FAIL();
  } catch (const EConvertError& e) {
    // The message quotes the empty row text.
    EXPECT_STREQ(e.what(), "'' is not a valid floating point value");
  }
  // The failed search leaves no peak records.
  EXPECT_TRUE(w->ws.PeakIndexList.empty());
  // A range beyond the rows left after a deletion fails the same way, reading nothing.
  w->ValueListSpectr->SetValue(2, "500");
  w->ValueListSpectr->DeleteRow(3);
  // A RangeLast past the remaining rows makes the search throw; set back to 2 it succeeds.
  w->ws.RangeLast = 5;
  EXPECT_THROW(w->N14Click(), EConvertError);
  w->ws.RangeLast = 2;
  EXPECT_NO_THROW(w->N14Click());
}

TEST_F(PeakSearch, ToleranceDialog) {
  Start();
  struct {
    std::optional<std::string> answer;
    const char* message;
    double tolerance;
    const char* panel;
  } cases[] = {
      {"0.5", "Успешно изменено", 0.5, "Погрешность: 0.5"},
      {std::nullopt, "Ввод отменен", 0.5, "Погрешность: 0.5"},
      // A text that is not a number is not applied, and no success is claimed.
      {"abc", "Ввод отменен", 0.5, "Погрешность: 0.5"},
      {"", "Ввод отменен", 0.5, "Погрешность: 0.5"},
      {"0,3", "Ввод отменен", 0.5, "Погрешность: 0.5"},
      {"0", "Успешно изменено", 0.0, "Погрешность: 0"},
      {"-1.25", "Успешно изменено", -1.25, "Погрешность: -1.25"},
  };
  // The cases run in order on one window, so a rejected answer expects the tolerance the previous
  // case left: cancel, non-numbers, an empty text and a comma all keep 0.5, while 0 and -1.25 are
  // applied.
  for (const auto& c : cases) {
    prompts.inputs.push_back(c.answer);
    w->N15Click();
    EXPECT_EQ(prompts.LastMessage(), c.message);
    EXPECT_DOUBLE_EQ(w->ws.PeakTolerance, c.tolerance);
    EXPECT_EQ(w->StatusMain->PanelText(0), c.panel);
  }
  // The first prompt's caption, question and default 0.075 come joined by bars.
  EXPECT_EQ(prompts.inputCaptions[0], "Погрешность определения пика|Введите используемую погрешность|0.075");
}

class LabelDrag : public MainWindowTest {
 protected:
  void SetUp() override {
    Start("450\r\n");
    // A real size and a shown window give the chart its pixel geometry, and RepaintNow draws the
    // labels that MarkAt then finds.
    w->resize(959, 752);
    w->show();
    Open(PeakSpectrum("a.txt", {{450, 1000}}, 449, 451, 0.01));
    w->N14Click();
    chart().RepaintNow();
    const ChartSeries& s = chart().Series(0);
    peak = w->ws.PeakIndexList[0].Indices[0];
    // The label stands above its point; find a pixel inside it.
    const int px = static_cast<int>(chart().XValueToPixel(s.X(peak)));
    // Walks up from the peak's pixel until MarkAt reports the peak; label stays at (-1, -1) if
    // none is hit, which the drag tests check first.
    for (int py = static_cast<int>(chart().YValueToPixel(s.Y(peak))); py > 0 && label.y() < 0; --py)
      if (chart().MarkAt(0, QPoint(px, py)) == peak) label = QPoint(px, py);
  }
  int peak = -1;
  QPoint label{-1, -1};
};

TEST_F(LabelDrag, MovesThePeakAlongThePointsAndRebuildsOnRelease) {
  ASSERT_GE(label.y(), 0) << "no label drawn";
  w->ChartOutMouseDown(Qt::LeftButton, label);
  EXPECT_TRUE(w->ws.MarkMoving);
  EXPECT_EQ(w->ws.MovingPoint, peak);
  EXPECT_EQ(w->StatusMain->PanelText(2), "mark moving");
  const ChartSeries& s = chart().Series(0);
  // Move right to 450.034 nm: the first point at or right of it.
  const int to = static_cast<int>(std::ceil(chart().XValueToPixel(450.034)));
  w->ChartOutMouseMove(QPoint(to, label.y()));
  const double xm = chart().XPixelToValue(to);
  const int k = w->ws.MovingPoint;
  EXPECT_GE(s.X(k), xm);
  EXPECT_LT(s.X(k - 1), xm);
  EXPECT_EQ(w->ws.PeakIndexList[0].Indices[0], k);
  // During the move only the index record follows; the peak list waits for release.
  EXPECT_NE(w->ws.CurvePeaksList[0].points[0].x, s.X(k));  // not yet rebuilt
  w->ChartOutMouseUp(Qt::LeftButton, QPoint(to, label.y()));
  EXPECT_FALSE(w->ws.MarkMoving);
  EXPECT_EQ(w->ws.MovingSeries, -1);
  EXPECT_EQ(w->StatusMain->PanelText(2), "");
  EXPECT_DOUBLE_EQ(w->ws.CurvePeaksList[0].points[0].x, s.X(k));
  EXPECT_EQ(w->ws.CurvePeaksList[0].points[0].line, 1);
}

TEST_F(LabelDrag, StopsAtTheEndsOfTheSeries) {
  ASSERT_GE(label.y(), 0);
  const ChartSeries& s = chart().Series(0);
  w->ChartOutMouseDown(Qt::LeftButton, label);
  // A move 500 pixels past either edge stops at the last index or at index 0.
  w->ChartOutMouseMove(QPoint(chart().PlotRect().right() + 500, label.y()));
  EXPECT_EQ(w->ws.MovingPoint, s.Count() - 1);
  w->ChartOutMouseMove(QPoint(-500, label.y()));
  EXPECT_EQ(w->ws.MovingPoint, 0);
  // Leaving the chart ends the drag and rebuilds the peak list, as release does.
  w->ChartOutMouseLeave();
  EXPECT_DOUBLE_EQ(w->ws.CurvePeaksList[0].points[0].x, s.X(0));
}

TEST_F(LabelDrag, PressAwayFromALabelMovesNothing) {
  // Two pixels inside the plot's bottom-left corner there is no label.
  w->ChartOutMouseDown(Qt::LeftButton,
                       QPoint(chart().PlotRect().left() + 2, chart().PlotRect().bottom() - 2));
  EXPECT_FALSE(w->ws.MarkMoving);
  w->ChartOutMouseMove(QPoint(100, 100));
  EXPECT_EQ(w->ws.PeakIndexList[0].Indices[0], peak);
}

// The label of a series moves that series' own peak, found by its tag, also when the peak
// records stand in another order than the series.
TEST_F(PeakSearch, ADraggedLabelMovesThePeakOfItsOwnSeries) {
  Start("450\r\n");
  w->resize(959, 752);
  w->show();
  Open(PeakSpectrum("a.txt", {{450, 1000}}, 449, 451, 0.01));
  Add(PeakSpectrum("b.txt", {{450, 300}}, 449, 451, 0.01));
  w->N14Click();
  const int peakA = w->ws.PeakIndexList[0].Indices[0], peakB = w->ws.PeakIndexList[1].Indices[0];
  // Reversing the records puts b first, so record order no longer matches series order.
  PeakIndexTable reversed;
  reversed.push_back(w->ws.PeakIndexList[1]);
  reversed.push_back(w->ws.PeakIndexList[0]);
  w->ws.PeakIndexList = reversed;
  chart().RepaintNow();
  const ChartSeries& b = chart().Series(1);
  QPoint label(-1, -1);
  const int px = static_cast<int>(chart().XValueToPixel(b.X(peakB)));
  for (int py = static_cast<int>(chart().YValueToPixel(b.Y(peakB))); py > 0 && label.y() < 0; --py)
    if (chart().MarkAt(1, QPoint(px, py)) == peakB) label = QPoint(px, py);
  ASSERT_GE(label.y(), 0) << "no label of b drawn";
  w->ChartOutMouseDown(Qt::LeftButton, label);
  // Series 1 is b, so its label starts the drag of b.
  ASSERT_EQ(w->ws.MovingSeries, 1);
  w->ChartOutMouseMove(QPoint(static_cast<int>(std::ceil(chart().XValueToPixel(450.5))), label.y()));
  w->ChartOutMouseUp(Qt::LeftButton, label);
  // Records are found by series tag: a's peak is unchanged, and b's has moved to 450.5 or just
  // past, allowing for pixel rounding.
  EXPECT_EQ(w->ws.PeakIndexList.Find(chart().Series(0).Tag())->Indices[0], peakA);
  const int moved = w->ws.PeakIndexList.Find(b.Tag())->Indices[0];
  EXPECT_GE(b.X(moved), 450.49);
  // The peak list follows the records' order: b first.
  ASSERT_EQ(w->ws.CurvePeaksList.size(), 2u);
  EXPECT_EQ(w->ws.CurvePeaksList[0].Title, "b.txt");
  EXPECT_DOUBLE_EQ(w->ws.CurvePeaksList[0].points[0].x, b.X(moved));
  EXPECT_DOUBLE_EQ(w->ws.CurvePeaksList[1].points[0].x, chart().Series(0).X(peakA));
}

}  // namespace
}  // namespace varnel::test
