/*
 * Paints probe results over the chart through an overlay painter that the constructor registers
 * and the destructor removes, so the overlay must be destroyed before its chart. Each paint keeps
 * only the drawings Shown finds, matching each drawing's SeriesSignature against every visible
 * series. It then draws in two passes: first the fit bands of all drawings, then for each drawing
 * its dashed fitted curves and its potential lines, with labels moved down until none overlaps
 * another. The painter state is saved and restored around the clip and the antialiasing hint.
 */
#include "iv/ui/ProbeOverlay.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "platform/Chart.h"

namespace varnel {

namespace {

// Segments per fitted curve, so each curve is sampled at 121 points from its start to its end.
constexpr int kCurveSteps = 120;

}  // namespace

// Two series with equal title, count and first and last points count as the same; an empty series
// keeps zero end points.
SeriesSignature SeriesSignature::Of(const ChartSeries& s) {
  SeriesSignature g;
  g.title = s.Title();
  g.count = s.Count();
  if (g.count > 0) {
    g.x0 = s.X(0);
    g.y0 = s.Y(0);
    g.x1 = s.X(g.count - 1);
    g.y1 = s.Y(g.count - 1);
  }
  return g;
}

ProbeOverlay::ProbeOverlay(Chart& chart) : chart_(chart) {
  // The callback captures `this`; the destructor removes it through the returned id.
  painter_ = chart_.AddOverlayPainter([this](QPainter& p) { Paint(p); });
}

ProbeOverlay::~ProbeOverlay() {
  chart_.RemoveOverlayPainter(painter_);
}

void ProbeOverlay::SetDrawings(std::vector<ProbeDrawing> drawings) {
  drawings_ = std::move(drawings);
}

std::vector<const ProbeDrawing*> ProbeOverlay::Shown() const {
  std::vector<const ProbeDrawing*> shown;
  for (const ProbeDrawing& d : drawings_)
    for (int i = 0; i < chart_.SeriesCount(); ++i)
      if (chart_.Series(i).Visible() && SeriesSignature::Of(chart_.Series(i)) == d.series) {
        shown.push_back(&d);
        break;
      }
  return shown;
}

void ProbeOverlay::Paint(QPainter& p) const {
  const std::vector<const ProbeDrawing*> shown = Shown();
  if (shown.empty()) return;
  const QRect plot = chart_.PlotRect();
  const bool logY = chart_.LeftAxisLog();
  p.save();
  p.setClipRect(plot);
  p.setRenderHint(QPainter::Antialiasing, true);
  auto px = [&](double v) { return chart_.XValueToPixel(v); };
  auto band = [&](double from, double to, QColor c) {
    const double a = px(from), b = px(to);
    // The band spans the whole plot height; std::min and fabs let `from` lie right of `to`.
    p.fillRect(QRectF(std::min(a, b), plot.top(), std::fabs(b - a), plot.height()), c);
  };
  // A fitted current from `from` to `to`, a polyline in value space.
  auto curve = [&](double from, double to, auto current) {
    QPainterPath path;
    bool open = false;
    for (int k = 0; k <= kCurveSteps; ++k) {
      // Equal steps in value space: for example, from 0 to 12 with 120 steps gives points 0.1
      // apart.
      const double v = from + (to - from) * k / kCurveSteps;
      const double i = current(v);
      // A current that is not finite, or not positive on a logarithmic y axis, breaks the line;
      // the next good point opens a new subpath with moveTo, so gaps are never bridged.
      if (!std::isfinite(i) || (logY && !(i > 0))) {
        open = false;
        continue;
      }
      const QPointF pt(px(v), chart_.YValueToPixel(i));
      if (open) {
        path.lineTo(pt);
      } else {
        path.moveTo(pt);
        open = true;
      }
    }
    p.drawPath(path);
  };
  for (const ProbeDrawing* d : shown) {
    const ProbeResult& r = d->result;
    // All bands are painted before any curve, so a band of one drawing never covers the curves or
    // lines of another.
    band(r.IonLine.From, r.IonLine.To, QColor(70, 110, 200, 28));
    band(r.ExpLine.From, r.ExpLine.To, QColor(240, 150, 20, 40));
    band(r.SatLine.From, r.SatLine.To, QColor(40, 160, 70, 28));
  }
  QFont f = p.font();
  f.setPixelSize(11);
  p.setFont(f);
  const QFontMetrics fm(f);
  std::vector<QRectF> labels;  // each name where it does not cover another
  for (const ProbeDrawing* d : shown) {
    const ProbeResult& r = d->result;
    // The drawing's colour made darker, used for all its curves, lines and labels.
    const QColor dark = d->color.darker(150);
    p.setPen(QPen(dark, 2, Qt::DashLine));
    curve(r.IonLine.From, r.Vf, [&](double v) { return IonCurrentAt(r.IonLine, v); });
    // The exponential fit starts half an electron temperature before its fitted stretch and runs
    // to VpCross, where the saturation fit takes over.
    curve(r.ExpLine.From - 0.5 * r.Te, r.VpCross,
          [&](double v) { return FittedCurrentAt(r.IonLine, r.ExpLine, v); });
    curve(r.VpCross, r.SatLine.To, [&](double v) { return FittedCurrentAt(r.IonLine, r.SatLine, v); });
    // The potentials, each with its name near the top of the plot.
    struct Mark {
      double v;
      const char* name;
      Qt::PenStyle style;
    };
    const Mark marks[] = {
        {r.Vf, "Vf", Qt::SolidLine}, {r.VpCross, "Vp", Qt::DashLine}, {r.VpDeriv, "Vp (dI/dV)", Qt::DotLine}};
    for (const Mark& m : marks) {
      const double x = px(m.v);
      p.setPen(QPen(dark, 1.5, m.style));
      p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
      QRectF box(x + 3, plot.top() + 2, fm.horizontalAdvance(m.name) + 2, fm.height());
      // `labels` holds the boxes of every drawing painted so far, so names of different curves
      // stack as well; each overlap moves the box just below the label it hits, and the loop
      // repeats until no overlap is left.
      for (bool moved = true; moved;) {
        moved = false;
        for (const QRectF& other : labels)
          if (box.intersects(other)) {
            box.moveTop(other.bottom() + 1);
            moved = true;
          }
      }
      labels.push_back(box);
      p.setPen(dark);
      p.drawText(box, Qt::AlignLeft | Qt::AlignTop, m.name);
    }
  }
  p.restore();
}

}  // namespace varnel
