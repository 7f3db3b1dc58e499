// The chart's legend: a list of the series with a colour swatch and a visibility check box,
// at the top (wrapping rows, at most three shown) or at the right.
#include <QBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <algorithm>
#include <cmath>

#include "platform/ChartLayers.h"

namespace varnel {

namespace {
QPixmap Swatch(const QColor& c) {
  QPixmap pm(14, 10);
  pm.fill(c);
  QPainter p(&pm);
  p.setPen(QColor(80, 80, 80));
  p.drawRect(0, 0, 13, 9);
  return pm;
}

int LegendRowHeight(const QListWidget& legend) {
  return legend.fontMetrics().height() + 6;
}
}  // namespace

const QIcon& Chart::SwatchIcon(const QColor& c) {
  auto it = swatches_.find(c.rgba());
  if (it == swatches_.end()) it = swatches_.emplace(c.rgba(), QIcon(Swatch(c))).first;
  return it->second;
}

int Chart::LegendTitleWidth(const QString& title) {
  return legend_->fontMetrics().horizontalAdvance(title) + 2;
}

int Chart::LegendEntryWidth(int i) {
  QListWidgetItem* item = legend_->item(i);
  const int text = LegendTitleWidth(item->text());
  if (legendEntryExtra_ < 0) {
    // Check box, swatch and margins, as the list's own delegate lays them out; measured once.
    item->setSizeHint(QSize());
    legendEntryExtra_ = legend_->sizeHintForIndex(legend_->model()->index(i, 0)).width() - text + 4;
  }
  return text + legendEntryExtra_;
}

void Chart::SetLegendFitsTitles(bool on) {
  legendFitsTitles_ = on;
  legendEntryExtra_ = -1;
  SetLegendPosition(legendPos_);
  for (int i = 0; i < legend_->count(); ++i)
    legend_->item(i)->setSizeHint(on ? QSize(LegendEntryWidth(i), LegendRowHeight(*legend_)) : QSize());
  UpdateLegendGeometry();
}

void Chart::UpdateLegendItem(int i) {
  if (i < 0 || i >= legend_->count()) return;
  const ChartSeries& s = Series(i);
  legend_->blockSignals(true);
  QListWidgetItem* item = legend_->item(i);
  item->setText(QString::fromStdString(s.title_));
  item->setIcon(SwatchIcon(s.color_));
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
  item->setCheckState(s.visible_ ? Qt::Checked : Qt::Unchecked);
  if (legendFitsTitles_) item->setSizeHint(QSize(LegendEntryWidth(i), LegendRowHeight(*legend_)));
  legend_->blockSignals(false);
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
  if (show && legendPos_ == LegendPosition::Top) {
    const int scrollBar = legend_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int available = width() - scrollBar - 4;
    int needed = 1, rowHeight = 0, maxRows = 3;
    if (legendFitsTitles_) {
      // The rows the entries flow into, counted until they are more than the legend shows.
      rowHeight = LegendRowHeight(*legend_) + legend_->spacing();
      maxRows = std::max(1, height() / 3 / rowHeight);
      const int spacing = legend_->spacing();
      for (int i = 0, x = 0; i < legend_->count() && needed <= maxRows; ++i) {
        const int w = legend_->item(i)->sizeHint().width() + spacing;
        if (x > 0 && x + w > available) {
          ++needed;
          x = 0;
        }
        x += w;
      }
    } else {
      const QSize cell = legend_->gridSize();
      rowHeight = cell.height();
      const int perRow = std::max(1, available / std::max(1, cell.width()));
      needed = (legend_->count() + perRow - 1) / perRow;
    }
    const int rows = std::clamp(needed, 1, maxRows);
    // Whole rows only; more scroll.
    const Qt::ScrollBarPolicy policy = needed > rows ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (legend_->verticalScrollBarPolicy() != policy) legend_->setVerticalScrollBarPolicy(policy);
    const int h = rows * rowHeight + 2 * legend_->frameWidth();
    if (legend_->minimumHeight() != h || legend_->maximumHeight() != h) legend_->setFixedHeight(h);
  }
  if (legend_->isHidden() == show) legend_->setVisible(show);
}

void Chart::SetLegendPosition(LegendPosition p) {
  legendPos_ = p;
  const int rowHeight = legend_->fontMetrics().height() + 6;
  if (p == LegendPosition::Top) {
    layout_->setDirection(QBoxLayout::TopToBottom);
    legend_->setFlow(QListView::LeftToRight);
    legend_->setWrapping(true);
    legend_->setResizeMode(QListView::Adjust);
    legend_->setMinimumWidth(0);
    legend_->setMaximumWidth(QWIDGETSIZE_MAX);
    legend_->setGridSize(legendFitsTitles_ ? QSize() : QSize(150, rowHeight));
  } else {
    layout_->setDirection(QBoxLayout::RightToLeft);
    legend_->setFlow(QListView::TopToBottom);
    legend_->setWrapping(false);
    legend_->setMinimumHeight(0);
    legend_->setMaximumHeight(QWIDGETSIZE_MAX);
    legend_->setFixedWidth(170);
    legend_->setGridSize(QSize());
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
  // Titles longer than a third of the width (or the legend's width at the right) are
  // shortened in the middle.
  const int textMax =
      (top ? (legendFitsTitles_ ? area.width() - 2 * pad : std::max(80, area.width() / 3)) : area.width()) -
      swatchW - gap - 3 * pad;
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
