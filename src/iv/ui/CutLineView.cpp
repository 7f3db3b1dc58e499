#include "iv/ui/CutLineView.h"

#include <qcustomplot.h>
#include <QFontMetrics>
#include <QPainter>
#include <utility>

#include "platform/Chart.h"
#include "text/NumberText.h"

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

double CutLineView::Cut1Value() const {
  return chart_.XPixelToValue(GetCut1());
}

double CutLineView::Cut2Value() const {
  return chart_.XPixelToValue(GetCut2());
}

std::optional<std::pair<double, double>> CutLineView::ShownRange() const {
  if (!lines_.CutsShown) return std::nullopt;
  return std::pair{Cut1Value(), Cut2Value()};
}

std::string CutLineView::Readout() const {
  return "x1 = " + FormatGeneral(Cut1Value(), 6, 2) + "; x2 = " + FormatGeneral(Cut2Value(), 6, 2);
}

void CutLineView::Paint(QPainter& p) const {
  labels_.clear();
  if (!lines_.CutsShown) return;
  const QRect r = chart_.PlotRect();
  p.setPen(QPen(QColor::fromRgb(kCutLineRgb), kCutLinePenWidth));
  for (const int x : {GetCut1(), GetCut2()}) p.drawLine(x, r.top(), x, r.top() + r.height());
  if (!lines_.DraggingCut1 && !lines_.DraggingCut2) return;
  // While a line is dragged both show where they stand, on a light backing at the top of
  // the plot area, beside the line (to its left when there is no room on the right).
  const QFontMetrics fm(p.font());
  int row = 0;
  for (const auto& [x, v] : {std::pair{GetCut1(), Cut1Value()}, std::pair{GetCut2(), Cut2Value()}}) {
    const std::string text = "x = " + FormatGeneral(v, 6, 2);
    labels_.push_back(text);
    const QString q = QString::fromStdString(text);
    const int w = fm.horizontalAdvance(q) + 8, h = fm.height() + 2;
    QRect box(x + 4, r.top() + 2 + row * (h + 2), w, h);
    if (box.right() > r.right()) box.moveRight(x - 4);
    p.fillRect(box, QColor(255, 255, 235));
    p.setPen(QPen(QColor::fromRgb(kCutLineRgb), 1));
    p.drawRect(box.adjusted(0, 0, -1, -1));
    p.drawText(box, Qt::AlignCenter, q);
    ++row;
  }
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
