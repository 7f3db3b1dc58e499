/*
 * Drives the main window through its handlers in a fresh temporary folder, with scripted prompts
 * answering every dialog. The tests cover the start-up state read from TableValues.txt, loading
 * text spectra and reporting bad ones, and the two reset commands with what each keeps. They also
 * cover the axes after the chart is emptied, removing a spectrum by right click, closing, which
 * writes the line table back, and the rules for spectrum colours. Each test calls Start first, so
 * each window sees only the files that test wrote.
 */
#include <qcustomplot.h>
#include <QApplication>
#include <QMenuBar>
#include <QMouseEvent>

#include "MainWindowFixture.h"
#include "app/ui/LineTable.h"
#include "app/ui/SpectrumColors.h"
#include "curves/ui/CalcCurve.h"
#include "curves/ui/Settings.h"
#include "iv/ui/VAH_tool.h"
#include "platform/ErrorGuard.h"
#include "platform/StatusBar.h"
#include "platform/StringGrid.h"
#include "text/NumberText.h"

namespace varnel::test {
namespace {

using MainWindow = MainWindowTest;

TEST_F(MainWindow, StartsWithTheLineTableAndAnEmptyWorkspace) {
  // Five lines in the table, so the range covers rows 1 to 5 and ComboN gets five entries.
  Start("656.28\r\n486.13\r\n434.05\r\n400\r\n410.17\r\n");
  EXPECT_EQ(w->windowTitle().toStdString(), "Установка \"Тарвен\". Обработчик спектров");
  EXPECT_EQ(w->ValueListSpectr->RowCountN(), 5);
  EXPECT_EQ(w->ws.RangeFirst, 1);
  EXPECT_EQ(w->ws.RangeLast, 5);
  EXPECT_DOUBLE_EQ(w->ws.PeakTolerance, 0.075);
  EXPECT_FLOAT_EQ(w->ws.FirstK, 1.5f);
  EXPECT_EQ(w->StatusMain->PanelText(0), "Погрешность: 0.075");
  EXPECT_EQ(w->StatusMain->PanelText(1), "Спектров загружено: 0");
  EXPECT_EQ(w->StatusMain->PanelText(2), "");
  EXPECT_EQ(w->SGStats->Cell(0, 0), " N линии");
  EXPECT_EQ(w->SGStats->RowCount(), 2);
  EXPECT_EQ(w->SGStats->ColCount(), 5);
  EXPECT_EQ(w->ComboN->count(), 5);
  EXPECT_TRUE(w->ComboN->isHidden());
  // With the separator '.', the tolerance above shows as "0.075".
  EXPECT_EQ(DecimalSeparator(), '.');
  // Every other window exists and starts hidden.
  EXPECT_FALSE(windows->FrmCurves->isVisible());
  EXPECT_FALSE(windows->FrmSettings->isVisible());
  EXPECT_FALSE(windows->FrmVAH->isVisible());
  EXPECT_EQ(w->ChartOut->Title(), "Спектры");
  EXPECT_EQ(w->ChartOut->BottomAxisTitle(), "Дл.волны, нм");
}

TEST_F(MainWindow, WithoutLineTableTheToleranceUsesTheLocaleSeparator) {
  // The separator is switched to ',' for this test only. With no line table there is one blank
  // row, and the range shrinks to 1..1.
  DecimalSeparatorScope comma(',');
  Start();
  EXPECT_EQ(w->ValueListSpectr->RowCountN(), 1);
  EXPECT_EQ(w->ws.RangeFirst, 1);
  EXPECT_EQ(w->ws.RangeLast, 1);
  EXPECT_EQ(w->StatusMain->PanelText(0), "Погрешность: 0,075");
}

TEST_F(MainWindow, UnreadableLineTableIsReportedAndTheRestOfTheStartRuns) {
  Start("656.28\r\n486,13\r\n434.05\r\n");
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text, "Invalid numeric input");
  EXPECT_EQ(prompts.messages[0].detail, "Файл: TableValues.txt\nСтрока: 2");
  EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Error);
  EXPECT_EQ(w->ValueListSpectr->RowCountN(), 1);
  EXPECT_EQ(w->ValueListSpectr->Value(1), "656.28");
  EXPECT_EQ(w->StatusMain->PanelText(1), "Спектров загружено: 0");
  EXPECT_EQ(w->SGStats->Cell(0, 0), " N линии");
  EXPECT_EQ(w->ws.NextSeriesTag, 0);
  // Closing keeps the unreadable file aside before writing the table.
  w->FormClose();
  // The backup keeps the unreadable bytes exactly, and the new table holds only the row that was
  // read.
  EXPECT_EQ(TempDir::Read(dir.File("TableValues.txt.bak")), "656.28\r\n486,13\r\n434.05\r\n");
  EXPECT_EQ(TempDir::Read(dir.File("TableValues.txt")), "656.28\r\n");
}

