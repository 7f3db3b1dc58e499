#include "iv/ui/CutLineView.h"

#include <qcustomplot.h>
#include <QPainter>

#include "platform/Chart.h"

namespace varnel {

CutLineView::CutLineView(CutLines& lines, Chart& chart) : lines_(lines), chart_(chart) {
  painter_ = chart_.AddOverlayPainter([this](QPainter& p) { Paint(p); });
}

CutLineView::~CutLineView() {
  chart_.RemoveOverlayPainter(painter_);
}

PlotEdges CutLineView::Edges() const {
  const QRect r = chart_.PlotRect();
  return {r.left(), r.left() + r.width()};
}

void CutLineView::Paint(QPainter& p) const {
  if (!lines_.CutsShown) return;
  const QRect r = chart_.PlotRect();
  p.setPen(QPen(QColor::fromRgb(kCutLineRgb), kCutLinePenWidth));
  for (const int x : {GetCut1(), GetCut2()}) p.drawLine(x, r.top(), x, r.top() + r.height());
}

void CutLineView::Press(int x) {
  Apply(lines_.Press(x, Edges()));
}

void CutLineView::Move(int x) {
  Apply(lines_.Move(x, Edges()));
}

void CutLineView::Release() {
  Apply(lines_.Release());
}

void CutLineView::Leave() {
  Apply(lines_.Leave());
}

void CutLineView::Apply(CutStep step) {
  switch (step.zoom) {
    case CutZoom::Keep:
      break;
    case CutZoom::Off:
      // The press that grabbed a line may have begun a zoom rectangle.
      chart_.SetZoomEnabled(false);
      chart_.CancelZoomDrag();
      break;
    case CutZoom::On:
      chart_.SetZoomEnabled(true);
      break;
  }
  if (step.repaint) chart_.RepaintOverlay();
}

std::optional<TrimBounds> CutLineView::Trim() {
  const PlotEdges e = Edges();
  const QCPRange shown = chart_.Plot()->xAxis->range();
  return lines_.Trim(e, [&](double px) {
    // A line on an edge stands on the end of the range shown, exactly: the conversion's
    // rounding must not cut off the point that lies there.
    if (px == e.Left) return shown.lower;
    if (px == e.Right) return shown.upper;
    return chart_.XPixelToValue(px);
  });
}

}  // namespace varnel
