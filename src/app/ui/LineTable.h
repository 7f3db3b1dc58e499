#pragma once
// The line table: line numbers (keys) and wavelengths (values as the texts shown), with the
// grey marks on the two rows that bound the active range.
#include <QTableWidget>
#include <functional>
#include <string>
#include <vector>

namespace varnel {

class TValueListEditor : public QTableWidget {
  Q_OBJECT
 public:
  explicit TValueListEditor(QWidget* parent = nullptr);

  // Data rows, 1-based; an empty table still shows one blank row, so n >= 1.
  int RowCountN() const { return rowCount(); }
  std::string Key(int row) const;
  std::string Value(int row) const;
  void SetValue(int row, const std::string& text);
  std::vector<std::string> Values() const;
  // Replaces every row; keys become 1..n.
  void SetValues(const std::vector<std::string>& values);
  void DeleteRow(int row);
  // Rewrites every key as its row number.
  void RenumberLines();

  // The data row under a viewport position; 0 when there is none.
  int DataRowAt(QPoint viewportPos) const;

  // Row height, column widths and the table's width from its font: the design sizes (columns
  // 38 and 69, width 139) or more when the titles or values need it. Runs again when the
  // font changes.
  void FitToFont();

  // The rows drawn as range ends (grey key cells).
  std::function<std::pair<int, int>()> RangeRows;
  // Typed characters go through this filter: false drops the character.
  std::function<bool(QChar)> OnKeyPress;
  // An edit finished (the editor left its cell).
  std::function<void()> OnValidate;

 signals:
  void MouseDown(Qt::MouseButton button, QPoint viewportPos);
  void MouseMove(QPoint viewportPos);
  void MouseUp(Qt::MouseButton button, QPoint viewportPos);
  void MouseLeft();

 protected:
  bool eventFilter(QObject* obj, QEvent* ev) override;
  void changeEvent(QEvent* ev) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

 private:
  void AppendRow(const std::string& key, const std::string& value);
  bool FilterKey(QKeyEvent* ke);
};

}  // namespace varnel