TEST_F(MainWindow, OpenLoadsATextSpectrumSortedByWavelength) {
  Start("500\r\n");
  const std::string a = dir.Write("a.txt", "500 10\r\n400 20\r\n600 5\r\n");
  Open(a);
  ASSERT_EQ(chart().SeriesCount(), 1);
  const ChartSeries& s = chart().Series(0);
  EXPECT_EQ(s.Title(), "a.txt");
  EXPECT_EQ(s.Tag(), 0);
  // The x values come out sorted, and each y moves with its x: 400 keeps 20 and 600 keeps 5.
  EXPECT_EQ(std::vector<double>(s.Xs().begin(), s.Xs().end()), (std::vector<double>{400, 500, 600}));
  EXPECT_EQ(std::vector<double>(s.Ys().begin(), s.Ys().end()), (std::vector<double>{20, 10, 5}));
  EXPECT_TRUE(s.MarksVisible());
  EXPECT_EQ(s.MarksFontSize(), 8);
  EXPECT_EQ(w->StatusMain->PanelText(1), "Спектров загружено: 1");
}

TEST_F(MainWindow, TheLastPointIsKeptWithoutALineEnd) {
  Start();
  // The last pair has no CR LF after it and still counts as a point.
  Open(dir.Write("a.txt", "500 10\r\n400 20\r\n600 5"));
  ASSERT_EQ(chart().SeriesCount(), 1);
  EXPECT_EQ(chart().Series(0).Count(), 3);
  EXPECT_DOUBLE_EQ(chart().Series(0).X(0), 400);
}

TEST_F(MainWindow, OpenReplacesAndAddKeeps) {
  Start();
  const std::string a = Spectrum("a.txt", {{1, 1}, {2, 2}});
  const std::string b = Spectrum("b.txt", {{1, 3}, {2, 4}});
  Open(a);
  Add(b);
  ASSERT_EQ(chart().SeriesCount(), 2);
  EXPECT_EQ(chart().Series(1).Title(), "b.txt");
  // Add gives the next tag, 1, while Open below starts the tags at 0 again.
  EXPECT_EQ(chart().Series(1).Tag(), 1);
  EXPECT_EQ(w->StatusMain->PanelText(1), "Спектров загружено: 2");
  Open(b);
  ASSERT_EQ(chart().SeriesCount(), 1);
  EXPECT_EQ(chart().Series(0).Title(), "b.txt");
  EXPECT_EQ(chart().Series(0).Tag(), 0);  // the reset started the tags again
  EXPECT_EQ(prompts.fileDialogs.back().title, "Выберите файл спектра");
  // The filter is written as description|pattern pairs: index 1 is text files and index 2 is
  // .spectrs containers.
  EXPECT_EQ(prompts.fileDialogs.back().filter,
            "Текстовые файлы (*.txt)|*.txt|Файлы спектра (*.spectrs)|*.spectrs");
}

TEST_F(MainWindow, CancelledDialogChangesNothing) {
  Start();
  Open(Spectrum("a.txt", {{1, 1}, {2, 2}}));
  prompts.files.push_back(std::nullopt);
  w->N3Click();
  EXPECT_EQ(prompts.LastMessage(), "Файл не выбран!");
  EXPECT_EQ(chart().SeriesCount(), 1);  // "Открыть" did not reset
  prompts.files.push_back(std::nullopt);
  w->N11Click();
  // Two messages show that a cancelled "Добавить" also says no file was chosen.
  EXPECT_EQ(prompts.messages.size(), 2u);
  EXPECT_EQ(chart().SeriesCount(), 1);
}

