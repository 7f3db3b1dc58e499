/*
 * Provides a two-column table of read-only keys and editable text values, addressed by 1-based
 * data rows over Qt's 0-based rows. The constructor, SetValues and DeleteRow each leave at least
 * one row, adding a blank one when needed. A delegate paints the range-end key cells returned by
 * the RangeRows callback. It also hands each cell editor to the table's event filter, so typed
 * characters reach FilterKey and OnKeyPress. Viewport mouse events are re-emitted as signals
 * without being consumed. Closing an editor calls OnValidate.
 */
#include "app/ui/LineTable.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>

namespace varnel {

namespace {
// Draws the grey range marks over the key cells of the range's end rows, and routes the
// characters typed into a cell editor through the table's key filter.
class LineTableDelegate : public QStyledItemDelegate {
 public:
  explicit LineTableDelegate(TValueListEditor* table) : QStyledItemDelegate(table), table_(table) {}

  void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& idx) const override {
    QStyledItemDelegate::paint(p, opt, idx);
    // Only key cells get the mark, and without a RangeRows callback the base painting is all there
    // is.
    if (idx.column() != 0 || !table_->RangeRows) return;
    const auto [first, last] = table_->RangeRows();
    // Qt row 0 is data row 1. For example, RangeRows returning {1, 3} marks Qt rows 0 and 2.
    const int row = idx.row() + 1;
    if (row != first && row != last) return;
    p->save();
    p->fillRect(opt.rect, QColor(128, 128, 128));
    p->setPen(Qt::white);
    const QFontMetrics fm(opt.font);
    // The grey fill covers what the base paint drew, so the key is drawn again in white. The
    // baseline sits 2 pixels plus the font ascent below the cell top.
    p->drawText(opt.rect.topLeft() + QPoint(3, 2 + fm.ascent()), idx.data().toString());
    p->restore();
  }

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& opt,
                        const QModelIndex& idx) const override {
    QWidget* ed = QStyledItemDelegate::createEditor(parent, opt, idx);
    // Key presses in the editor then pass through the table's eventFilter and so through
    // FilterKey, like presses on the table itself.
    if (ed) ed->installEventFilter(table_);
    return ed;
  }

 private:
  TValueListEditor* table_;
};
}  // namespace

TValueListEditor::TValueListEditor(QWidget* parent) : QTableWidget(0, 2, parent) {
  setHorizontalHeaderLabels({"N", "Дл.волны"});
  verticalHeader()->hide();
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setStretchLastSection(true);
  FitToFont();
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Any key press starts editing a value cell. Key cells stay read-only because AppendRow leaves
  // them without the editable flag.
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  setItemDelegate(new LineTableDelegate(this));
  setMouseTracking(true);
  // The viewport filter feeds the mouse signals. The table's own filter catches key presses that
  // no editor receives.
  viewport()->installEventFilter(this);
  installEventFilter(this);
  AppendRow("", "");
}

// Unlike Value, there is no row check here; a missing item gives an empty string.
std::string TValueListEditor::Key(int row) const {
  const QTableWidgetItem* it = item(row - 1, 0);
  return it ? it->text().toStdString() : std::string();
}

std::string TValueListEditor::Value(int row) const {
  if (row < 1 || row > rowCount()) return {};
  const QTableWidgetItem* it = item(row - 1, 1);
  return it ? it->text().toStdString() : std::string();
}

void TValueListEditor::SetValue(int row, const std::string& text) {
  if (row < 1 || row > rowCount()) return;
  // Assumes the value item exists, as AppendRow sets both cells of every row it adds.
  item(row - 1, 1)->setText(QString::fromStdString(text));
}

std::vector<std::string> TValueListEditor::Values() const {
  std::vector<std::string> out;
  // There is one entry per row, blank row included. After SetValues({}) this returns a single
  // empty string.
  for (int r = 1; r <= rowCount(); ++r) out.push_back(Value(r));
  return out;
}

void TValueListEditor::AppendRow(const std::string& key, const std::string& value) {
  const int r = rowCount();
  insertRow(r);
  auto* k = new QTableWidgetItem(QString::fromStdString(key));
  // Without Qt::ItemIsEditable the key cell cannot be edited.
  k->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  setItem(r, 0, k);
  setItem(r, 1, new QTableWidgetItem(QString::fromStdString(value)));
}

