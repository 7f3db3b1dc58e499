// The statistics grid of the main window: the handlers read the grid into a StatsTable,
// let the plain functions of StatsTable.h do the work and write the result back.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QToolTip>
#include <functional>

#include "app/ui/Chooser.h"
#include "app/StatsTable.h"
#include "app/ui/Tessan.h"
#include "platform/Chart.h"
#include "platform/ErrorGuard.h"
#include "platform/StringGrid.h"
#include "text/NumberText.h"
#include "text/ScopeExit.h"
#include "text/TextFile.h"

namespace varnel {

namespace {

// Set while ComboN is open for a line number, so that its loss of focus is handled once.
constexpr const char* kPicking = "varnelPickingLine";

StatsTable ReadGrid(const StringGrid& grid) {
  StatsTable t(grid.ColCount(), grid.RowCount());
  for (int r = 0; r < grid.RowCount(); ++r)
    for (int c = 0; c < grid.ColCount(); ++c) t.SetCell(c, r, grid.Cell(c, r));
  return t;
}

void WriteGrid(StringGrid& grid, const StatsTable& t) {
  // Writing the cells is no selection by the user.
  const QSignalBlocker block(&grid);
  grid.SetColCount(t.ColCount());
  grid.SetRowCount(t.RowCount());
  for (int r = 0; r < t.RowCount(); ++r)
    for (int c = 0; c < t.ColCount(); ++c)
      if (grid.Cell(c, r) != t.Cell(c, r)) grid.SetCell(c, r, t.Cell(c, r));
}

// Runs an operation on a copy of the grid and writes the copy back, also when the
// operation fails half-way: what it changed before the error stays.
template <class F>
void EditGrid(StringGrid& grid, F&& f) {
  StatsTable t = ReadGrid(grid);
  const ScopeExit writeBack([&] { WriteGrid(grid, t); });
  f(t);
}

class EventHook : public QObject {
 public:
  EventHook(QObject* parent, std::function<bool(QObject*, QEvent*)> f) : QObject(parent), f_(std::move(f)) {}
  bool eventFilter(QObject* o, QEvent* e) override { return f_(o, e); }

 private:
  std::function<bool(QObject*, QEvent*)> f_;
};

// True while the focus is with ComboN's own drop-down list (a window of its own, so the
// widget's ancestry is followed across windows).
bool FocusStaysInComboN(const QComboBox& combo) {
  if (combo.view() && combo.view()->isVisible()) return true;
  for (const QWidget* f = QApplication::focusWidget(); f; f = f->parentWidget())
    if (f == &combo) return true;
  return false;
}

// ComboN's loss of focus, handled once per opening.
void LeaveComboN(TFrmMAIN& w) {
  if (!w.ComboN->property(kPicking).toBool()) return;
  w.ComboN->setProperty(kPicking, false);
  w.ComboNExit();
}

}  // namespace

void TFrmMAIN::ConnectStats() {
  // A typed number must name an entry; it never becomes a new one.
  ComboN->setInsertPolicy(QComboBox::NoInsert);
  connect(ComboN, &QComboBox::activated, this, [this](int) { ErrorGuard([this] { ComboNChange(); }); });
  ComboN->installEventFilter(new EventHook(this, [this](QObject*, QEvent* e) {
    if (e->type() == QEvent::FocusOut) {
      const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
      // Its own drop-down list or another application taking the focus is no leaving. The
      // list takes the focus twice when it first opens (the second time for no stated
      // reason), so the list being open, or the focus going into it, counts as well.
      if (why != Qt::PopupFocusReason && why != Qt::ActiveWindowFocusReason && !FocusStaysInComboN(*ComboN))
        ErrorGuard([this] { LeaveComboN(*this); });
    }
    return false;
  }));

  connect(SGStats, &QTableWidget::currentCellChanged, this,
          [this](int row, int col, int, int) { ErrorGuard([&] { SGStatsSelectCell(col, row); }); });
  // A click on the cell that is already current selects it again.
  connect(SGStats, &QTableWidget::cellPressed, this, [this](int row, int col) {
    if (!ComboN->isVisible()) ErrorGuard([&] { SGStatsSelectCell(col, row); });
  });
  SGStats->viewport()->installEventFilter(new EventHook(this, [this](QObject*, QEvent* e) {
    switch (e->type()) {
      case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(e);
        const QPoint pos = me->position().toPoint();
        const QPoint cell = SGStats->CellAt(pos);
        // The " +" header opens the chooser; the press does not also reach the grid.
        const bool add = cell.x() >= 0 && SGStats->Cell(cell.x(), cell.y()) == kStatsAddHeader;
        ErrorGuard([&] { SGStatsMouseDown(me->button(), pos); });
        return add;
      }
      case QEvent::MouseMove:
        ErrorGuard([&] { SGStatsMouseMove(static_cast<QMouseEvent*>(e)->position().toPoint()); });
        return false;
      case QEvent::ToolTip:
        if (SGStats->toolTip().isEmpty()) return false;
        QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), SGStats->toolTip(), SGStats);
        return true;
      default:
        return false;
    }
  }));
}