TEST_F(MainWindow, BadSpectrumFileAddsNothingAndReportsTheError) {
  Start();
  Open(Spectrum("good.txt", {{1, 1}, {2, 2}}));
  // The message keeps its text; its detail names the file and the line of the bad token.
  const struct {
    std::string text;
    int line;
  } badFiles[] = {{"1,5 2\r\n", 1},
                  {"1 2\r\nabc 4\r\n", 2},
                  {"500 1\n501 2\n502 3\r\n503 4\r\n\r\n504 x5\r\n", 6},
                  {"\x7f\x45\x4c\x46\x02\x01", 1},
                  {std::string("1 2\r\n3 4\0\0\0", 11), 2}};
  for (const auto& c : badFiles) {
    const std::string bad = dir.Write("bad.txt", c.text);
    prompts.files.push_back(ScriptedPrompts::FileAnswer{bad, 1});
    ErrorGuard([&] { w->N11Click(); });
    EXPECT_EQ(prompts.LastMessage(), "Invalid numeric input") << c.text;
    EXPECT_EQ(prompts.LastDetail(), "Файл: " + bad + "\nСтрока: " + std::to_string(c.line)) << c.text;
    EXPECT_EQ(chart().SeriesCount(), 1) << c.text;
  }
  // A missing file (a typed name) adds nothing and says nothing.
  const size_t shown = prompts.messages.size();
  Add(dir.File("missing.txt"));
  EXPECT_EQ(prompts.messages.size(), shown);
  EXPECT_EQ(w->StatusMain->PanelText(1), "Спектров загружено: 1");
}

TEST_F(MainWindow, ResetCommands) {
  Start("1\r\n2\r\n3\r\n");
  Open(Spectrum("a.txt", {{1, 1}, {2, 2}}));
  // Every part of the state is changed, so each command shows which parts it resets.
  w->ws.RangeFirst = 2;
  w->ws.CurvePeaksList.push_back({});
  w->ws.PeakIndexList.push_back({});
  w->ws.StatColumnCount = 2;
  w->SGStats->SetRowCount(4);
  w->SGStats->SetCell(0, 1, "3");

  w->N12Click();  // Очистить
  EXPECT_EQ(chart().SeriesCount(), 0);
  EXPECT_EQ(w->ws.NextSeriesTag, 0);
  EXPECT_EQ(w->ws.StatColumnCount, 0);
  EXPECT_TRUE(w->ws.PeakIndexList.empty());
  EXPECT_EQ(w->ws.CurvePeaksList.size(), 1u);  // kept by Очистить
  EXPECT_EQ(w->ws.RangeFirst, 2);
  // Очистить empties the chart, the tags, the statistics column count and the peak index list. It
  // keeps the curve peaks, the range and the statistics cells.
  EXPECT_EQ(w->SGStats->Cell(0, 1), "3");

  for (int i = 0; i < 2; ++i) {  // Сбросить всё, twice gives the same state
    w->N24Click();
    EXPECT_TRUE(w->ws.CurvePeaksList.empty());
    // Сбросить всё sets the range back to the whole three-row table and the statistics grid back
    // to its 2×5 header.
    EXPECT_EQ(w->ws.RangeFirst, 1);
    EXPECT_EQ(w->ws.RangeLast, 3);
    EXPECT_EQ(w->SGStats->RowCount(), 2);
    EXPECT_EQ(w->SGStats->ColCount(), 5);
    EXPECT_EQ(w->SGStats->Cell(0, 0), " N линии");
    EXPECT_EQ(w->SGStats->Cell(0, 1), "");
    EXPECT_EQ(w->StatusMain->PanelText(1), "Спектров загружено: 0");
  }
}

