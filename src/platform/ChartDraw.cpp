// Drawing of the chart: the series layer with its per-column reduction, the marks and
// overlay layers, repaints, and off-screen rendering for pictures and printouts.
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ChartLayers.h"
#include "platform/PainterRelay.h"

namespace varnel {

namespace {

// Pixel of a value on an axis. A linear axis is an affine map computed inline; a logarithmic
// one asks the axis.
class AxisMap {
 public:
  explicit AxisMap(const QCPAxis* axis) : axis_(axis), linear_(axis->scaleType() == QCPAxis::stLinear) {
    const QCPRange r = axis->range();
    lower_ = r.lower;
    p0_ = axis->coordToPixel(r.lower);
    scale_ = r.size() > 0 ? (axis->coordToPixel(r.upper) - p0_) / r.size() : 0;
  }
  double operator()(double v) const { return linear_ ? p0_ + (v - lower_) * scale_ : axis_->coordToPixel(v); }
  bool Linear() const { return linear_; }

 private:
  const QCPAxis* axis_;
  bool linear_;
  double lower_ = 0, p0_ = 0, scale_ = 0;
};

// Appends the polyline of points [begin, end) reduced to at most four points per pixel
// column: the first, the extremes in their order, and the last. The extremes are found
// among the values and converted once per column (the pixel map is monotonic).
template <class XMap>
void ReduceWith(std::span<const double> xs, std::span<const double> ys, size_t begin, size_t end, XMap px,
                const AxisMap& py, QVector<QPointF>& out) {
  long col = 0;
  double colX = 0, firstY = 0, lo = 0, hi = 0, lastY = 0;
  size_t loK = 0, hiK = 0;
  bool open = false;
  auto flush = [&] {
    out.append(QPointF(colX, py(firstY)));
    const double a = py(loK < hiK ? lo : hi), b = py(loK < hiK ? hi : lo);
    out.append(QPointF(colX, a));
    out.append(QPointF(colX, b));
    out.append(QPointF(colX, py(lastY)));
  };
  for (size_t k = begin; k < end; ++k) {
    const double x = px(xs[k]);
    const double y = ys[k];
    const long c = static_cast<long>(std::floor(x));
    if (open && c == col) {
      if (y < lo) {
        lo = y;
        loK = k;
      }
      if (y > hi) {
        hi = y;
        hiK = k;
      }
      lastY = y;
      continue;
    }
    if (open) flush();
    open = true;
    col = c;
    colX = x;
    firstY = lo = hi = lastY = y;
    loK = hiK = k;
  }
  if (open) flush();
}

void Reduce(std::span<const double> xs, std::span<const double> ys, size_t begin, size_t end,
            const QCPAxis* kx, const QCPAxis* vy, QVector<QPointF>& out) {
  out.reserve(4 * kx->axisRect()->width() + 8);
  const AxisMap px(kx), py(vy);
  if (px.Linear())
    ReduceWith(
        xs, ys, begin, end, [&px](double v) { return px(v); }, py, out);
  else
    ReduceWith(
        xs, ys, begin, end, [kx](double v) { return kx->coordToPixel(v); }, py, out);
}

// Gives the plot's texts layout fonts while an off-screen rendering runs.
class LayoutFontScope {
 public:
  LayoutFontScope(QCustomPlot* plot, QCPTextElement* title) : plot_(plot), title_(title) {
    titleFont_ = title->font();
    title->setFont(LayoutFont(titleFont_));
    for (QCPAxis* a : plot->axisRect()->axes()) {
      saved_.push_back({a, a->labelFont(), a->tickLabelFont()});
      a->setLabelFont(LayoutFont(a->labelFont()));
      a->setTickLabelFont(LayoutFont(a->tickLabelFont()));
    }
  }
  ~LayoutFontScope() {
    title_->setFont(titleFont_);
    for (const auto& s : saved_) {
      s.axis->setLabelFont(s.label);
      s.axis->setTickLabelFont(s.ticks);
    }
  }
  LayoutFontScope(const LayoutFontScope&) = delete;
  LayoutFontScope& operator=(const LayoutFontScope&) = delete;

 private:
  struct Saved {
    QCPAxis* axis;
    QFont label, ticks;
  };
  QCustomPlot* plot_;
  QCPTextElement* title_;
  QFont titleFont_;
  std::vector<Saved> saved_;
};

}  // namespace

QFont LayoutFont(QFont f) {
  if (f.pixelSize() <= 0)
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(f.pointSizeF() * 96.0 / 72.0))));
  return f;
}

