// Mouse input of the chart: the mouse signals, rectangle zoom, pixel/value conversions and
// the hit tests of marks and series.
#include <QEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>

#include "platform/ChartLayers.h"

namespace varnel {

// Converts between plot pixels and axis values through QCustomPlot's axes, hit-tests series and
// marks, and turns mouse events into the chart's signals and rectangle zoom. The hit tests work in
// pixels through these conversions, so they follow the axis ranges of the moment. eventFilter
// drives the zoom drag: a left press in the plot rectangle sets zooming_ and zoomStart_, moves
// update zoomEnd_ and repaint the overlay, and the release sets the axis ranges, resets the zoom
// or only clears the rectangle.
double Chart::XPixelToValue(double px) const {
  return plot_->xAxis->pixelToCoord(px);
}
double Chart::YPixelToValue(double py) const {
  return plot_->yAxis->pixelToCoord(py);
}
double Chart::XValueToPixel(double x) const {
  return plot_->xAxis->coordToPixel(x);
}
double Chart::YValueToPixel(double y) const {
  return plot_->yAxis->coordToPixel(y);
}
QRect Chart::PlotRect() const {
  return plot_->axisRect()->rect();
}

// Scans markRects_ from the back, so where rectangles overlap the mark drawn last, on top, wins;
// returns the index stored with the rectangle, or -1.
int Chart::MarkAt(int seriesIndex, QPoint pos) const {
  if (seriesIndex < 0 || seriesIndex >= SeriesCount()) return -1;
  const auto& rects = Series(seriesIndex).markRects_;
  for (auto it = rects.rbegin(); it != rects.rend(); ++it)
    if (it->first.contains(pos)) return it->second;
  return -1;
}

// Returns the nearer end of the first segment between consecutive points that passes within kNear
// pixels of p; -1 for a hidden or empty series.
int Chart::PointAt(const ChartSeries& s, QPointF p) const {
  constexpr double kNear = 4.0;
  auto segDist = [](QPointF q, QPointF a, QPointF b) {
    const QPointF d = b - a;
    const double len2 = d.x() * d.x() + d.y() * d.y();
    // Projection of q onto segment ab, clamped to it; a zero-length segment gives t = 0, the
    // distance to a. Example: a (0,0), b (10,0), q (5,3) gives t 0.5 and distance 3, a hit.
    double t = len2 > 0 ? ((q.x() - a.x()) * d.x() + (q.y() - a.y()) * d.y()) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF r = a + t * d - q;
    return std::sqrt(r.x() * r.x() + r.y() * r.y());
  };
  if (!s.visible_ || s.x_.empty()) return -1;
  size_t lo = 0, hi = s.x_.size();
  // The binary search below needs x_ in ascending order; other series scan every point.
  if (s.kind_ == SeriesKind::Line && !BottomAxisLog()) {
    // Sorted points: only those within reach of the mouse, and one on either side.
    double a = XPixelToValue(p.x() - kNear), b = XPixelToValue(p.x() + kNear);
    // On a reversed axis the left pixel maps to the larger value.
    if (a > b) std::swap(a, b);
    lo = static_cast<size_t>(std::lower_bound(s.x_.begin(), s.x_.end(), a) - s.x_.begin());
    hi = static_cast<size_t>(std::upper_bound(s.x_.begin(), s.x_.end(), b) - s.x_.begin());
    // One point more on each side keeps a segment that crosses the window from a point outside it.
    if (lo > 0) --lo;
    if (hi < s.x_.size()) ++hi;
  }
  auto px = [&](size_t k) { return QPointF(XValueToPixel(s.x_[k]), YValueToPixel(s.y_[k])); };
  for (size_t k = lo; k < hi; ++k) {
    const QPointF a = px(k);
    const bool hit = (k + 1 < hi) ? segDist(p, a, px(k + 1)) <= kNear : segDist(p, a, a) <= kNear;
    if (!hit) continue;
    size_t best = k;
    if (k + 1 < hi) {
      const QPointF b = px(k + 1);
      // Example: a 3 px and b 1 px from the mouse returns k + 1.
      if (std::hypot(b.x() - p.x(), b.y() - p.y()) < std::hypot(a.x() - p.x(), a.y() - p.y())) best = k + 1;
    }
    return static_cast<int>(best);
  }
  return -1;
}

// Outside the plot rectangle the hit is default-constructed, with no series.
Chart::SeriesHit Chart::SeriesAt(QPoint pos) const {
  if (!PlotRect().contains(pos)) return {};
  // The series drawn last lies on top.
  for (int si = SeriesCount() - 1; si >= 0; --si) {
    const int k = PointAt(Series(si), QPointF(pos));
    if (k >= 0) return {si, k};
  }
  return {};
}

// At most one hit per series, in list order.
std::vector<Chart::SeriesHit> Chart::SeriesAllAt(QPoint pos) const {
  std::vector<SeriesHit> hits;
  if (!PlotRect().contains(pos)) return hits;
  for (int si = 0; si < SeriesCount(); ++si) {
    const int k = PointAt(Series(si), QPointF(pos));
    if (k >= 0) hits.push_back({si, k});
  }
  return hits;
}

void Chart::CancelZoomDrag() {
  if (!zooming_) return;
  zooming_ = false;
  RepaintOverlay();
}

void Chart::ResetZoom() {
  zoomed_ = false;
  rangeDirty_ = true;
  Repaint();
}

bool Chart::eventFilter(QObject* obj, QEvent* ev) {
  // Returns false so that the list still handles the press, such as a click on a check box.
  if (obj == legend_->viewport() && ev->type() == QEvent::MouseButtonPress) {
    auto* me = static_cast<QMouseEvent*>(ev);
    QListWidgetItem* item = legend_->itemAt(me->position().toPoint());
    emit ClickLegend(item ? legend_->row(item) : -1, me->button());
    return false;
  }
  if (obj != plot_) return QWidget::eventFilter(obj, ev);
  switch (ev->type()) {
    case QEvent::MouseButtonPress: {
      auto* me = static_cast<QMouseEvent*>(ev);
      const QPoint pos = me->position().toPoint();
      if (me->button() == Qt::LeftButton && zoomEnabled_ && PlotRect().contains(pos)) {
        zooming_ = true;
        zoomStart_ = zoomEnd_ = pos;
      }
      // A press that starts a zoom drag is still reported as a series click and a mouse down.
      const SeriesHit hit = SeriesAt(pos);
      if (hit.series >= 0) emit ClickSeries(hit.series, hit.point, me->button(), me->modifiers(), pos);
      emit MouseDown(me->button(), me->modifiers(), pos);
      // Consumed, so that QCustomPlot gets no press of its own.
      return true;
    }
    case QEvent::MouseMove: {
      auto* me = static_cast<QMouseEvent*>(ev);
      const QPoint pos = me->position().toPoint();
      if (zooming_) {
        zoomEnd_ = pos;
        RepaintOverlay();
      }
      emit MouseMove(me->modifiers(), pos);
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* me = static_cast<QMouseEvent*>(ev);
      const QPoint pos = me->position().toPoint();
      if (zooming_ && me->button() == Qt::LeftButton) {
        zooming_ = false;
        zoomEnd_ = pos;
        const QPoint d = zoomEnd_ - zoomStart_;
        // Needs more than 4 pixels in both directions. From (100,50): release at (160,90) zooms,
        // at (90,60) resets, and at (102,52) only clears the rectangle.
        if (d.x() > 4 && d.y() > 4) {
          // Dragging right and down zooms into the rectangle.
          plot_->xAxis->setRange(XPixelToValue(zoomStart_.x()), XPixelToValue(zoomEnd_.x()));
          // Pixel y grows downward, so the lower edge of the rectangle gives the lower value.
          plot_->yAxis->setRange(YPixelToValue(zoomEnd_.y()), YPixelToValue(zoomStart_.y()));
          zoomed_ = true;
          Repaint();
        } else if (d.x() < -4 || d.y() < -4) {
          // Dragging back undoes the zoom.
          ResetZoom();
        } else {
          RepaintOverlay();
        }
      }
      emit MouseUp(me->button(), me->modifiers(), pos);
      return true;
    }
    case QEvent::Leave:
      // Leaving the plot ends the drag without zooming.
      if (zooming_) CancelZoomDrag();
      emit MouseLeave();
      return false;
    default:
      return false;
  }
}

}  // namespace varnel