TEST_F(MainWindow, AnEmptiedChartReturnsToItsInitialAxes) {
  Start("1\r\n");
  const QCPRange initialX = chart().Plot()->xAxis->range(), initialY = chart().Plot()->yAxis->range();
  using Empty = void (TFrmMAIN::*)();
  // Pointers to member functions run the same check for both emptying commands in turn.
  for (Empty empty : {&TFrmMAIN::N24Click, &TFrmMAIN::N12Click}) {
    Open(Spectrum("a.txt", {{400, 10}, {500, 2000}, {600, 30}}));
    chart().RepaintNow();
    // Confirms the axes really followed the data before the chart is emptied.
    ASSERT_GT(chart().Plot()->xAxis->range().upper, 500);
    (w->*empty)();  // Сбросить всё, Очистить
    chart().RepaintNow();
    EXPECT_EQ(chart().Plot()->xAxis->range(), initialX);
    EXPECT_EQ(chart().Plot()->yAxis->range(), initialY);
  }
  // The initial x range of the empty chart is 0..1.
  EXPECT_EQ(initialX, QCPRange(0, 1));
  // A zoom goes with the data it looked at: the next spectrum is shown whole.
  Open(Spectrum("a.txt", {{400, 10}, {500, 2000}, {600, 30}}));
  w->show();
  chart().RepaintNow();
  // Pressing at (100, 100) and releasing at (200, 200) drags a zoom rectangle over the first
  // spectrum.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, 100), QPointF(), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(200, 200), QPointF(), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(chart().Plot(), &press);
  QApplication::sendEvent(chart().Plot(), &release);  // a zoom by a dragged rectangle
  w->N24Click();
  Open(Spectrum("b.txt", {{300, 1}, {700, 5}}));
  chart().RepaintNow();
  // After the reset, the new spectrum spanning 300 to 700 nm is shown whole, not through the old
  // zoom.
  EXPECT_LE(chart().Plot()->xAxis->range().lower, 300);
  EXPECT_GE(chart().Plot()->xAxis->range().upper, 700);
}

TEST_F(MainWindow, RightClickOnASpectrumRemovesItAndItsPeaks) {
  Start("450\r\n");
  w->resize(959, 752);
  w->show();
  Open(PeakSpectrum("a.txt", {{450, 100}}));
  Add(PeakSpectrum("b.txt", {{450, 300}}));
  w->N14Click();
  ASSERT_EQ(w->ws.PeakIndexList.size(), 2u);
  chart().RepaintNow();
  // Click right on the second spectrum's flat part, away from the peak.
  const ChartSeries& b = chart().Series(1);
  // PeakSpectrum starts at 400 nm in 0.01 nm steps, so index 2000 is about 420 nm. That is 30 nm
  // from the peak at 450, where both spectra lie flat at 10.
  const int k = 2000;
  const QPoint pos(static_cast<int>(chart().XValueToPixel(b.X(k))),
                   static_cast<int>(chart().YValueToPixel(b.Y(k))));
  // The global position is derived from the plot widget so the event carries consistent local and
  // global points.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(pos), QPointF(chart().Plot()->mapToGlobal(pos)),
                    Qt::RightButton, Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(chart().Plot(), &press);
  // Both lie on the same flat baseline; the topmost (last) series is hit.
  ASSERT_EQ(chart().SeriesCount(), 1);
  EXPECT_EQ(chart().Series(0).Title(), "a.txt");
  ASSERT_EQ(w->ws.PeakIndexList.size(), 1u);
  // The peak record left over belongs to tag 0, the spectrum that was kept.
  EXPECT_EQ(w->ws.PeakIndexList[0].SeriesTag, 0);
  EXPECT_EQ(w->ws.CurvePeaksList.size(), 2u);  // untouched until the next rebuild
  EXPECT_EQ(w->StatusMain->PanelText(1), "Спектров загружено: 1");
  // A left click removes nothing.
  w->ChartOutClickSeries(0, 0, Qt::LeftButton);
  EXPECT_EQ(chart().SeriesCount(), 1);
}

TEST_F(MainWindow, OpenDialogTypeChangeAcceptsOnlyTheTwoTypes) {
  Start();
  // Filter indices 1 and 2 are the two file types in the open dialog's filter.
  EXPECT_NO_THROW(w->OpenFileDialogTypeChange(1));
  EXPECT_NO_THROW(w->OpenFileDialogTypeChange(2));
  try {
    w->OpenFileDialogTypeChange(3);
    FAIL();
  } catch (const std::exception& e) {
    // Any other index throws an exception whose message is "Assertion failure".
    EXPECT_STREQ(e.what(), "Assertion failure");
  }
}

