// The statistics grid of the main window driven through its handlers: picking line
// numbers, adding statistic columns with the chooser, sorting, deleting, refreshing after
// a peak search, the header hints and the export to "Stats.txt".
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "app/ui/Chooser.h"
#include "app/ui/Startup.h"
#include "app/ui/Tessan.h"
#include "charttools/ui/FloatSpinEdit.h"
#include "platform/Prompts.h"
#include "platform/StringGrid.h"
#include "support/TempDir.h"
#include "text/TextFile.h"

namespace varnel {
namespace {

using test::TempDir;

// Builds a peak record from (x, y, line) points and a title; every other field keeps its default.
CurvePeaks PeakCurve(std::vector<PeakPos> points, std::string title) {
  CurvePeaks c;
  c.points = std::move(points);
  c.Title = std::move(title);
  return c;
}

// Three spectra; the second has no peak for line 4, the third none for line 2.
std::vector<CurvePeaks> ThreeSpectra() {
  // Fractional peaks show how the grid prints values without fraction: 40.4 appears as 40 and 30.5
  // as 30.
  return {PeakCurve({{400, 100, 2}, {500, 40.4, 3}, {600, 10, 4}}, "a.txt"),
          PeakCurve({{400, 50, 2}, {500, 20, 3}}, "b.txt"),
          PeakCurve({{500, 80, 3}, {600, 30.5, 4}}, "c.txt")};
}

class StatsWindow : public test::MainWindowTest {
 protected:
  void SetUp() override {
    // Five lines in the list, so ComboN offers the numbers 1 to 5.
    Start("400\r\n500\r\n600\r\n700\r\n800\r\n");
    m = w;
  }

  // Row 0 is the header, column 0 holds line numbers and the last column is the " +" header. The
  // last row is the empty input row.
  StringGrid& Grid() { return *m->SGStats; }
  std::vector<std::string> Row(int r) {
    std::vector<std::string> row;
    for (int c = 0; c < Grid().ColCount(); ++c) row.push_back(Grid().Cell(c, r));
    return row;
  }
  // Includes the input row, so the list ends with "" while an input row exists.
  std::vector<std::string> LineColumn() {
    std::vector<std::string> col;
    for (int r = 1; r < Grid().RowCount(); ++r) col.push_back(Grid().Cell(0, r));
    return col;
  }

  // Selects the first cell of the input row and picks a number from ComboN's list.
  void PickLine(const QString& number) {
    // The input row is always the grid's last row. Cell and SGStatsSelectCell take the column
    // first.
    m->SGStatsSelectCell(0, Grid().RowCount() - 1);
    ASSERT_FALSE(m->ComboN->isHidden());
    const int i = m->ComboN->findText(number);
    ASSERT_GE(i, 0) << number.toStdString();
    m->ComboN->setCurrentIndex(i);
    m->ComboNChange();
  }

  // Clicks the " +" header; the chooser is answered by `answer`.
  void ClickAddColumn(std::function<int(TFrmChooser&)> answer) {
    // The queued modal answer receives the chooser the click opens. It returns the dialog result
    // that the handler then acts on.
    prompts.modals.push_back([answer](QDialog& d) { return answer(dynamic_cast<TFrmChooser&>(d)); });
    const int plus = Grid().ColCount() - 1;
    ASSERT_EQ(Grid().Cell(plus, 0), " +");
    m->SGStatsMouseDown(Qt::LeftButton, Grid().visualItemRect(Grid().item(0, plus)).center());
  }
  // one and two are 1-based spectrum columns, and the chooser's combo boxes are 0-based, hence the
  // minus one.
  void AddRatio(double k, int one, int two) {
    ClickAddColumn([=](TFrmChooser& c) {
      c.show();  // as the modal run does: the lists are filled on showing
      c.rbST->click();
      c.fseCoeff->SetValue(k);
      c.cbOne->setCurrentIndex(one - 1);
      c.cbTwo->setCurrentIndex(two - 1);
      c.bbOK->click();
      return c.result();
    });
  }
  // Function mode with the chooser's default function, which the tests expect to be "Average".
  void AddAverage() {
    ClickAddColumn([](TFrmChooser& c) {
      c.show();
      c.rbF->click();
      c.bbOK->click();
      return c.result();
    });
  }

