// The chart's legend: a list of the series with a colour swatch and a visibility check box,
// at the top (rows that wrap, at most three shown, or up to a third of the chart's height
// with SetLegendFitsTitles) or at the right. Every entry is as wide
// as its title; a title wider than the legend is shortened in the middle and shown whole
// in the entry's tooltip. Pictures draw the legend the same way (PaintLegend).
#include <QBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/ChartLayers.h"

namespace varnel {

namespace {
constexpr int kSwatchWidth = 14, kSwatchHeight = 10;

QPixmap Swatch(const QColor& c) {
  QPixmap pm(kSwatchWidth, kSwatchHeight);
  pm.fill(c);
  QPainter p(&pm);
  p.setPen(QColor(80, 80, 80));
  p.drawRect(0, 0, kSwatchWidth - 1, kSwatchHeight - 1);
  return pm;
}

int LegendRowHeight(const QListWidget& legend) {
  return legend.fontMetrics().height() + 6;
}

// Sizes each entry to its title, never wider than the room the legend gives one entry; the
// view shortens a title that does not fit in the middle (its elide mode).
class LegendDelegate : public QStyledItemDelegate {
 public:
  LegendDelegate(QListWidget* legend, std::function<int()> room)
      : QStyledItemDelegate(legend), legend_(legend), room_(std::move(room)) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    s.setWidth(std::min(s.width() + kSlack, room_()));
    s.setHeight(std::max(s.height(), LegendRowHeight(*legend_)));
    return s;
  }

  // The size of entry i as the view lays it out.
  QSize EntrySize(int i) const {
    QStyleOptionViewItem opt;
    opt.initFrom(legend_);
    opt.font = legend_->font();
    opt.fontMetrics = legend_->fontMetrics();
    opt.decorationSize = legend_->iconSize();
    opt.decorationPosition = QStyleOptionViewItem::Left;
    opt.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    return sizeHint(opt, legend_->model()->index(i, 0));
  }

 private:
  // A little air after a title, so that neighbours do not touch.
  static constexpr int kSlack = 8;
  QListWidget* legend_;
  std::function<int()> room_;
};

LegendDelegate& DelegateOf(const QListWidget& legend) {
  return *static_cast<LegendDelegate*>(legend.itemDelegate());
}
}  // namespace

void Chart::SetUpLegend() {
  legend_->setItemDelegate(new LegendDelegate(legend_, [this] { return LegendEntryRoom(); }));
  legend_->setTextElideMode(Qt::ElideMiddle);
  legend_->setIconSize(QSize(kSwatchWidth, kSwatchHeight));
  legend_->setUniformItemSizes(false);
  legend_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  legend_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // A top legend is three rows high: the style's arrows and its long least handle would fill
  // the whole bar, so that the little groove left below the handle looked like a handle at
  // the bottom. A plain bar without arrows, on the legend's own light panel, whose handle is
  // as long as the share of the entries in view and stands where they are.
  legend_->verticalScrollBar()->setStyleSheet(
      "QScrollBar:vertical { background: #dcdcdc; width: 10px; margin: 0; border: none; }"
      "QScrollBar::handle:vertical { background: #8c8c8c; min-height: 6px; border-radius: 3px; margin: 1px; }"
      "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; }"
      "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }");
}

int Chart::LegendEntryRoom() const {
  if (legendPos_ == LegendPosition::Right) return std::max(1, legend_->viewport()->width());
  // The chart's width less the legend's frame and a scroll bar, which may come and go.
  const int scrollBar = legend_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  return std::max(1, width() - 2 * legend_->frameWidth() - scrollBar - 2 * legend_->spacing());
}

const QIcon& Chart::SwatchIcon(const QColor& c) {
  auto it = swatches_.find(c.rgba());
  if (it == swatches_.end()) it = swatches_.emplace(c.rgba(), QIcon(Swatch(c))).first;
  return it->second;
}

void Chart::SetLegendFitsTitles(bool on) {
  legendFitsTitles_ = on;
  legendFull_ = {};
  UpdateLegendGeometry();
}

void Chart::UpdateLegendItem(int i) {
  if (i < 0 || i >= legend_->count()) return;
  const ChartSeries& s = Series(i);
  legend_->blockSignals(true);
  QListWidgetItem* item = legend_->item(i);
  const QString title = QString::fromStdString(s.title_);
  item->setText(title);
  // The whole title, also when the entry shows it shortened.
  item->setToolTip(title);
  item->setIcon(SwatchIcon(s.color_));
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
  item->setCheckState(s.visible_ ? Qt::Checked : Qt::Unchecked);
  legend_->blockSignals(false);
  // A new title among the entries that fill the rows may change how many rows they fill.
  if (i < legendFull_.entries) legendFull_ = {};
}

void Chart::SetLegendVisible(bool v) {
  legendWanted_ = v;
  UpdateLegendGeometry();
}
bool Chart::LegendVisible() const {
  return legendWanted_;
}