TEST_F(MainWindow, CloseWritesTheLineTableAndEmptiesTheCharts) {
  // The text after 656.280 is dropped, the number reads back as "656.28", and the empty line makes
  // no row, leaving two rows.
  Start("656.280 and more text\r\n\r\n486.13\r\n");
  EXPECT_EQ(w->ValueListSpectr->Value(1), "656.28");
  EXPECT_EQ(w->ValueListSpectr->RowCountN(), 2);
  Open(Spectrum("a.txt", {{1, 1}, {2, 2}}));
  windows->FrmCurves->ChartCurves->AddSeries(SeriesKind::Line, "c");
  w->FormClose();
  EXPECT_EQ(TempDir::Read(dir.File("TableValues.txt")), "656.28\r\n486.13\r\n");
  EXPECT_EQ(chart().SeriesCount(), 0);
  // Closing also empties the curves window's chart, not only the main chart.
  EXPECT_EQ(windows->FrmCurves->ChartCurves->SeriesCount(), 0);
}

TEST(SpectrumColors, Rules) {
  const QColor red(255, 0, 0), white(255, 255, 255), green(0, 128, 0);
  // White becomes black, green is kept, and red is kept for index 0.
  EXPECT_EQ(SpectrumColor(white, 3), QColor(0, 0, 0));
  EXPECT_EQ(SpectrumColor(green, 3), green);
  EXPECT_EQ(SpectrumColor(red, 0), red);  // the first spectrum keeps its red
  // A shift of r per component gives (c + r - 255) mod 256.
  int draws[] = {255, 0, 509};
  int i = 0;
  // Draws are taken in turn for red, green and blue. Red: 255 + 255 − 255 = 255. Green: 0 + 0 −
  // 255 = −255, which is 1 mod 256. Blue: 0 + 509 − 255 = 254.
  EXPECT_EQ(ShiftColorWith(QColor(255, 0, 0), [&] { return draws[i++]; }), QColor(255, 1, 254));
  // A later red spectrum gets some other colour almost surely; it never stays pure red
  // except by a one-in-16-million draw, so try a few times.
  bool changed = false;
  // Up to three attempts before failing.
  for (int t = 0; t < 3 && !changed; ++t) changed = SpectrumColor(red, 1) != red;
  EXPECT_TRUE(changed);
}

TEST_F(MainWindow, ACampaignOfSpectraGetsThePaletteRoundAndRound) {
  Start();
  const int n = Chart::PaletteSize();
  Open(Spectrum("s0.txt", {{1, 1}, {2, 2}}));
  // Enough spectra to go round the palette twice, and two more.
  for (int i = 1; i < 2 * n + 2; ++i) Add(Spectrum("s" + std::to_string(i) + ".txt", {{1, 1}, {2, 2}}));
  ASSERT_EQ(chart().SeriesCount(), 2 * n + 2);
  for (int i = 0; i < chart().SeriesCount(); ++i) {
    SCOPED_TRACE(i);
    const QColor c = chart().Series(i).Color();
    // Never black past the fourth, as the white of the old palette made them.
    EXPECT_NE(c, QColor(Qt::black));
    // The palette once, then round again past its red: no spectrum gets a random colour.
    EXPECT_EQ(c, Chart::PaletteColor(i < n ? i : 1 + (i - 1) % (n - 1)));
    // Neighbours in the legend are told apart.
    if (i > 0) {
      EXPECT_NE(c, chart().Series(i - 1).Color());
    }
  }
}

TEST_F(MainWindow, RedFromThePaletteIsShiftedForLaterSpectra) {
  Start();
  Open(Spectrum("a.txt", {{1, 1}, {2, 2}}));
  EXPECT_EQ(chart().Series(0).Color(), QColor(255, 0, 0));
  // Once the first series is gone, red is the first free palette colour again.
  Add(Spectrum("b.txt", {{1, 1}, {2, 2}}));
  // The right-click handler removes the first, red series.
  w->ChartOutClickSeries(0, 0, Qt::RightButton);
  Add(Spectrum("c.txt", {{1, 1}, {2, 2}}));
  ASSERT_EQ(chart().SeriesCount(), 2);
  // Tags are not reused: c gets 2 even though tag 0 is free.
  EXPECT_EQ(chart().Series(1).Tag(), 2);
  // Red is the first free palette colour again, but c is a later spectrum, so it is shifted off
  // pure red.
  EXPECT_NE(chart().Series(1).Color(), QColor(255, 0, 0));
}

}  // namespace
}  // namespace varnel::test
