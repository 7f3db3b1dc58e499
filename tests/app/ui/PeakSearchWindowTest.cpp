/*
 * These tests drive the main window's peak search (N14Click) through the shared fixture. A line
 * list goes to Start and spectra are opened or added. The search then fills ws.PeakIndexList with
 * the sample index of each peak per series, and ws.CurvePeaksList with each peak's x, y and line
 * number. The tests also cover the tolerance dialog (N15Click) and dragging a peak label with the
 * mouse. During a drag only the index moves; the peak list is rebuilt after the button is released
 * or the mouse leaves. Prompts are scripted: queued answers are taken in order, and every shown
 * message is recorded.
 */
#include <cmath>
#include <filesystem>
#include <limits>
#include <random>

#include "MainWindowFixture.h"
#include "app/ui/LineTable.h"
#include "app/PeakSearch.h"
#include "platform/StatusBar.h"
#include "support/SpectrsWriter.h"
#include "text/Errors.h"

namespace varnel::test {
namespace {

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
  // Nine word attributes plus a text title. The expected warning names the spectrum as «damaged
  // Дата:».
  for (int i = 1; i <= 9; ++i) c.Attributes.push_back(test::SpectrsRecord::Word("a" + std::to_string(i), 1));
  c.Attributes.push_back(test::SpectrsRecord::Text("Название", "damaged"));
  c.X = xs;
  c.Y = {ys};
  f.Curves.push_back(c);
  // Clears the messages left by the earlier Open, so the count below sees only what the search
  // shows.
  prompts.messages.clear();
  Add(test::WriteSpectrs(dir, "d.spectrs", f), 2);
  ASSERT_EQ(chart().SeriesCount(), 2);
  w->N14Click();
  // A single warning lists every affected spectrum and line. The search itself still completes.
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Warning);
  EXPECT_EQ(prompts.messages[0].text,
            "В окнах пиков есть отсчёты, не являющиеся числами (NaN или бесконечность). Поиск пиков прошёл "
            "мимо них, но пик этих линий может оказаться не тем, что в спектре:\nспектр «damaged  Дата:»: "
            "линия 2");
  // The damaged spectrum keeps all three peaks, and each of them is finite.
  ASSERT_EQ(w->ws.CurvePeaksList.size(), 2u);
  const CurvePeaks& d = w->ws.CurvePeaksList[1];
  EXPECT_EQ(d.points.size(), 3u);
  for (const PeakPos& p : d.points) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << p.line;
  // The peak files take them without an arithmetic error.
  prompts.files.push_back(ScriptedPrompts::FileAnswer{dir.File("Peaks.txt")});
  w->N4Click();
  // The count stays at one: writing Peaks.txt adds no error on top of the warning.
  EXPECT_EQ(prompts.messages.size(), 1u) << prompts.LastMessage();
  EXPECT_TRUE(std::filesystem::exists(dir.File("Peaks.txt")));
}

TEST_F(PeakSearch, APeakKeepsItsLineWhenAnEarlierLineHasNone) {
  Start("450\r\n500\r\n550\r\n");
  Open(PeakSpectrum("a.txt", {{450, 100}, {500, 200}, {550, 300}}));
  // The second spectrum has no points around 500 nm at all.
  std::vector<std::pair<double, double>> pts;
  // Points every 0.01 nm from 440 to 560, with a gap of 2 nm around 500. The base is 10, with a
  // triangle of height 400 within 0.05 nm of 550, so the top is about 410.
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
  // The tolerance allows for x being accumulated by repeated += 0.01, which drifts slightly away
  // from exact values.
  EXPECT_NEAR(b.FindLine(3)->x, 550, 0.006);
  EXPECT_NEAR(b.FindLine(3)->y, 410, 10);
  EXPECT_NEAR(w->ws.CurvePeaksList[0].FindLine(2)->y, 210, 10);
  // The peak's colour is the series colour with everything above the low 24 bits masked off.
  EXPECT_EQ(b.color, chart().Series(1).Color().rgb() & 0xFFFFFFu);
}

