#pragma once
// A grid of text cells addressed as (column, row), the top `fixedRows` rows and the left
// `fixedCols` columns drawn as headers, like the string grids of the program's windows.
#include <QTableWidget>
#include <string>

namespace varnel {

class StringGrid : public QTableWidget {
  Q_OBJECT
 public:
  explicit StringGrid(QWidget* parent = nullptr);

  int ColCount() const { return columnCount(); }
  int RowCount() const { return rowCount(); }
  void SetColCount(int n);
  void SetRowCount(int n);
  int FixedRows() const { return fixedRows_; }
  void SetFixedRows(int n);
  int FixedCols() const { return fixedCols_; }
  void SetFixedCols(int n);
  // Lets the user type into the cells that are not fixed (off at start).
  void SetEditable(bool on);
  bool Editable() const { return editable_; }
  // Takes the text of a cell editor that is still open into its cell and closes the editor.
  void CommitEdit();
  void SetDefaultColWidth(int w);

  std::string Cell(int col, int row) const;
  void SetCell(int col, int row, const std::string& text);
  // Texts of a whole row / column.
  void ClearCells();

  // The cell under a position of the viewport, (-1, -1) outside the cells.
  QPoint CellAt(QPoint viewportPos) const;

 private:
  void StyleRow(int row);
  void Style(QTableWidgetItem& it, int row, int col) const;
  QTableWidgetItem* NewItem(int row, int col) const;
  int fixedRows_ = 1;
  int fixedCols_ = 0;
  bool editable_ = false;
};

}  // namespace varnel