void TFrmMAIN::FillLineCombo() {
  ComboN->clear();
  for (int i = ws.RangeFirst; i <= ws.RangeLast; ++i)
    ComboN->addItem(QString::fromStdString(FormatInteger(i)));
  // Nothing is picked until the user picks.
  ComboN->setCurrentIndex(-1);
}

void TFrmMAIN::RefreshStats() {
  EditGrid(*SGStats, [this](StatsTable& t) { RefreshStatsTable(t, ws.CurvePeaksList, ws.StatColumnCount); });
}

void TFrmMAIN::PruneStatRows() {
  EditGrid(*SGStats, [this](StatsTable& t) { PruneStatsRows(t, ws.RangeFirst, ws.RangeLast); });
}

void TFrmMAIN::N19Click() {
  const int t = SGStats->currentRow();
  EditGrid(*SGStats, [t](StatsTable& g) { DeleteStatsRow(g, t); });
}

void TFrmMAIN::N22Click() {
  EditGrid(*SGStats, [](StatsTable& g) { SortGridRows(g, 0); });
}

void TFrmMAIN::Origin2Click() {
  Dialogs.SaveDataDialog.fileName = "Stats.txt";
  if (!Prompts::Current().SaveFile(Dialogs.SaveDataDialog)) return;
  WriteTextLines(Dialogs.SaveDataDialog.fileName, StatsFileLines(ReadGrid(*SGStats)));
}

void TFrmMAIN::N20Click() {
  RefreshStats();
}

void TFrmMAIN::SGStatsMouseDown(Qt::MouseButton, QPoint viewportPos) {
  const QPoint cell = SGStats->CellAt(viewportPos);
  if (cell.x() < 0 || SGStats->Cell(cell.x(), cell.y()) != kStatsAddHeader || !FrmChooser) return;
  if (Prompts::Current().ExecModal(*FrmChooser) != QDialog::Accepted) {
    Prompts::Current().Message(kInputCancelled, MessageIcon::Information);
    return;
  }
  ++ws.StatColumnCount;
  const int cols = SGStats->ColCount() + 1;
  {
    const QSignalBlocker block(SGStats);
    SGStats->SetColCount(cols);
    SGStats->SetCell(cols - 2, 0, " " + ws.StatFormula);
    SGStats->SetCell(cols - 1, 0, kStatsAddHeader);
  }
  RefreshStats();
}

void TFrmMAIN::SGStatsSelectCell(int col, int row) {
  if (col != 0 || row < 1 || row != SGStats->RowCount() - 1) return;
  FillLineCombo();
  QTableWidgetItem* item = SGStats->item(row, col);
  const QRect cellRect = item ? SGStats->visualItemRect(item) : QRect();
  ComboN->setGeometry(QRect(SGStats->viewport()->mapTo(Panel2, cellRect.topLeft()), cellRect.size()));
  ComboN->setProperty(kPicking, true);
  ComboN->show();
  ComboN->raise();
  ComboN->setFocus();
}

void TFrmMAIN::SGStatsMouseMove(QPoint viewportPos) {
  const QPoint cell = SGStats->CellAt(viewportPos);
  const int c = cell.x(), r = cell.y();
  if (c == state.HintCol && r == state.HintRow) return;
  state.HintCol = c;
  state.HintRow = r;
  SGStats->setToolTip(QString());
  QToolTip::hideText();
  if (r != 0) return;
  if (c < 1 || c > SGStats->ColCount() - ws.StatColumnCount - 2 || c > 255) return;
  const int s = SpectrumHeaderNumber(SGStats->Cell(c, 0));
  if (ChartOut->SeriesCount() >= 1 && s >= 1 && s <= ChartOut->SeriesCount())
    SGStats->setToolTip(QString::fromStdString(ChartOut->Series(s - 1).Title()));
}

void TFrmMAIN::ComboNChange() {
  if (ws.CurvePeaksList.empty()) return;
  const int input = SGStats->RowCount() - 1;
  if (input >= 1) SGStats->SetCell(0, input, ComboN->currentText().toStdString());
  ComboN->hide();
  SGStats->setFocus();
  // Leaving ComboN adds the row; hiding it has done so when it held the focus.
  LeaveComboN(*this);
}

void TFrmMAIN::ComboNExit() {
  ComboN->setProperty(kPicking, false);
  ComboN->hide();
  if (ws.CurvePeaksList.empty()) return;
  // Only a number of the list adds a row: nothing picked, or a typed text that names no
  // entry, adds nothing.
  const int index = ComboN->findText(ComboN->currentText().trimmed(), Qt::MatchFixedString);
  const int input = SGStats->RowCount() - 1;
  if (index < 0 || input < 1) return;
  {
    const QSignalBlocker block(SGStats);
    SGStats->SetCell(0, input, ComboN->itemText(index).toStdString());
    SGStats->SetRowCount(input + 2);
  }
  SGStats->setFocus();
  RefreshStats();
}

}  // namespace varnel
