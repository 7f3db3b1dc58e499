#include "platform/ChartTracer.h"

#include <QPainter>
#include <algorithm>

#include "platform/Chart.h"

namespace varnel {

ChartTracer::ChartTracer(Chart& chart, TextFunction text) : chart_(chart), text_(std::move(text)) {
  painterId_ = chart_.AddOverlayPainter([this](QPainter& p) { Paint(p); });
}

ChartTracer::~ChartTracer() {
  chart_.RemoveOverlayPainter(painterId_);
}

void ChartTracer::SetOn(bool on) {
  on_ = on;
  if (!on_) Clear();
}

void ChartTracer::Clear() {
  if (texts_.empty()) return;
  texts_.clear();
  chart_.RepaintOverlay();
}

void ChartTracer::MouseMove(QPoint pos) {
  if (!on_ || chart_.SeriesCount() == 0) return;
  pos_ = pos;
  texts_.clear();
  const double x = chart_.XPixelToValue(pos.x());
  const double y = chart_.YPixelToValue(pos.y());
  for (const Chart::SeriesHit& hit : chart_.SeriesAllAt(pos)) texts_.push_back(text_(hit.series, x, y));
  // Also with nothing under the mouse: the cross of the last move goes.
  chart_.RepaintOverlay();
}

void ChartTracer::MouseLeave() {
  Clear();
}

void ChartTracer::Paint(QPainter& painter) const {
  if (texts_.empty()) return;
  const QRect r = chart_.PlotRect();
  painter.setPen(QPen(QColor(0, 0, 255), 1, Qt::DashLine));
  const int h = painter.fontMetrics().boundingRect(QStringLiteral("X")).height();
  // Every series under the mouse has its cross and read-out at the same place; a cross or a
  // text drawn over itself again only thickens its edges, so each different one is drawn once
  // (dozens of curves can meet under the mouse).
  painter.drawLine(r.left(), pos_.y(), r.right(), pos_.y());
  painter.drawLine(pos_.x(), r.top(), pos_.x(), r.bottom());
  for (size_t i = 0; i < texts_.size(); ++i) {
    if (std::find(texts_.begin(), texts_.begin() + static_cast<std::ptrdiff_t>(i), texts_[i]) !=
        texts_.begin() + static_cast<std::ptrdiff_t>(i))
      continue;
    // On a light backing, so that the lines it crosses do not hide its digits.
    const QString text = QString::fromStdString(texts_[i]);
    const QRect box = painter.fontMetrics().boundingRect(QRect(pos_.x() + 7, pos_.y() - h - 3, 10000, 10000),
                                                         Qt::AlignLeft | Qt::AlignTop, text);
    painter.fillRect(box.adjusted(-2, 0, 2, 0), QColor(255, 255, 255, 200));
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, text);
  }
}

}  // namespace varnel