void SeriesLayerable::draw(QCPPainter* painter) {
  for (const auto& s : chart_->series_)
    if (s->visible_ && !s->x_.empty()) DrawSeries(painter, *s);
}

void SeriesLayerable::DrawSeries(QCPPainter* painter, const ChartSeries& s) const {
  const auto& xs = s.x_;
  const auto& ys = s.y_;
  const size_t n = xs.size();
  const QCPAxis* kx = mParentPlot->xAxis;
  const QCPAxis* vy = mParentPlot->yAxis;
  size_t begin = 0, end = n;
  if (s.kind_ == SeriesKind::Line) {
    // Sorted points: only the visible stretch and one point on either side.
    const QCPRange r = kx->range();
    begin = static_cast<size_t>(std::lower_bound(xs.begin(), xs.end(), r.lower) - xs.begin());
    end = static_cast<size_t>(std::upper_bound(xs.begin(), xs.end(), r.upper) - xs.begin());
    if (begin > 0) --begin;
    if (end < n) ++end;
  }
  QVector<QPointF> line;
  const int width = std::max(1, kx->axisRect()->width());
  if (end - begin <= static_cast<size_t>(4 * width)) {
    line.reserve(static_cast<int>(end - begin));
    for (size_t k = begin; k < end; ++k)
      line.append(QPointF(kx->coordToPixel(xs[k]), vy->coordToPixel(ys[k])));
  } else {
    Reduce(xs, ys, begin, end, kx, vy, line);
  }
  QPen pen(s.color_, s.penWidth_);
  // A cosmetic pen takes the raster engine's fast line path instead of the stroker.
  pen.setCosmetic(true);
  painter->setPen(pen);
  painter->setBrush(Qt::NoBrush);
  if (line.size() == 1)
    painter->drawPoint(line[0]);
  else
    painter->drawPolyline(line.constData(), static_cast<int>(line.size()));
  if (s.pointer_ && end - begin <= 5000) {
    // A square of the series' colour in a black frame; solid fills of whole pixels take the
    // raster engine's fast path, which thousands of markers need.
    const QColor frame(Qt::black);
    for (size_t k = begin; k < end; ++k) {
      const QPoint p(static_cast<int>(std::lround(kx->coordToPixel(xs[k]))),
                     static_cast<int>(std::lround(vy->coordToPixel(ys[k]))));
      if (s.PointHollow && s.PointHollow(s, static_cast<int>(k))) {
        // A larger square, its frame in the series' colour around a white middle.
        painter->fillRect(QRect(p.x() - 4, p.y() - 4, 8, 8), s.color_);
        painter->fillRect(QRect(p.x() - 2, p.y() - 2, 4, 4), Qt::white);
        continue;
      }
      painter->fillRect(QRect(p.x() - 3, p.y() - 3, 6, 6), frame);
      painter->fillRect(QRect(p.x() - 2, p.y() - 2, 4, 4), s.color_);
    }
  }
}

namespace {

// Where the labels of one drawing stand: a grid of buckets over the plotting area, each
// listing the label boxes that reach into it, so that a new box is tested only against its
// neighbours. Drawn boxes never overlap, so a bucket holds only a few.
class LabelPlaces {
 public:
  explicit LabelPlaces(const QRect& area)
      : area_(area),
        cols_(std::max(1, area.width() / kCellW + 1)),
        rows_(std::max(1, area.height() / kCellH + 1)),
        cells_(static_cast<size_t>(cols_) * static_cast<size_t>(rows_)) {}

  bool Free(const QRect& box) const {
    bool free = true;
    ForCells(*this, box, [&](const std::vector<QRect>& cell) {
      for (const QRect& r : cell)
        if (r.intersects(box)) free = false;
    });
    return free;
  }
  void Take(const QRect& box) {
    ForCells(*this, box, [&](std::vector<QRect>& cell) { cell.push_back(box); });
  }

 private:
  static constexpr int kCellW = 48, kCellH = 24;
  template <class Self, class F>
  static void ForCells(Self& self, const QRect& box, F&& f) {
    const int c0 = std::clamp((box.left() - self.area_.left()) / kCellW, 0, self.cols_ - 1);
    const int c1 = std::clamp((box.right() - self.area_.left()) / kCellW, 0, self.cols_ - 1);
    const int r0 = std::clamp((box.top() - self.area_.top()) / kCellH, 0, self.rows_ - 1);
    const int r1 = std::clamp((box.bottom() - self.area_.top()) / kCellH, 0, self.rows_ - 1);
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) f(self.cells_[static_cast<size_t>(r * self.cols_ + c)]);
  }