  TFrmMAIN* m = nullptr;
};

TEST_F(StatsWindow, PickingLineNumbersAddsRowsWithThePeaksOfEachSpectrum) {
  m->ws.CurvePeaksList = ThreeSpectra();
  // With an empty grid the input row is row 1.
  m->SGStatsSelectCell(0, 1);
  ASSERT_FALSE(m->ComboN->isHidden());
  ASSERT_EQ(m->ComboN->count(), 5);
  EXPECT_EQ(m->ComboN->itemText(0), "1");
  EXPECT_EQ(m->ComboN->itemText(4), "5");
  EXPECT_EQ(m->ComboN->currentText(), "") << "nothing is picked when the list opens";

  PickLine("4");
  PickLine("3");
  EXPECT_TRUE(m->ComboN->isHidden());
  EXPECT_EQ(Row(0), (std::vector<std::string>{" N линии", "   [1]", "   [2]", "   [3]", " +"}));
  EXPECT_EQ(Row(1), (std::vector<std::string>{"4", "10", "", "30", ""}));
  EXPECT_EQ(Row(2), (std::vector<std::string>{"3", "40", "20", "80", ""}));
  EXPECT_EQ(Row(3), (std::vector<std::string>(5))) << "a new input row";
  EXPECT_EQ(Grid().RowCount(), 4);
}

// Runs the real popup with event processing. The first opening after start must keep its popup
// open, and only a pick made with Enter adds the row.
TEST_F(StatsWindow, TheFirstOpeningOfTheListKeepsThePickerAndAPickAddsTheRow) {
  m->ws.CurvePeaksList = ThreeSpectra();
  m->show();
  QApplication::setActiveWindow(m);
  QApplication::processEvents();
  for (const char* pick : {"2", "4"}) {  // the first opening after the start, then another
    SCOPED_TRACE(pick);
    const int rows = Grid().RowCount();
    m->SGStatsSelectCell(0, rows - 1);
    ASSERT_TRUE(m->ComboN->hasFocus());
    m->ComboN->showPopup();  // a click on the arrow
    QApplication::processEvents();
    ASSERT_TRUE(m->ComboN->isVisible()) << "the picker vanished";
    EXPECT_EQ(Grid().RowCount(), rows) << "nothing is added before a pick";
    // The user picks an entry of the list.
    const int i = m->ComboN->findText(pick);
    m->ComboN->view()->setCurrentIndex(m->ComboN->model()->index(i, 0));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(m->ComboN->view(), &enter);
    QApplication::processEvents();
    EXPECT_TRUE(m->ComboN->isHidden());
    ASSERT_EQ(Grid().RowCount(), rows + 1);
    // The pick fills the former input row, and a new empty input row follows it.
    EXPECT_EQ(Grid().Cell(0, rows - 1), pick);
  }
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(StatsWindow, LeavingComboNAddsARowOnlyForAnEntryOfTheList) {
  struct Case {
    const char* typed;
    const char* added;  // nullptr: nothing is added
  } cases[] = {{"", nullptr}, {"7", nullptr}, {"x", nullptr}, {"0", nullptr}, {"4", "4"}, {" 2 ", "2"}};
  m->ws.CurvePeaksList = ThreeSpectra();
  for (const Case& c : cases) {
    const int rows = Grid().RowCount();
    m->SGStatsSelectCell(0, rows - 1);
    m->ComboN->setEditText(c.typed);
    m->ComboNExit();
    EXPECT_TRUE(m->ComboN->isHidden()) << c.typed;
    if (c.added) {
      EXPECT_EQ(Grid().RowCount(), rows + 1) << c.typed;
      EXPECT_EQ(Grid().Cell(0, rows - 1), c.added) << c.typed;
      EXPECT_EQ(Grid().Cell(1, rows - 1), c.added == std::string("4") ? "10" : "100");
    } else {
      EXPECT_EQ(Grid().RowCount(), rows) << c.typed;
      EXPECT_EQ(Grid().Cell(0, rows - 1), "") << c.typed;
    }
  }
}

TEST_F(StatsWindow, WithoutPeaksPickingAddsNothing) {
  m->SGStatsSelectCell(0, 1);
  m->ComboN->setCurrentIndex(2);
  m->ComboNChange();
  m->ComboNExit();
  // Header plus input row only; no spectrum column appears either.
  EXPECT_EQ(Grid().RowCount(), 2);
  EXPECT_EQ(Grid().Cell(0, 1), "");
  EXPECT_EQ(Grid().Cell(1, 0), "");
}

TEST_F(StatsWindow, OnlyTheFirstCellOfTheInputRowOpensComboN) {
  m->ws.CurvePeaksList = ThreeSpectra();
  PickLine("3");
  // After one pick the input row is row 2. Another cell of it, a filled line row and the header
  // all leave ComboN hidden.
  for (QPoint cell : {QPoint(1, 2), QPoint(0, 1), QPoint(0, 0)}) {
    m->SGStatsSelectCell(cell.x(), cell.y());
    EXPECT_TRUE(m->ComboN->isHidden()) << cell.x() << "," << cell.y();
  }
}

TEST_F(StatsWindow, ChooserAddsRatioAndAverageColumns) {
  m->ws.CurvePeaksList = ThreeSpectra();
  PickLine("2");
  PickLine("3");
  AddRatio(2, 1, 3);
  // StatFormula holds the formula of the last column added, and StatColumnCount counts those
  // columns.
  EXPECT_EQ(m->ws.StatFormula, "2*[1]/[3]");
  AddAverage();
  EXPECT_EQ(m->ws.StatFormula, "Average");
  EXPECT_EQ(m->ws.StatColumnCount, 2);
  EXPECT_EQ(Row(0), (std::vector<std::string>{" N линии", "   [1]", "   [2]", "   [3]", " 2*[1]/[3]",
                                              " Average", " +"}));
  EXPECT_EQ(Row(1), (std::vector<std::string>{"2", "100", "50", "", "NaN", "75", ""}));
  EXPECT_EQ(Row(2), (std::vector<std::string>{"3", "40", "20", "80", "1", "47", ""}));
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(StatsWindow, CancelledChooserAddsNoColumn) {
  m->ws.CurvePeaksList = ThreeSpectra();
  PickLine("3");
  const std::vector<std::string> header = Row(0);
  // The chooser is closed without OK, which the handler reports with "Ввод отменен".
  ClickAddColumn([](TFrmChooser&) { return int(QDialog::Rejected); });
  EXPECT_EQ(Row(0), header);
  EXPECT_EQ(m->ws.StatColumnCount, 0);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text, "Ввод отменен");
  EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Information);
}

TEST_F(StatsWindow, AClickOutsideThePlusHeaderOpensNothing) {
  m->ws.CurvePeaksList = ThreeSpectra();
  PickLine("3");
  // No modal is queued here, so opening a chooser from any other header cell, or from the input
  // row under " +", would be an unexpected prompt.
  for (int c = 0; c < Grid().ColCount() - 1; ++c)
    m->SGStatsMouseDown(Qt::LeftButton, Grid().visualItemRect(Grid().item(0, c)).center());
  m->SGStatsMouseDown(Qt::LeftButton, Grid().visualItemRect(Grid().item(1, Grid().ColCount() - 1)).center());
  EXPECT_EQ(Grid().ColCount(), 5);  // no unexpected modal either
}

// Only the exact name Average passes, with surrounding spaces allowed. A refused text shows an
// error and keeps the chooser open. The queued answer then returns its not-accepted result, which
// adds the cancel message.
TEST_F(StatsWindow, TheChooserRefusesAFunctionTheStatisticsCannotCompute) {
  m->ws.CurvePeaksList = ThreeSpectra();
  PickLine("3");
  const std::vector<std::string> header = Row(0);
  struct {
    const char* typed;
    const char* refusal;  // nullptr: accepted
  } cases[] = {{"Median", "'' is not a valid floating point value"},
               {"average", "'' is not a valid floating point value"},
               {"2*[1]/[x]", "'x' is not a valid integer value"},
               {"  Average ", nullptr}};
  for (const auto& c : cases) {
    prompts.messages.clear();
    bool closedByOk = false;
    ClickAddColumn([&](TFrmChooser& d) {
      d.show();
      d.rbF->click();
      d.cbFunction->setEditText(c.typed);
      d.bbOK->click();
      closedByOk = d.result() == QDialog::Accepted;
      return d.result();
    });
    if (c.refusal) {
      EXPECT_FALSE(closedByOk) << c.typed << ": the dialog stays open";
      ASSERT_EQ(prompts.messages.size(), 2u) << c.typed;
      EXPECT_EQ(prompts.messages[0].text, c.refusal);
      EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Error);
      EXPECT_EQ(prompts.messages[1].text, "Ввод отменен");  // the user then gave up
      EXPECT_EQ(Row(0), header) << c.typed;
      EXPECT_EQ(m->ws.StatColumnCount, 0);
    } else {
      EXPECT_TRUE(closedByOk);
      EXPECT_TRUE(prompts.messages.empty());
      // The header keeps the typed spaces after its own leading space. Column 4 follows the line
      // column and the three spectra.
      EXPECT_EQ(Grid().Cell(4, 0), "   Average ");
      EXPECT_EQ(Grid().Cell(4, 1), "47");
    }
  }
  // The refresh recomputes the accepted "  Average " column without an error.
  m->N20Click();  // the refresh has nothing to fail on
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(StatsWindow, StatisticColumnsKeepTheirFormulasWhenSpectraComeAndGo) {
  m->ws.CurvePeaksList = ThreeSpectra();
  PickLine("3");
  AddRatio(1, 1, 3);
  AddAverage();
  // d adds a fourth spectrum column. [3] still means c, so the ratio stays a over c: 40 / 80,
  // about 0.5.
  m->ws.CurvePeaksList.push_back(PeakCurve({{500, 60, 3}}, "d.txt"));
  m->N20Click();
  EXPECT_EQ(Row(0), (std::vector<std::string>{" N линии", "   [1]", "   [2]", "   [3]", "   [4]",
                                              " 1*[1]/[3]", " Average", " +"}));
  EXPECT_EQ(Row(1), (std::vector<std::string>{"3", "40", "20", "80", "60", "0.5", "50", ""}));
  m->ws.CurvePeaksList.resize(2);
  // With c gone, the column [3] that the formula names no longer exists, which gives NaN. The
  // average now covers a and b only.
  m->N20Click();
  EXPECT_EQ(Row(0),
            (std::vector<std::string>{" N линии", "   [1]", "   [2]", " 1*[1]/[3]", " Average", " +"}));
  EXPECT_EQ(Row(1), (std::vector<std::string>{"3", "40", "20", "NaN", "30", ""}));
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(StatsWindow, ClearThenRefreshDropsTheStatisticColumns) {
  m->ws.CurvePeaksList = ThreeSpectra();
  PickLine("3");
  AddAverage();
  // After N12Click the refresh rebuilds the line and spectrum columns only.
  m->N12Click();
  m->N20Click();
  EXPECT_EQ(Row(0), (std::vector<std::string>{" N линии", "   [1]", "   [2]", "   [3]", " +"}));
  EXPECT_EQ(Row(1), (std::vector<std::string>{"3", "40", "20", "80", ""}));
}

TEST_F(StatsWindow, SortAndDelete) {
  m->ws.CurvePeaksList = ThreeSpectra();
  PickLine("4");
  PickLine("2");
  PickLine("3");
  // N22Click sorts line rows by number and keeps the input row last.
  m->N22Click();
  EXPECT_EQ(LineColumn(), (std::vector<std::string>{"2", "3", "4", ""}));
  EXPECT_EQ(Row(3), (std::vector<std::string>{"4", "10", "", "30", ""}));

  // setCurrentCell takes the row first, unlike Cell and SGStatsSelectCell. N19Click deletes the
  // current row.
  Grid().setCurrentCell(2, 1);  // line 3
  m->N19Click();
  EXPECT_EQ(LineColumn(), (std::vector<std::string>{"2", "4", ""}));
  EXPECT_EQ(Row(2), (std::vector<std::string>{"4", "10", "", "30", ""}));

  Grid().setCurrentCell(3, 1);  // the input row: line 4 becomes the input row
  m->N19Click();
  EXPECT_EQ(LineColumn(), (std::vector<std::string>{"2", "4"}));
  m->N20Click();
  EXPECT_EQ(Row(1), (std::vector<std::string>{"2", "100", "50", "", ""}));
  EXPECT_EQ(Row(2), (std::vector<std::string>{"4", "10", "", "30", ""})) << "no longer recomputed";
  m->SGStatsSelectCell(0, 2);
  EXPECT_FALSE(m->ComboN->isHidden()) << "its first cell opens ComboN";
}

TEST_F(StatsWindow, ExportWritesStatsTxt) {
  m->ws.CurvePeaksList = ThreeSpectra();
  PickLine("2");
  PickLine("3");
  AddRatio(2, 1, 3);
  AddAverage();
  const std::string out = dir.File("out.txt");
  prompts.files.push_back(ScriptedPrompts::FileAnswer{out, 1});
  m->Origin2Click();
  ASSERT_EQ(prompts.fileDialogs.size(), 1u);
  // The peak commands report a cancelled save, but this export stays silent, as checked below.
  EXPECT_EQ(prompts.fileDialogs[0].fileName, "Stats.txt");
  EXPECT_EQ(prompts.fileDialogs[0].title, "Сохранить пики как");
  EXPECT_EQ(TempDir::Read(out), TempDir::Read(VARNEL_TEST_DATA "/stats_export.txt"));

  prompts.files.push_back(std::nullopt);
  // Removes the first output so that FileExists only reflects the cancelled export.
  std::remove(out.c_str());
  m->Origin2Click();
  EXPECT_FALSE(FileExists(out));
  EXPECT_TRUE(prompts.messages.empty()) << "a cancelled export shows nothing";
}

TEST_F(StatsWindow, SpectrumHeaderHintIsTheTitleOfItsSeries) {
  for (const char* name : {"first.txt", "second.txt"})
    m->LoadTextSpectrum(dir.Write(name, "400 1\r\n401 2\r\n"));
  m->ws.CurvePeaksList = ThreeSpectra();
  // Two spectrum columns, matching the two loaded series in order.
  m->ws.CurvePeaksList.resize(2);
  PickLine("3");
  AddAverage();
  const auto hover = [&](int col, int row) {
    m->SGStatsMouseMove(Grid().visualItemRect(Grid().item(row, col)).center());
    // The move handler sets the grid's tooltip for the cell under the pointer.
    return Grid().toolTip().toStdString();
  };
  EXPECT_EQ(hover(2, 0), "second.txt");
  EXPECT_EQ(hover(1, 0), "first.txt");
  EXPECT_EQ(hover(1, 1), "") << "line rows have no hint";
  EXPECT_EQ(hover(3, 0), "") << "statistic column";
  EXPECT_EQ(hover(4, 0), "") << "the + column";
  EXPECT_EQ(hover(0, 0), "");
  EXPECT_EQ(hover(2, 0), "second.txt");
  // HintCol and HintRow record the last cell whose hint was shown.
  EXPECT_EQ(m->state.HintCol, 2);
  EXPECT_EQ(m->state.HintRow, 0);
}

TEST_F(StatsWindow, PeakSearchPrunesAndRefreshesTheGrid) {
  // Spectrum a has peaks at 400 and 500 nm (lines 1 and 2), b only at 400 nm.
  m->LoadTextSpectrum(
      dir.Write("a.txt", "399.9 1\r\n400 100\r\n400.1 1\r\n499.9 1\r\n500 40\r\n500.1 1\r\n"));
  m->LoadTextSpectrum(dir.Write("b.txt", "399.9 1\r\n400 60.5\r\n400.1 1\r\n"));
  m->N14Click();
  ASSERT_EQ(m->ws.CurvePeaksList.size(), 2u);
  PickLine("4");
  PickLine("2");
  PickLine("1");
  EXPECT_EQ(LineColumn(), (std::vector<std::string>{"4", "2", "1", ""}));
  m->ws.RangeLast = 3;
  m->N14Click();
  EXPECT_EQ(LineColumn(), (std::vector<std::string>{"2", "1", ""}));
  EXPECT_EQ(Row(1), (std::vector<std::string>{"2", "40", "", ""}));
  // b's peak of 60.5 is shown as 60.
  EXPECT_EQ(Row(2), (std::vector<std::string>{"1", "100", "60", ""}));
}

}  // namespace
}  // namespace varnel