TEST_F(PeakSearch, LabelsShowTheWholeIntensityAtPeaksOnly) {
  Start("450\r\n");
  // The point at 460 is higher than the peak but is not on any listed line, so it gets no label.
  Open(Spectrum("a.txt", {{449.99, 10}, {450, 122.5}, {450.01, 10}, {460, 123.5}}));
  w->N14Click();
  const ChartSeries& s = chart().Series(0);
  // The label shows 122.5 without its fraction.
  EXPECT_EQ(w->OnGetMarkText(s, 1), "122");
  EXPECT_EQ(w->OnGetMarkText(s, 0), "");
  EXPECT_EQ(w->OnGetMarkText(s, 3), "");
}

TEST_F(PeakSearch, BadLineValueStopsTheSearchWithTheConversionError) {
  Start("450\r\n\r\n500\r\n");  // the blank line reads as 0, so make row 2 really empty:
  // A blank line in Start's text would read as 0, so the cell is emptied directly.
  w->ValueListSpectr->SetValue(2, "");
  Open(PeakSpectrum("a.txt", {{450, 100}}));
  try {
    w->N14Click();
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'' is not a valid floating point value");
  }
  // The failed search leaves no partial index list behind.
  EXPECT_TRUE(w->ws.PeakIndexList.empty());
  // A range beyond the rows left after a deletion fails the same way, reading nothing.
  w->ValueListSpectr->SetValue(2, "500");
  w->ValueListSpectr->DeleteRow(3);
  // A RangeLast past the rows that remain after DeleteRow(3) throws the same conversion error,
  // while 2 stays in range.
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
  for (const auto& c : cases) {
    prompts.inputs.push_back(c.answer);
    w->N15Click();
    EXPECT_EQ(prompts.LastMessage(), c.message);
    EXPECT_DOUBLE_EQ(w->ws.PeakTolerance, c.tolerance);
    EXPECT_EQ(w->StatusMain->PanelText(0), c.panel);
  }
  // The first input caption joins title, prompt and the offered value with '|'. The offered value
  // is 0.075, shown before any change.
  EXPECT_EQ(prompts.inputCaptions[0], "Погрешность определения пика|Введите используемую погрешность|0.075");
}

// Before each drag test: one peak at 450 is found on a shown, sized window and painted. The
// fixture then finds a pixel of its label. label stays at (-1, -1) if no label is hit, and the
// tests assert on that.
class LabelDrag : public MainWindowTest {
 protected:
  void SetUp() override {
    Start("450\r\n");
    w->resize(959, 752);
    w->show();
    Open(PeakSpectrum("a.txt", {{450, 1000}}, 449, 451, 0.01));
    w->N14Click();
    chart().RepaintNow();
    const ChartSeries& s = chart().Series(0);
    // The sample index of the only peak of the only series.
    peak = w->ws.PeakIndexList[0].Indices[0];
    // The label stands above its point; find a pixel inside it.
    const int px = static_cast<int>(chart().XValueToPixel(s.X(peak)));
    // Scans upward from the peak's own pixel until MarkAt reports the peak's index or the top of
    // the chart is reached.
    for (int py = static_cast<int>(chart().YValueToPixel(s.Y(peak))); py > 0 && label.y() < 0; --py)
      if (chart().MarkAt(0, QPoint(px, py)) == peak) label = QPoint(px, py);
  }
  int peak = -1;
  QPoint label{-1, -1};
};

TEST_F(LabelDrag, MovesThePeakAlongThePointsAndRebuildsOnRelease) {
  ASSERT_GE(label.y(), 0) << "no label drawn";
  w->ChartOutMouseDown(Qt::LeftButton, label);
  EXPECT_TRUE(w->state.MarkMoving);
  EXPECT_EQ(w->state.MovingPoint, peak);
  EXPECT_EQ(w->StatusMain->PanelText(2), "mark moving");
  const ChartSeries& s = chart().Series(0);
  // Move right to 450.034 nm: the first point at or right of it.
  const int to = static_cast<int>(std::ceil(chart().XValueToPixel(450.034)));
  w->ChartOutMouseMove(QPoint(to, label.y()));
  const double xm = chart().XPixelToValue(to);
  const int k = w->state.MovingPoint;
  // The dragged mark snaps to the first sample at or right of the pointer: X(k-1) < xm <= X(k).
  EXPECT_GE(s.X(k), xm);
  EXPECT_LT(s.X(k - 1), xm);
  EXPECT_EQ(w->ws.PeakIndexList[0].Indices[0], k);
  // The peak record still holds its pre-drag x until the release.
  EXPECT_NE(w->ws.CurvePeaksList[0].points[0].x, s.X(k));  // not yet rebuilt
  w->ChartOutMouseUp(Qt::LeftButton, QPoint(to, label.y()));
  EXPECT_FALSE(w->state.MarkMoving);
  // -1 marks that no series is being dragged.
  EXPECT_EQ(w->state.MovingSeries, -1);
  EXPECT_EQ(w->StatusMain->PanelText(2), "");
  EXPECT_DOUBLE_EQ(w->ws.CurvePeaksList[0].points[0].x, s.X(k));
  // Moving the peak keeps its line number.
  EXPECT_EQ(w->ws.CurvePeaksList[0].points[0].line, 1);
}