void Chart::UpdateLegendGeometry() {
  const bool show = legendWanted_ && legend_->count() > 0;
  // The height is set before the legend is shown: showing it lays the chart out at once,
  // and a legend of the wrong height would cost a drawing of the whole plot at that size.
  if (show && legendPos_ == LegendPosition::Top)
    [&] {
      const int room = LegendEntryRoom();
      const int spacing = legend_->spacing();
      int rowH = LegendRowHeight(*legend_);
      // Three rows, or with titles that carry values a third of the chart's height.
      const int maxRows = legendFitsTitles_ ? std::max(1, height() / 3 / (rowH + spacing)) : kLegendTopRows;
      // Once the first entries fill every row, later entries change nothing: adding thousands
      // of series measures a handful of titles, not all of them each time.
      if (legendFull_.entries > 0 && legendFull_.room == room && legendFull_.rows == maxRows &&
          legend_->count() >= legendFull_.entries)
        return;
      legendFull_ = {};
      // The rows the entries flow into, counted until there are more than the legend shows.
      const LegendDelegate& delegate = DelegateOf(*legend_);
      int needed = 1;
      for (int i = 0, x = 0; i < legend_->count() && needed <= maxRows; ++i) {
        const QSize e = delegate.EntrySize(i);
        rowH = std::max(rowH, e.height());
        const int w = e.width() + spacing;
        if (x > 0 && x + w > room) {
          if (++needed > maxRows) legendFull_ = {i + 1, room, maxRows};
          x = 0;
        }
        x += w;
      }
      const int rows = std::clamp(needed, 1, maxRows);
      // Whole rows; more scroll.
      const int h = rows * (rowH + spacing) + spacing + 2 * legend_->frameWidth();
      if (legend_->minimumHeight() != h || legend_->maximumHeight() != h) legend_->setFixedHeight(h);
    }();
  if (legend_->isHidden() == show) legend_->setVisible(show);
}

void Chart::SetLegendPosition(LegendPosition p) {
  legendPos_ = p;
  legendFull_ = {};
  if (p == LegendPosition::Top) {
    layout_->setDirection(QBoxLayout::TopToBottom);
    legend_->setFlow(QListView::LeftToRight);
    legend_->setWrapping(true);
    legend_->setResizeMode(QListView::Adjust);
    legend_->setMinimumWidth(0);
    legend_->setMaximumWidth(QWIDGETSIZE_MAX);
  } else {
    layout_->setDirection(QBoxLayout::RightToLeft);
    legend_->setFlow(QListView::TopToBottom);
    legend_->setWrapping(false);
    legend_->setResizeMode(QListView::Adjust);
    legend_->setMinimumHeight(0);
    legend_->setMaximumHeight(QWIDGETSIZE_MAX);
    legend_->setFixedWidth(170);
  }
  UpdateLegendGeometry();
}

QRect Chart::PaintLegend(QPainter& painter, const QRect& area) const {
  painter.save();
  const QFont font = LayoutFont(legend_->font());
  painter.setFont(font);
  const QFontMetrics fm(font);
  const int rowH = fm.height() + 6, swatchW = 14, gap = 6, pad = 4;
  const bool top = legendPos_ == LegendPosition::Top;
  const int rows = std::max(1, (area.height() - 2 * pad) / rowH);
  // As on screen: a title wider than the legend is shortened in the middle.
  const int textMax = std::max(1, area.width() - swatchW - gap - 5 * pad);
  struct Entry {
    QRect box;
    QString text;
  };
  std::vector<Entry> entries;
  int x = area.left() + pad, row = 0;
  const int n = SeriesCount();
  for (int i = 0; i < n && row < rows; ++i) {
    const QString text = fm.elidedText(QString::fromStdString(Series(i).title_), Qt::ElideMiddle, textMax);
    const int w = top ? swatchW + gap + fm.horizontalAdvance(text) + 3 * pad : area.width() - 2 * pad;
    if (top && x + w > area.right() && x > area.left() + pad) {
      x = area.left() + pad;
      if (++row >= rows) break;
    }
    entries.push_back({QRect(x, area.top() + pad + row * rowH, w, rowH), text});
    if (top)
      x += w;
    else
      ++row;
  }
  // Entries that do not fit are counted after the last one shown.
  QString more;
  QRect moreBox;
  if (static_cast<int>(entries.size()) < n) {
    auto moreText = [&] { return QString::fromUtf8("… (+%1)").arg(n - static_cast<int>(entries.size())); };
    if (top) {
      for (;;) {
        more = moreText();
        const QRect after =
            entries.empty() ? QRect(area.left() + pad, area.top() + pad, 0, rowH) : entries.back().box;
        moreBox = QRect(after.right() + 1, after.top(), fm.horizontalAdvance(more) + 2 * pad, rowH);
        if (moreBox.right() <= area.right() || entries.empty()) break;
        entries.pop_back();
      }
    } else if (!entries.empty()) {
      moreBox = entries.back().box;
      entries.pop_back();
      more = moreText();
    }
  }
  int bottom = area.top();
  for (size_t k = 0; k < entries.size(); ++k) {
    const ChartSeries& s = Series(static_cast<int>(k));
    const QRect& b = entries[k].box;
    painter.setPen(QColor(80, 80, 80));
    painter.setBrush(s.color_);
    painter.drawRect(b.left(), b.center().y() - 5, swatchW - 1, 9);
    painter.setPen(s.visible_ ? QColor(Qt::black) : QColor(Qt::gray));
    painter.drawText(b.adjusted(swatchW + gap, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, entries[k].text);
    bottom = std::max(bottom, b.bottom());
  }
  if (!more.isEmpty()) {
    painter.setPen(Qt::black);
    painter.drawText(moreBox, Qt::AlignLeft | Qt::AlignVCenter, more);
    bottom = std::max(bottom, moreBox.bottom());
  }
  painter.restore();
  if (top) return QRect(area.left(), area.top(), area.width(), bottom + pad - area.top() + 1);
  return area;
}

}  // namespace varnel
