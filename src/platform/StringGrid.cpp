/*
 * A QTableWidget without headers in which every cell has an item styled by its position. Rows
 * below fixedRows_ or columns below fixedCols_ are drawn in the button colour and can be neither
 * selected nor edited. Other cells are selectable, and editable too while editable_ is set.
 * Growing the row or column count makes items only for the new cells. Changing the fixed counts or
 * editability restyles every row. Cell, SetCell and CellAt take or give (column, row), the reverse
 * of Qt's order.
 */
#include "platform/StringGrid.h"

#include <QHeaderView>

namespace varnel {

StringGrid::StringGrid(QWidget* parent) : QTableWidget(parent) {
  horizontalHeader()->hide();
  verticalHeader()->hide();
  // Lets rows shrink to 16 pixels.
  verticalHeader()->setMinimumSectionSize(16);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setShowGrid(true);
  setWordWrap(false);
}

void StringGrid::SetColCount(int n) {
  const int old = columnCount();
  // When n is not above old the loop makes nothing, and Qt drops the cut columns with their items.
  setColumnCount(n);
  // Only the new cells are made: a grid of thousands of columns grows in linear time.
  for (int r = 0; r < rowCount(); ++r)
    for (int c = old; c < n; ++c) setItem(r, c, NewItem(r, c));
}

void StringGrid::SetRowCount(int n) {
  const int old = rowCount();
  setRowCount(n);
  for (int r = old; r < n; ++r)
    for (int c = 0; c < columnCount(); ++c) setItem(r, c, NewItem(r, c));
}

void StringGrid::SetFixedRows(int n) {
  fixedRows_ = n;
  // StyleRow also makes any item a row lacks.
  for (int r = 0; r < rowCount(); ++r) StyleRow(r);
}

void StringGrid::SetFixedCols(int n) {
  fixedCols_ = n;
  for (int r = 0; r < rowCount(); ++r) StyleRow(r);
}

void StringGrid::SetEditable(bool on) {
  editable_ = on;
  // AnyKeyPressed lets typing in a cell start editing it.
  setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed
                     : QAbstractItemView::NoEditTriggers);
  for (int r = 0; r < rowCount(); ++r) StyleRow(r);
}

void StringGrid::CommitEdit() {
  // A no-op when no cell is being edited.
  if (state() != QAbstractItemView::EditingState) return;
  if (QWidget* editor = indexWidget(currentIndex())) {
    // The editor's text is written into the item before the editor closes, so a value still being
    // typed is kept.
    commitData(editor);
    // NoHint closes the editor without moving to another cell.
    closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
}

void StringGrid::SetDefaultColWidth(int w) {
  horizontalHeader()->setDefaultSectionSize(w);
}

std::string StringGrid::Cell(int col, int row) const {
  const QTableWidgetItem* it = item(row, col);
  // Gives "" for a cell without an item, including one outside the grid.
  return it ? it->text().toStdString() : std::string();
}

void StringGrid::SetCell(int col, int row, const std::string& text) {
  // A cell outside the grid is ignored.
  if (col < 0 || row < 0 || col >= columnCount() || row >= rowCount()) return;
  if (!item(row, col)) StyleRow(row);  // makes the row's items with their look
  item(row, col)->setText(QString::fromStdString(text));
}

void StringGrid::ClearCells() {
  // Items and their styling stay; only their text is emptied.
  for (int r = 0; r < rowCount(); ++r)
    for (int c = 0; c < columnCount(); ++c)
      if (QTableWidgetItem* it = item(r, c)) it->setText(QString());
}

QPoint StringGrid::CellAt(QPoint viewportPos) const {
  const int r = rowAt(viewportPos.y());
  const int c = columnAt(viewportPos.x());
  // rowAt and columnAt give -1 outside the cells; the point is (-1, -1) then, else x is the column
  // and y the row.
  if (r < 0 || c < 0) return QPoint(-1, -1);
  return QPoint(c, r);
}

void StringGrid::Style(QTableWidgetItem& it, int row, int col) const {
  if (row < fixedRows_ || col < fixedCols_) {
    // Uses the palette's button brush as it is when the cell is styled.
    it.setBackground(palette().button());
    QFont f = it.font();
    f.setBold(false);
    it.setFont(f);
    // Only enabled: such a cell can be neither selected nor edited.
    it.setFlags(Qt::ItemIsEnabled);
  } else {
    // An empty brush clears the heading colour when a cell leaves the fixed area.
    it.setBackground(QBrush());
    it.setFlags(editable_ ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                          : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  }
}

QTableWidgetItem* StringGrid::NewItem(int row, int col) const {
  // Styled before it joins the grid, so the grid hears of it once rather than per property.
  auto* it = new QTableWidgetItem();
  Style(*it, row, col);
  return it;
}

void StringGrid::StyleRow(int row) {
  // Missing items are made already styled; existing ones are restyled where they stand.
  for (int c = 0; c < columnCount(); ++c) {
    if (QTableWidgetItem* it = item(row, c))
      Style(*it, row, c);
    else
      setItem(row, c, NewItem(row, c));
  }
}

}  // namespace varnel