TEST_F(LabelDrag, StopsAtTheEndsOfTheSeries) {
  ASSERT_GE(label.y(), 0);
  const ChartSeries& s = chart().Series(0);
  w->ChartOutMouseDown(Qt::LeftButton, label);
  // Far past either end, MovingPoint clamps to the last and then the first sample.
  w->ChartOutMouseMove(QPoint(chart().PlotRect().right() + 500, label.y()));
  EXPECT_EQ(w->state.MovingPoint, s.Count() - 1);
  w->ChartOutMouseMove(QPoint(-500, label.y()));
  EXPECT_EQ(w->state.MovingPoint, 0);
  // Leaving the chart ends the drag and rebuilds the peak record at the clamped sample.
  w->ChartOutMouseLeave();
  EXPECT_DOUBLE_EQ(w->ws.CurvePeaksList[0].points[0].x, s.X(0));
}

TEST_F(LabelDrag, PressAwayFromALabelMovesNothing) {
  w->ChartOutMouseDown(Qt::LeftButton,
                       QPoint(chart().PlotRect().left() + 2, chart().PlotRect().bottom() - 2));
  EXPECT_FALSE(w->state.MarkMoving);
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
  // Swaps the two index records, so that record order no longer matches series order.
  PeakIndexTable reversed;
  reversed.push_back(w->ws.PeakIndexList[1]);
  reversed.push_back(w->ws.PeakIndexList[0]);
  w->ws.PeakIndexList = reversed;
  chart().RepaintNow();
  const ChartSeries& b = chart().Series(1);
  QPoint label(-1, -1);
  const int px = static_cast<int>(chart().XValueToPixel(b.X(peakB)));
  // The same upward scan as in the fixture, but against series 1, b's series.
  for (int py = static_cast<int>(chart().YValueToPixel(b.Y(peakB))); py > 0 && label.y() < 0; --py)
    if (chart().MarkAt(1, QPoint(px, py)) == peakB) label = QPoint(px, py);
  ASSERT_GE(label.y(), 0) << "no label of b drawn";
  w->ChartOutMouseDown(Qt::LeftButton, label);
  // The drag belongs to series 1, not to the record at index 1, which is now a's.
  ASSERT_EQ(w->state.MovingSeries, 1);
  w->ChartOutMouseMove(QPoint(static_cast<int>(std::ceil(chart().XValueToPixel(450.5))), label.y()));
  w->ChartOutMouseUp(Qt::LeftButton, label);
  // a's record, looked up by its series tag, keeps its original index.
  EXPECT_EQ(w->ws.PeakIndexList.Find(chart().Series(0).Tag())->Indices[0], peakA);
  const int moved = w->ws.PeakIndexList.Find(b.Tag())->Indices[0];
  // The pointer moved to about 450.5 nm. The bound is loose because samples are 0.01 apart.
  EXPECT_GE(b.X(moved), 450.49);
  // The peak list follows the records' order: b first.
  ASSERT_EQ(w->ws.CurvePeaksList.size(), 2u);
  EXPECT_EQ(w->ws.CurvePeaksList[0].Title, "b.txt");
  EXPECT_DOUBLE_EQ(w->ws.CurvePeaksList[0].points[0].x, b.X(moved));
  EXPECT_DOUBLE_EQ(w->ws.CurvePeaksList[1].points[0].x, chart().Series(0).X(peakA));
}

}  // namespace
}  // namespace varnel::test