  QRect area_;
  int cols_, rows_;
  std::vector<std::vector<QRect>> cells_;
};

}  // namespace

void MarksLayerable::draw(QCPPainter* painter) {
  const QCPAxis* kx = mParentPlot->xAxis;
  const QCPAxis* vy = mParentPlot->yAxis;
  const QRect area = mParentPlot->axisRect()->rect();
  const bool keepRects = !chart_->rendering_;
  if (keepRects)
    for (const auto& sp : chart_->series_) sp->markRects_.clear();
  LabelPlaces places(area);
  const QPen leaderPen(QColor(96, 96, 96), 1);
  const QBrush fill(QColor(255, 255, 225));
  const QPen flaggedPen(QColor(200, 0, 0), 1);
  const QBrush flaggedFill(QColor(255, 215, 215));
  const QColor flaggedText(160, 0, 0);

  // The font of the labels, made again only when the size changes from one series to the next.
  int fontSize = -1;
  QFont font;
  std::optional<QFontMetrics> fm;
  int textH = 0, ascent = 0;
  // Advances of the label texts met in this drawing: most labels are short numbers, often alike.
  std::unordered_map<std::string, int> advances;
  auto useFont = [&](int size) {
    if (size == fontSize) return;
    fontSize = size;
    font = painter->font();
    font.setPointSize(size);
    if (chart_->rendering_) font = LayoutFont(font);
    painter->setFont(font);
    fm.emplace(font, painter->device());
    textH = fm->height();
    ascent = fm->ascent();
    advances.clear();
  };

  auto drawOne = [&](ChartSeries& s, int i) {
    if (i < 0 || i >= s.Count()) return;
    const QPointF p(kx->coordToPixel(s.X(i)), vy->coordToPixel(s.Y(i)));
    if (!area.contains(p.toPoint())) return;
    const int px = static_cast<int>(p.x()), py = static_cast<int>(p.y());
    const int h = textH + 2;
    // The narrowest label this point can have; when even that has no room, its text is not
    // needed at all, which spares most of the work in a crowded chart.
    if (!places.Free(QRect(px - 4, py - 10 - h - 1, 9, h + 2))) return;
    const std::string text = s.MarkText(s, i);
    if (text.empty()) return;
    const QString qt = QString::fromStdString(text);
    auto [known, added] = advances.try_emplace(text, 0);
    if (added) known->second = fm->horizontalAdvance(qt);
    const int advance = known->second;
    const int w = advance + 6;
    const QRect box(px - w / 2, py - 10 - h, w, h);
    const QRect taken = box.adjusted(-1, -1, 1, 1);
    if (!places.Free(taken)) return;
    places.Take(taken);
    const bool flagged = s.MarkFlagged && s.MarkFlagged(s, i);
    painter->setPen(flagged ? flaggedPen : leaderPen);
    painter->drawLine(QPointF(p.x(), p.y() - 1), QPointF(p.x(), box.bottom() + 1));
    painter->setBrush(flagged ? flaggedFill : fill);
    painter->drawRect(box);
    painter->setPen(flagged ? flaggedText : QColor(Qt::black));
    // The text centred in the box, drawn at its base line (no layout of a text rectangle).
    painter->drawText(QPointF(box.left() + (box.width() - advance) / 2.0,
                              box.top() + (box.height() - textH) / 2.0 + ascent),
                      qt);
    if (keepRects) s.markRects_.emplace_back(taken, i);
  };
  auto labelled = [](const ChartSeries& s) {
    return s.marksVisible_ && s.visible_ && s.MarkText && !s.x_.empty();
  };

  // The leading mark first: no other label takes its place.
  const int lead = chart_->leadSeries_;
  ChartSeries* leadSeries =
      lead >= 0 && lead < chart_->SeriesCount() ? chart_->series_[static_cast<size_t>(lead)].get() : nullptr;
  if (leadSeries && labelled(*leadSeries)) {
    useFont(leadSeries->marksFontSize_);
    drawOne(*leadSeries, chart_->leadPoint_);
  }
  for (const auto& sp : chart_->series_) {
    ChartSeries& s = *sp;
    if (!labelled(s)) continue;
    const bool isLead = &s == leadSeries;
    if (s.MarkPoints) {
      const std::vector<int> points = s.MarkPoints(s);
      if (points.empty()) continue;
      useFont(s.marksFontSize_);
      for (int i : points)
        if (!isLead || i != chart_->leadPoint_) drawOne(s, i);
    } else {
      useFont(s.marksFontSize_);
      for (int i = 0; i < s.Count(); ++i)
        if (!isLead || i != chart_->leadPoint_) drawOne(s, i);
    }
  }
}