void TValueListEditor::SetValues(const std::vector<std::string>& values) {
  setRowCount(0);
  for (size_t i = 0; i < values.size(); ++i) AppendRow(std::to_string(i + 1), values[i]);
  // An empty list still leaves one blank row with an empty key, so RowCountN stays at least 1.
  if (values.empty()) AppendRow("", "");
}

void TValueListEditor::DeleteRow(int row) {
  if (row < 1 || row > rowCount()) return;
  removeRow(row - 1);
  // Removing the only row puts a blank row back.
  if (rowCount() == 0) AppendRow("", "");
}

void TValueListEditor::RenumberLines() {
  // Assumes every row has its key item, which AppendRow guarantees.
  for (int r = 1; r <= rowCount(); ++r) item(r - 1, 0)->setText(QString::number(r));
}

void TValueListEditor::FitToFont() {
  constexpr int kKeyWidth = 38, kValueWidth = 69, kWidth = 139;
  const QFontMetrics fm(font());
  // Padding is the focus-frame margin on both sides plus 8 pixels.
  const int cellPad = 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 8;
  verticalHeader()->setDefaultSectionSize(fm.height() + 6);
  // Line numbers up to three digits; wavelengths such as 1234.567.
  const int key = std::max({kKeyWidth, fm.horizontalAdvance(QStringLiteral("000")) + cellPad,
                            horizontalHeader()->sectionSizeHint(0)});
  // Each width is the largest of the design size, the sample text plus padding and the header's
  // hint, so a column never falls below its design size.
  const int value = std::max({kValueWidth, fm.horizontalAdvance(QStringLiteral("0000.000")) + cellPad,
                              horizontalHeader()->sectionSizeHint(1)});
  setColumnWidth(0, key);
  setColumnWidth(1, value);
  // Room for a vertical scroll bar, which a long table shows, so the values are never cut.
  const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  // The frame is counted on both sides, and the scroll bar is counted even when it is not shown.
  setFixedWidth(std::max(kWidth, key + value + scrollBar + 2 * frameWidth()));
}

void TValueListEditor::changeEvent(QEvent* ev) {
  QTableWidget::changeEvent(ev);
  if (ev->type() == QEvent::FontChange) FitToFont();
}

int TValueListEditor::DataRowAt(QPoint viewportPos) const {
  const int r = rowAt(viewportPos.y());
  // rowAt gives -1 below the last row or in an empty table, which maps to 0. Qt row 4 maps to data
  // row 5.
  return r < 0 ? 0 : r + 1;
}

bool TValueListEditor::FilterKey(QKeyEvent* ke) {
  const QString t = ke->text();
  // Keys with no single-character text, such as arrows, pass untouched, as does everything when no
  // OnKeyPress is set.
  if (t.size() != 1 || !OnKeyPress) return false;
  QChar c = t[0];
  // The callback sees 13 for Return or Enter and 8 for Backspace, whatever text the event carried.
  if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) c = QChar(13);
  if (ke->key() == Qt::Key_Backspace) c = QChar(8);
  return !OnKeyPress(c);  // true: the character is dropped
}

bool TValueListEditor::eventFilter(QObject* obj, QEvent* ev) {
  if (obj == viewport()) {
    switch (ev->type()) {
      case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(ev);
        emit MouseDown(me->button(), me->position().toPoint());
        break;
      }
      case QEvent::MouseMove:
        emit MouseMove(static_cast<QMouseEvent*>(ev)->position().toPoint());
        break;
      case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(ev);
        emit MouseUp(me->button(), me->position().toPoint());
        break;
      }
      case QEvent::Leave:
        emit MouseLeft();
        break;
      default:
        break;
    }
    // The mouse signals only observe; returning false lets the table handle the event as usual.
    return false;
  }
  if (ev->type() == QEvent::KeyPress) return FilterKey(static_cast<QKeyEvent*>(ev));
  return QTableWidget::eventFilter(obj, ev);
}

void TValueListEditor::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  QTableWidget::closeEditor(editor, hint);
  // Runs after the base handling, whatever the end hint.
  if (OnValidate) OnValidate();
}

}  // namespace varnel
