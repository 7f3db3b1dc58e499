#include "MainWindowFixture.h"
#include "app/ui/LineTable.h"
#include "app/LineTableFile.h"
#include "app/ui/RangeDrag.h"
#include "text/NumberText.h"

namespace varnel::test {
namespace {

using LineTable = MainWindowTest;

TEST_F(LineTable, EmptyTableRoundTrip) {
  Start();
  EXPECT_EQ(w->ValueListSpectr->RowCountN(), 1);
  w->FormClose();
  EXPECT_EQ(TempDir::Read(dir.File("TableValues.txt")), "\r\n");
  w = nullptr;
  windows.reset();
  Start();
  EXPECT_EQ(w->ValueListSpectr->Value(1), "0");
}

TEST_F(LineTable, KeyFilter) {
  Start("1\r\n2\r\n3\r\n");
  struct {
    char16_t c;
    bool accepted;
  } cases[] = {{'5', true},  {'0', true},  {'.', true},  {',', true},   {'a', false},
               {'-', false}, {'e', false}, {' ', false}, {u'ж', false}, {13, true}};
  for (const auto& c : cases) EXPECT_EQ(w->ValueListSpectrKeyPress(QChar(c.c)), c.accepted) << int(c.c);
}

TEST_F(LineTable, BackspaceOnAKeyCellDeletesTheRowAndEnterRenumbers) {
  Start("1\r\n2\r\n3\r\n");
  w->ValueListSpectr->setCurrentCell(1, 1);  // a value cell: nothing is deleted
  EXPECT_TRUE(w->ValueListSpectrKeyPress(QChar(8)));
  EXPECT_EQ(w->ValueListSpectr->RowCountN(), 3);
  w->ValueListSpectr->setCurrentCell(1, 0);  // the key cell of row 2
  EXPECT_TRUE(w->ValueListSpectrKeyPress(QChar(8)));
  ASSERT_EQ(w->ValueListSpectr->RowCountN(), 2);
  EXPECT_EQ(w->ValueListSpectr->Key(2), "3");  // keys keep their numbers until renumbered
  EXPECT_EQ(w->ValueListSpectr->Value(2), "3");
  EXPECT_EQ(w->ws.RangeLast, 2);  // the range ends stay within the table
  w->ValueListSpectrKeyPress(QChar(13));
  EXPECT_EQ(w->ValueListSpectr->Key(2), "2");
  // Deleting every row leaves one blank row.
  w->ValueListSpectr->DeleteRow(1);
  w->ValueListSpectr->DeleteRow(1);
  EXPECT_EQ(w->ValueListSpectr->RowCountN(), 1);
  EXPECT_EQ(w->ValueListSpectr->Value(1), "");
}

TEST(RangeClamp, EndsStayWithinTheTableAndAnEmptiedRangeBecomesTheWholeTable) {
  struct {
    int first, last, rows;
    int wantFirst, wantLast;
  } cases[] = {
      {1, 5, 5, 1, 5},                   // nothing to do
      {2, 5, 4, 2, 4},                   // the last end follows the table's end
      {3, 3, 3, 3, 3}, {4, 6, 4, 4, 4},  // one row of the range is left
      {5, 7, 3, 1, 3},                   // no row of the range is left: the whole table
      {2, 4, 1, 1, 1}, {1, 1, 0, 1, 1},  // an emptied table still shows one blank row
  };
  for (const auto& c : cases) {
    Workspace ws;
    ws.RangeFirst = c.first;
    ws.RangeLast = c.last;
    ClampRangeToRows(ws, c.rows);
    EXPECT_EQ(ws.RangeFirst, c.wantFirst) << c.first << ".." << c.last << " in " << c.rows;
    EXPECT_EQ(ws.RangeLast, c.wantLast) << c.first << ".." << c.last << " in " << c.rows;
  }
}

TEST_F(LineTable, DeletingTheLastRowsKeepsThePeakSearchWorking) {
  Start("450\r\n460\r\n470\r\n");
  Open(PeakSpectrum("a.txt", {{450, 100}, {460, 200}, {470, 300}}));
  for (int row : {3, 2}) {
    w->ValueListSpectr->setCurrentCell(row - 1, 0);
    EXPECT_TRUE(w->ValueListSpectrKeyPress(QChar(8)));
  }
  ASSERT_EQ(w->ValueListSpectr->RowCountN(), 1);
  EXPECT_EQ(w->ws.RangeFirst, 1);
  EXPECT_EQ(w->ws.RangeLast, 1);
  w->N14Click();  // no row beyond the table is read
  EXPECT_TRUE(prompts.messages.empty());
  ASSERT_EQ(w->ws.CurvePeaksList.size(), 1u);
  ASSERT_EQ(w->ws.CurvePeaksList[0].points.size(), 1u);
  EXPECT_NEAR(w->ws.CurvePeaksList[0].points[0].x, 450, 1e-6);
}

TEST(RangeDrag, Steps) {
  Workspace ws;
  MainWindowState state;
  ws.RangeFirst = 1;
  ws.RangeLast = 5;
  EXPECT_FALSE(RangeDragDown(ws, state, 3, true));   // not an end row
  EXPECT_FALSE(RangeDragDown(ws, state, 1, false));  // not the left button
  EXPECT_FALSE(state.RangeDragging);

  // Drag the first end from 1 to 3.
  ASSERT_TRUE(RangeDragDown(ws, state, 1, true));
  EXPECT_EQ(state.RangeDragEnd, 0);
  EXPECT_EQ(state.RangeDragOrigin, 1);
  EXPECT_TRUE(RangeDragMove(ws, state, 3, 7));
  EXPECT_TRUE(RangeDragUp(ws, state, 3, 7));
  EXPECT_EQ(ws.RangeFirst, 3);
  EXPECT_EQ(state.RangeDragEnd, 2);
  EXPECT_EQ(state.RangeDragOrigin, -1);
  EXPECT_FALSE(state.RangeDragging);

  // Onto the other end and released there: undone.
  ASSERT_TRUE(RangeDragDown(ws, state, 3, true));
  RangeDragMove(ws, state, 5, 7);
  EXPECT_FALSE(RangeDragUp(ws, state, 5, 7));
  EXPECT_EQ(ws.RangeFirst, 3);
  EXPECT_EQ(ws.RangeLast, 5);

  // Past the other end: the ends are put in order.
  ASSERT_TRUE(RangeDragDown(ws, state, 3, true));
  RangeDragMove(ws, state, 7, 7);
  EXPECT_TRUE(RangeDragUp(ws, state, 7, 7));
  EXPECT_EQ(ws.RangeFirst, 5);
  EXPECT_EQ(ws.RangeLast, 7);

  // Off the data rows: cancelled at once.
  ASSERT_TRUE(RangeDragDown(ws, state, 7, true));
  EXPECT_EQ(state.RangeDragEnd, 1);
  RangeDragMove(ws, state, 6, 7);
  EXPECT_FALSE(RangeDragMove(ws, state, 0, 7));
  EXPECT_FALSE(state.RangeDragging);
  EXPECT_EQ(ws.RangeLast, 7);

  // Both ends on one row: the first end is taken.
  ws.RangeFirst = ws.RangeLast = 2;
  ASSERT_TRUE(RangeDragDown(ws, state, 2, true));
  EXPECT_EQ(state.RangeDragEnd, 0);
  RangeDragCancel(ws, state);
}

class LineTableDrag : public MainWindowTest {
 protected:
  void SetUp() override {
    Start("450\r\n460\r\n470\r\n480\r\n490\r\n500\r\n510\r\n");
    w->resize(959, 752);
    w->show();
    w->ws.RangeLast = 5;
    Open(PeakSpectrum("a.txt", {{470, 100}}));
    w->ws.RangeLast = 5;
  }
  QPoint Row(int r) const {
    return w->ValueListSpectr->visualItemRect(w->ValueListSpectr->item(r - 1, 1)).center();
  }
};

TEST_F(LineTableDrag, CommitRunsThePeakSearch) {
  w->ValueListSpectrMouseDown(Qt::LeftButton, Row(1));
  w->ValueListSpectrMouseMove(Row(2));
  w->ValueListSpectrMouseMove(Row(3));
  EXPECT_EQ(w->ws.RangeFirst, 3);
  EXPECT_TRUE(w->ws.PeakIndexList.empty());
  w->ValueListSpectrMouseUp(Qt::LeftButton, Row(3));
  EXPECT_EQ(w->ws.RangeFirst, 3);
  ASSERT_EQ(w->ws.PeakIndexList.size(), 1u);
  EXPECT_EQ(w->ws.PeakIndexList[0].Lines, (std::vector<int>{3, 4, 5}));
}

TEST_F(LineTableDrag, ReleaseOnTheOtherEndOrLeavingCancels) {
  w->ValueListSpectrMouseDown(Qt::LeftButton, Row(1));
  w->ValueListSpectrMouseMove(Row(5));
  w->ValueListSpectrMouseUp(Qt::LeftButton, Row(5));
  EXPECT_EQ(w->ws.RangeFirst, 1);
  EXPECT_TRUE(w->ws.PeakIndexList.empty());

  w->ValueListSpectrMouseDown(Qt::LeftButton, Row(5));
  w->ValueListSpectrMouseMove(Row(6));
  EXPECT_EQ(w->ws.RangeLast, 6);
  w->CMMouseLeave();
  EXPECT_EQ(w->ws.RangeLast, 5);
  EXPECT_FALSE(w->state.RangeDragging);
  w->ValueListSpectrMouseUp(Qt::LeftButton, Row(6));
  EXPECT_EQ(w->ws.RangeLast, 5);
  EXPECT_TRUE(w->ws.PeakIndexList.empty());

  // Below the last row there is no data row: the drag is cancelled.
  w->ValueListSpectrMouseDown(Qt::LeftButton, Row(5));
  w->ValueListSpectrMouseMove(QPoint(Row(7).x(), w->ValueListSpectr->viewport()->height() - 2));
  EXPECT_FALSE(w->state.RangeDragging);
  EXPECT_EQ(w->ws.RangeLast, 5);
}

}  // namespace
}  // namespace varnel::test