void OverlayLayerable::draw(QCPPainter* painter) {
  if (chart_->zooming_) {
    painter->setPen(QPen(Qt::black, 1, Qt::DashLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRect(chart_->zoomStart_, chart_->zoomEnd_).normalized());
  }
  for (const auto& [id, paint] : chart_->overlayPainters_) {
    painter->save();
    paint(*painter);
    painter->restore();
  }
}

// ---- repaints ----

void Chart::Repaint() {
  UpdateRange();
  if (replotPending_) return;
  replotPending_ = true;
  // Not QCustomPlot's own queued replot: that one runs even when a replot made meanwhile
  // (by a resize, say) has already drawn the same data.
  QTimer::singleShot(0, this, [this] {
    if (!replotPending_) return;
    // Layouts still waiting (a legend shown, hidden or grown by the command) resize the plot
    // first; the resize draws it at its new size, and that drawing is the one asked for.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (replotPending_) RepaintNow();
  });
}

void Chart::RepaintNow() {
  UpdateRange();
  plot_->replot(QCustomPlot::rpImmediateRefresh);
}

void Chart::RepaintMarks() {
  // A full drawing still owed draws the marks too, at the range it sets.
  if (replotPending_) return;
  marksLayer_->replot();
  overlayLayer_->replot();
}

void Chart::RepaintOverlay() {
  overlayLayer_->replot();
}

void Chart::SetLeadingMark(int seriesIndex, int pointIndex) {
  leadSeries_ = seriesIndex;
  leadPoint_ = pointIndex;
}

int Chart::AddOverlayPainter(OverlayPainter paint) {
  const int id = nextOverlayId_++;
  overlayPainters_.emplace_back(id, std::move(paint));
  return id;
}

void Chart::RemoveOverlayPainter(int id) {
  std::erase_if(overlayPainters_, [id](const auto& p) { return p.first == id; });
}

// ---- off-screen rendering ----

void Chart::Render(QPainter& painter, const QRect& target) {
  if (target.width() <= 0 || target.height() <= 0) return;
  UpdateRange();
  // The layout is made for 96 dpi and scaled to the device, so that a printer page, a PDF
  // or an SVG looks like the chart on screen rather than a postage stamp.
  const QPaintDevice* device = painter.device();
  const double scale = device && device->logicalDpiX() > 0 ? device->logicalDpiX() / 96.0 : 1.0;
  const QRect area(0, 0, std::max(1, static_cast<int>(target.width() / scale)),
                   std::max(1, static_cast<int>(target.height() / scale)));
  painter.save();
  painter.translate(target.topLeft());
  painter.scale(scale, scale);
  painter.fillRect(area, panel_);
  QRect plotArea = area;
  if (legendWanted_ && !series_.empty()) {
    if (legendPos_ == LegendPosition::Top) {
      // At most a third of the height; entries that do not fit are counted at the end.
      const QRect used =
          PaintLegend(painter, QRect(area.left(), area.top(), area.width(), area.height() / 3));
      plotArea.setTop(used.bottom() + 1);
    } else {
      const int w = std::min(area.width() / 3, 170);
      const QRect used = PaintLegend(painter, QRect(area.right() - w + 1, area.top(), w, area.height()));
      plotArea.setRight(used.left() - 1);
    }
  }
  // QCustomPlot paints through its own painter class; a relay passes that drawing straight
  // on to this painter, so lines stay lines and text stays text on vector devices, and
  // nothing is recorded on the way (a recording of 1000 spectra costs more than the file).
  {
    const LayoutFontScope fonts(plot_, title_);
    painter.save();
    painter.setClipRect(plotArea, Qt::IntersectClip);
    painter.translate(plotArea.topLeft());
    PainterRelay relay(painter, plotArea.size());
    QCPPainter relayed(&relay);
    rendering_ = true;
    overlayLayer_->setVisible(false);
    plot_->toPainter(&relayed, plotArea.width(), plotArea.height());
    relayed.end();
    overlayLayer_->setVisible(true);
    rendering_ = false;
    painter.restore();
  }
  static_cast<PlotWidget*>(plot_)->updateLayout();
  painter.restore();
}

}  // namespace varnel
