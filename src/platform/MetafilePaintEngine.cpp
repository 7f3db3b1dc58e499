/*
 * Turns QPainter drawing into metafile records through a MetafileRecorder. MetafilePaintDevice
 * owns the recorder and a MetafilePaintEngine that works on it. The engine maps each shape through
 * the painter's transform into picture pixels and clips it to the page and the clip's bounding
 * rectangle. It then rounds and thins the points and sends polylines, polygons, rectangles, images
 * and text to the recorder. Pen, brush, font, text colour and fill rule are sent only when they
 * differ from the last ones sent, and end() finishes the recording.
 */
#include "platform/MetafilePaintEngine.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTextItem>
#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <optional>

namespace varnel {

namespace {

// The records have no transparency: a translucent colour becomes the colour it shows over
// the white page.
QRgb OverWhite(const QColor& c) {
  const int a = c.alpha();
  if (a >= 255) return c.rgb() | 0xff000000u;
  // For red at alpha 128, the red channel stays 255 and green and blue become 255 - 255 × 128 /
  // 255 = 127, giving (255, 127, 127).
  auto mix = [a](int v) { return 255 + (v - 255) * a / 255; };
  return qRgb(mix(c.red()), mix(c.green()), mix(c.blue()));
}

// The colour a brush shows; gradients and patterns get the colour they start with.
std::optional<QColor> BrushColor(const QBrush& b) {
  switch (b.style()) {
    case Qt::NoBrush:
      return std::nullopt;
    case Qt::LinearGradientPattern:
    case Qt::RadialGradientPattern:
    case Qt::ConicalGradientPattern:
      if (b.gradient() && !b.gradient()->stops().isEmpty()) return b.gradient()->stops().first().second;
      return std::nullopt;
    case Qt::TexturePattern:
      return std::nullopt;
    default:
      return b.color();
  }
}

// True when r lies within outer, edges included.
bool Inside(const QRectF& outer, const QRectF& r) {
  return r.left() >= outer.left() && r.right() <= outer.right() && r.top() >= outer.top() &&
         r.bottom() <= outer.bottom();
}

// Appends the first point when the polygon does not already end on it, so a stroked outline
// returns to its start.
QPolygonF Closed(QPolygonF p) {
  if (!p.isEmpty() && p.front() != p.back()) p.append(p.front());
  return p;
}

// Liang-Barsky: narrows [t0, t1] to the part of p + t * d inside the clip; false if none.
bool ClipSegment(const QPointF& p, const QPointF& d, const QRectF& c, double& t0, double& t1) {
  // q holds how far p lies inside each edge (left, right, top, bottom). pd holds the matching
  // direction components, signed so that a negative value means the segment enters across that
  // edge.
  const double q[4] = {p.x() - c.left(), c.right() - p.x(), p.y() - c.top(), c.bottom() - p.y()};
  const double pd[4] = {-d.x(), d.x(), -d.y(), d.y()};
  t0 = 0;
  t1 = 1;
  for (int i = 0; i < 4; ++i) {
    // Parallel to this edge: the segment is wholly outside when p lies beyond the edge; otherwise
    // this edge does not limit t.
    if (pd[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / pd[i];
    // Entering an edge raises t0 and leaving lowers t1; once t0 would pass t1, nothing of the
    // segment remains.
    if (pd[i] < 0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
  }
  return true;
}

}  // namespace

std::vector<QPolygonF> ClipPolyline(const QPolygonF& line, const QRectF& clip) {
  std::vector<QPolygonF> parts;
  if (line.isEmpty()) return parts;
  // A line that lies wholly inside goes out as one part, uncut.
  if (Inside(clip, line.boundingRect())) {
    parts.push_back(line);
    return parts;
  }
  if (line.size() == 1) return parts;  // a single point outside
  bool open = false;                   // the last part ends at the current segment's start
  for (int i = 0; i + 1 < line.size(); ++i) {
    const QPointF a = line[i], b = line[i + 1];
    double t0, t1;
    if (!ClipSegment(a, b - a, clip, t0, t1)) {
      open = false;
      continue;
    }
    // Ends that were not cut keep their exact points, so consecutive segments still join.
    const QPointF from = t0 == 0 ? a : a + (b - a) * t0;
    const QPointF to = t1 == 1 ? b : a + (b - a) * t1;
    // A new part starts when the previous segment ended outside or this one enters from outside;
    // otherwise the segment extends the open part. For example, (−10, 5) → (5, 5) → (20, 5)
    // clipped to x 0..10 gives the single part (0, 5), (5, 5), (10, 5).
    if (!open || t0 != 0) parts.push_back(QPolygonF{from});
    parts.back().append(to);
    open = t1 == 1;
  }
  return parts;
}

QPolygonF ClipPolygon(const QPolygonF& polygon, const QRectF& clip) {
  QPolygonF in = polygon;
  // A closing point equal to the first is dropped, since the passes treat the polygon as closed
  // anyway.
  if (in.size() > 1 && in.front() == in.back()) in.removeLast();
  if (Inside(clip, in.boundingRect())) return in;
  // Sutherland-Hodgman against the four edges in turn.
  auto pass = [](const QPolygonF& src, auto inside, auto cross) {
    QPolygonF out;
    if (src.isEmpty()) return out;
    QPointF prev = src.back();
    bool prevIn = inside(prev);
    for (const QPointF& cur : src) {
      const bool curIn = inside(cur);
      // cross is called only when prev and cur lie on opposite sides of the edge, so atX and atY
      // never divide by zero.
      if (curIn != prevIn) out.append(cross(prev, cur));
      if (curIn) out.append(cur);
      prev = cur;
      prevIn = curIn;
    }
    return out;
  };
  auto atX = [](double x) {
    return [x](const QPointF& a, const QPointF& b) {
      return QPointF(x, a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x()));
    };
  };
  auto atY = [](double y) {
    return [y](const QPointF& a, const QPointF& b) {
      return QPointF(a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y()), y);
    };
  };
  const double l = clip.left(), r = clip.right(), t = clip.top(), btm = clip.bottom();
  in = pass(
      in, [l](const QPointF& p) { return p.x() >= l; }, atX(l));
  in = pass(
      in, [r](const QPointF& p) { return p.x() <= r; }, atX(r));
  in = pass(
      in, [t](const QPointF& p) { return p.y() >= t; }, atY(t));
  in = pass(
      in, [btm](const QPointF& p) { return p.y() <= btm; }, atY(btm));
  // The result is empty when the polygon lies wholly outside the clip.
  return in;
}

std::vector<QPoint> RoundAndThin(const QPolygonF& points) {
  std::vector<QPoint> out;
  out.reserve(static_cast<size_t>(points.size()));
  for (const QPointF& pf : points) {
    // Nearest whole pixel (the points lie inside the picture, so they fit an int).
    const QPoint p(static_cast<int>(std::lrint(pf.x())), static_cast<int>(std::lrint(pf.y())));
    // A point that rounds onto the previous pixel is dropped.
    if (!out.empty() && out.back() == p) continue;
    const size_t n = out.size();
    if (n >= 2) {
      // The previous point lies on the segment from the one before it to p: drop it.
      const QPoint a = out[n - 2], b = out[n - 1];
      const long long abx = b.x() - a.x(), aby = b.y() - a.y();
      const long long bpx = p.x() - b.x(), bpy = p.y() - b.y();
      // A zero cross product and a positive dot product mean a, b and p lie on one line going the
      // same way, so (0,0), (1,0), (2,0) becomes (0,0), (2,0). A turn back, as in (0,0), (2,0),
      // (1,0), is kept.
      if (abx * bpy - aby * bpx == 0 && abx * bpx + aby * bpy > 0) {
        out.back() = p;
        continue;
      }
    }
    out.push_back(p);
  }
  return out;
}

MetafilePaintEngine::MetafilePaintEngine(MetafileRecorder& recorder, QSize size)
    : QPaintEngine(QPaintEngine::AllFeatures), rec_(recorder), size_(size) {}

// Each painter session starts from the default pen, brush and transform with no clip. What was
// last sent to the recorder stays remembered.
bool MetafilePaintEngine::begin(QPaintDevice*) {
  pen_ = QPen();
  brush_ = QBrush();
  xf_ = QTransform();
  scale_ = 1;
  clipOn_ = false;
  setActive(true);
  return true;
}

bool MetafilePaintEngine::end() {
  // Ending the painter finishes the recording, after which the device's bytes are complete.
  rec_.Finish();
  setActive(false);
  return true;
}

void MetafilePaintEngine::updateState(const QPaintEngineState& s) {
  const QPaintEngine::DirtyFlags f = s.state();
  if (f & DirtyPen) pen_ = s.pen();
  if (f & DirtyBrush) brush_ = s.brush();
  // The transform first: a clip that comes with it is given in its coordinates.
  if (f & DirtyTransform) {
    xf_ = s.transform();
    // The transform's area scale, used for pen widths: scale(2, 2) has determinant 4 and gives 2.
    // A singular or NaN result falls back to 1.
    scale_ = std::sqrt(std::abs(xf_.determinant()));
    if (!(scale_ > 0)) scale_ = 1;
  }
  // Enabling clipping turns it on only if a clip rectangle has been set.
  if (f & DirtyClipEnabled) clipOn_ = s.isClipEnabled() && !clip_.isNull();
  if (f & (DirtyClipPath | DirtyClipRegion)) {
    if (s.clipOperation() == Qt::NoClip) {
      clipOn_ = false;
      clip_ = QRectF();
    } else {
      // Only the bounding rectangle of the clip path or region is kept, mapped to device
      // coordinates by the transform set just above.
      const QRectF r = (f & DirtyClipPath) ? xf_.map(s.clipPath()).boundingRect()
                                           : QRectF(xf_.map(s.clipRegion()).boundingRect());
      // IntersectClip narrows a clip that is already on; any other operation, or an intersect
      // while clipping is off, replaces the clip.
      clip_ = (s.clipOperation() == Qt::IntersectClip && clipOn_) ? clip_.intersected(r) : r;
      // An empty intersection clips everything away; keep it as a rectangle that nothing meets.
      if (clip_.isNull()) clip_ = QRectF(-1e9, -1e9, 0, 0);
      clipOn_ = true;
    }
  }
}

QRectF MetafilePaintEngine::ClipRect() const {
  // The page always bounds the result, so nothing outside the picture is recorded and every
  // rounded point fits an int.
  const QRectF page(0, 0, size_.width(), size_.height());
  return clipOn_ ? page.intersected(clip_) : page;
}

bool MetafilePaintEngine::UsePen() {
  // When there is no pen, or its colour is fully transparent, this returns false and selects
  // nothing, and callers draw no outline.
  if (pen_.style() == Qt::NoPen) return false;
  const std::optional<QColor> c = BrushColor(pen_.brush());
  if (!c || c->alpha() == 0) return false;
  MetaPen p;
  switch (pen_.style()) {
    case Qt::DashLine:
    case Qt::CustomDashLine:
      p.style = MetaPenStyle::Dash;
      break;
    case Qt::DotLine:
      p.style = MetaPenStyle::Dot;
      break;
    case Qt::DashDotLine:
      p.style = MetaPenStyle::DashDot;
      break;
    case Qt::DashDotDotLine:
      p.style = MetaPenStyle::DashDotDot;
      break;
    default:
      p.style = MetaPenStyle::Solid;
  }
  // A cosmetic pen keeps its width in pixels; other pens scale with the transform, so width 1.5
  // under scale(2, 2) gives 3. Rounded widths below 1 become 1.
  double w = pen_.widthF();
  if (w <= 0)
    w = 1;  // a zero-width pen is one device pixel wide
  else if (!pen_.isCosmetic())
    w *= scale_;
  p.width = std::max(1, static_cast<int>(std::lround(w)));
  p.color = OverWhite(*c);
  // The pen record is sent only when it differs from the last one sent.
  if (!havePen_ || !(p == curPen_)) {
    rec_.SetPen(p);
    curPen_ = p;
    havePen_ = true;
  }
  return true;
}

void MetafilePaintEngine::SelectNullPen() {
  // Selected for fills that must show no outline.
  const MetaPen p{MetaPenStyle::Null, 1, 0xff000000};
  if (!havePen_ || !(p == curPen_)) {
    rec_.SetPen(p);
    curPen_ = p;
    havePen_ = true;
  }
}

bool MetafilePaintEngine::UseBrush() {
  const std::optional<QColor> c = BrushColor(brush_);
  // Like UsePen, this selects nothing when the brush shows no colour; callers then have to select
  // the null brush themselves.
  if (!c || c->alpha() == 0) return false;
  const MetaBrush b{false, OverWhite(*c)};
  if (!haveBrush_ || !(b == curBrush_)) {
    rec_.SetBrush(b);
    curBrush_ = b;
    haveBrush_ = true;
  }
  return true;
}

void MetafilePaintEngine::SelectNullBrush() {
  const MetaBrush b{true, 0xffffffff};
  if (!haveBrush_ || !(b == curBrush_)) {
    rec_.SetBrush(b);
    curBrush_ = b;
    haveBrush_ = true;
  }
}

// line is already in device coordinates. Each clipped part becomes its own polyline record.
void MetafilePaintEngine::StrokeDevice(const QPolygonF& line) {
  if (line.isEmpty() || !UsePen()) return;
  for (const QPolygonF& part : ClipPolyline(line, ClipRect())) {
    std::vector<QPoint> pts = RoundAndThin(part);
    // A lone point shows as a dot one pixel long, as the screen shows it.
    if (pts.size() == 1) pts.push_back(pts[0] + QPoint(1, 0));
    if (pts.size() >= 2) rec_.Polyline(pts);
  }
}

void MetafilePaintEngine::FillDevice(const std::vector<QPolygonF>& outlines, bool winding, bool stroke) {
  const QRectF clip = ClipRect();
  // With no fill colour, only the closed outlines are stroked, and only when stroke is asked for.
  const bool fill = BrushColor(brush_).has_value() && BrushColor(brush_)->alpha() > 0;
  if (!fill) {
    if (stroke)
      for (const QPolygonF& o : outlines) StrokeDevice(Closed(o));
    return;
  }
  // If any one outline crosses the clip, every outline goes through ClipPolygon.
  bool inside = true;
  for (const QPolygonF& o : outlines) inside = inside && Inside(clip, o.boundingRect());
  std::vector<QPoint> pts;
  std::vector<int> counts;
  for (const QPolygonF& o : outlines) {
    std::vector<QPoint> r = RoundAndThin(inside ? o : ClipPolygon(o, clip));
    // The closing point is dropped because the polygon records close themselves. Anything left
    // with fewer than three points encloses no area and is skipped.
    if (r.size() > 1 && r.front() == r.back()) r.pop_back();
    if (r.size() < 3) continue;
    pts.insert(pts.end(), r.begin(), r.end());
    counts.push_back(static_cast<int>(r.size()));
  }
  // Outline and fill in one record when nothing was cut; a cut shape is filled without
  // an outline, and its own outline is drawn clipped, so no edge appears along the cut.
  const bool together = stroke && inside && UsePen();
  if (!counts.empty()) {
    // The UsePen call in together selects the pen only when the outline goes with the fill;
    // otherwise the null pen is selected for the fill.
    if (!together) SelectNullPen();
    UseBrush();
    // The fill rule is sent only when it changes.
    if (!haveFill_ || curWinding_ != winding) {
      rec_.SetFillWinding(winding);
      curWinding_ = winding;
      haveFill_ = true;
    }
    // One outline takes the Polygon record, which can use 16-bit points. Several outlines share
    // one PolyPolygon, so their overlaps follow the fill rule.
    if (counts.size() == 1)
      rec_.Polygon(pts);
    else
      rec_.PolyPolygon(pts, counts);
  }
  if (stroke && !together)
    for (const QPolygonF& o : outlines) StrokeDevice(Closed(o));
}

void MetafilePaintEngine::drawRects(const QRectF* rects, int count) {
  const QRectF clip = ClipRect();
  for (int i = 0; i < count; ++i) {
    const QRectF& r = rects[i];
    // Translation and scaling keep a rectangle axis-aligned, so when it lies wholly inside the
    // clip it can be a single Rectangle record.
    if (xf_.type() <= QTransform::TxScale) {
      const QRectF d = xf_.mapRect(r).normalized();
      if (Inside(clip, d)) {
        const bool pen = UsePen();
        const bool brush = UseBrush();
        // A rectangle with neither pen nor brush draws nothing.
        if (!pen && !brush) continue;
        if (!pen) SelectNullPen();
        if (!brush) SelectNullBrush();
        rec_.Rectangle(QRect(
            QPoint(static_cast<int>(std::lround(d.left())), static_cast<int>(std::lround(d.top()))),
            QPoint(static_cast<int>(std::lround(d.right())), static_cast<int>(std::lround(d.bottom())))));
        continue;
      }
    }
    // Rotated, sheared or cut rectangles go through FillDevice as a polygon of their corners, with
    // an outline.
    FillDevice({xf_.map(QPolygonF(r))}, false, true);
  }
}

void MetafilePaintEngine::drawRects(const QRect* rects, int count) {
  for (int i = 0; i < count; ++i) {
    const QRectF r(rects[i]);
    drawRects(&r, 1);
  }
}

void MetafilePaintEngine::drawLines(const QLineF* lines, int count) {
  // Lines that continue one another become one polyline.
  QPolygonF run;
  for (int i = 0; i < count; ++i) {
    // A line that does not start where the run ends closes the run. Lines (0,0)-(1,0), (1,0)-(2,2)
    // and (5,5)-(6,6) give two polylines.
    if (!run.isEmpty() && run.back() != lines[i].p1()) {
      StrokeDevice(xf_.map(run));
      run.clear();
    }
    if (run.isEmpty()) run.append(lines[i].p1());
    run.append(lines[i].p2());
  }
  if (!run.isEmpty()) StrokeDevice(xf_.map(run));
}

void MetafilePaintEngine::drawLines(const QLine* lines, int count) {
  // Integer lines are converted and passed to the floating-point overload.
  std::vector<QLineF> f(lines, lines + count);
  drawLines(f.data(), count);
}

void MetafilePaintEngine::drawEllipse(const QRectF& r) {
  QPainterPath path;
  // The ellipse becomes a path, filled and stroked like any other.
  path.addEllipse(r);
  drawPath(path);
}

void MetafilePaintEngine::drawPath(const QPainterPath& path) {
  // The subpaths come back as polygons already mapped through the transform.
  const QList<QPolygonF> polys = path.toSubpathPolygons(xf_);
  std::vector<QPolygonF> outlines(polys.begin(), polys.end());
  // The fill is drawn first without an outline, so the strokes below lie on top of it.
  FillDevice(outlines, path.fillRule() == Qt::WindingFill, false);
  // Closed subpaths end where they start; open ones stay open.
  for (const QPolygonF& p : outlines) StrokeDevice(p);
}

void MetafilePaintEngine::drawPoints(const QPointF* points, int count) {
  // Each point is a one-point line, which StrokeDevice draws as a one-pixel dot.
  for (int i = 0; i < count; ++i) StrokeDevice(QPolygonF{xf_.map(points[i])});
}

void MetafilePaintEngine::drawPoints(const QPoint* points, int count) {
  for (int i = 0; i < count; ++i) StrokeDevice(QPolygonF{xf_.map(QPointF(points[i]))});
}

void MetafilePaintEngine::drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) {
  QPolygonF poly;
  poly.reserve(count);
  for (int i = 0; i < count; ++i) poly.append(xf_.map(points[i]));
  // PolylineMode only strokes. WindingMode fills with the winding rule, and the other modes fill
  // with alternate filling.
  if (mode == PolylineMode)
    StrokeDevice(poly);
  else
    FillDevice({poly}, mode == WindingMode, true);
}

void MetafilePaintEngine::drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) {
  std::vector<QPointF> f(points, points + count);
  drawPolygon(f.data(), count, mode);
}

void MetafilePaintEngine::drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) {
  drawImage(r, pm.toImage(), sr, Qt::AutoColor);
}

void MetafilePaintEngine::drawImage(const QRectF& r, const QImage& image, const QRectF& sr,
                                    Qt::ImageConversionFlags) {
  if (image.isNull() || sr.isEmpty()) return;
  const QRectF target = xf_.mapRect(r).normalized();
  // Only the part of the target inside the clip is recorded.
  const QRectF shown = target.intersected(ClipRect());
  if (shown.isEmpty()) return;
  // The part of the source that lands in the visible part of the target.
  const double kx = sr.width() / target.width(), ky = sr.height() / target.height();
  const QRectF src(sr.x() + (shown.x() - target.x()) * kx, sr.y() + (shown.y() - target.y()) * ky,
                   shown.width() * kx, shown.height() * ky);
  // Rounded outward to whole pixels and kept within the image.
  QImage part = image.copy(src.toAlignedRect().intersected(image.rect()));
  if (part.isNull()) return;
  // Transparent pixels show the white page.
  QImage opaque(part.size(), QImage::Format_RGB32);
  opaque.fill(Qt::white);
  {
    QPainter p(&opaque);
    p.drawImage(0, 0, part);
  }
  rec_.Image(shown.toAlignedRect(), opaque);
}

void MetafilePaintEngine::drawTextItem(const QPointF& p, const QTextItem& ti) {
  const QString text = ti.text();
  // Text takes its colour from the pen; with no pen colour, nothing is drawn.
  if (text.isEmpty() || !UsePenColorForText()) return;
  const QFont font = ti.font();
  const QPointF origin = xf_.map(p);
  // The mapped unit vectors along x and y give the transform's scale in each direction and the
  // text's rotation.
  const QPointF ux = xf_.map(p + QPointF(1, 0)) - origin;
  const QPointF uy = xf_.map(p + QPointF(0, 1)) - origin;
  const double sx = std::hypot(ux.x(), ux.y()), sy = std::hypot(uy.x(), uy.y());
  const QRectF box = xf_.mapRect(QRectF(p.x(), p.y() - ti.ascent(), ti.width(), ti.ascent() + ti.descent()));
  // Text wholly outside the clip is skipped; text that crosses the clip is recorded whole.
  if (!box.intersects(ClipRect())) return;

  MetaFont f;
  f.family = QFontInfo(font).family();
  // Uses the pixel size, or else the point size at the metafile's resolution, then scales by the
  // vertical scale. For example, 12 points at 96 dots per inch gives 16 pixels.
  const double px = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * kMetafileDpi / 72.0;
  f.height = std::max(1, static_cast<int>(std::lround(px * sy)));
  // Escapement is in tenths of a degree counter-clockwise, and y grows downward, hence the minus.
  // A baseline pointing down the page, ux = (0, 1), gives −900, which is brought into 0..3599 as
  // 2700.
  int esc = static_cast<int>(std::lround(std::atan2(-ux.y(), ux.x()) * 1800.0 / std::numbers::pi));
  f.escapement = (esc % 3600 + 3600) % 3600;
  // The weight is kept within 100..900.
  f.weight = std::clamp(static_cast<int>(font.weight()), 100, 900);
  f.italic = font.italic();
  f.underline = font.underline() || (ti.renderFlags() & QTextItem::Underline);
  f.strikeOut = font.strikeOut() || (ti.renderFlags() & QTextItem::StrikeOut);
  if (!haveFont_ || !(f == curFont_)) {
    rec_.SetFont(f);
    curFont_ = f;
    haveFont_ = true;
  }

  // The advances Qt laid the text out with, so that the reader's font, whatever it is,
  // puts every character where it is on screen.
  const QFontMetricsF fm(font, paintDevice());
  std::vector<double> adv(static_cast<size_t>(text.size()), 0.0);
  double sum = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A low surrogate gets no advance of its own; the high surrogate before it carries the advance
    // of the whole pair.
    if (text[i].isLowSurrogate()) continue;
    const bool pair = text[i].isHighSurrogate() && i + 1 < text.size();
    adv[static_cast<size_t>(i)] = pair ? fm.horizontalAdvance(text.mid(i, 2)) : fm.horizontalAdvance(text[i]);
    sum += adv[static_cast<size_t>(i)];
  }
  // Scales the advances so their total equals the item's laid-out width, then by the transform's
  // horizontal scale.
  const double k = (sum > 0 ? ti.width() / sum : 1.0) * sx;
  std::vector<int> advances(adv.size());
  double at = 0;
  long prev = 0;
  // Rounding the running position instead of each advance keeps the total error under one pixel.
  // Three advances of 3.4 give positions 3, 7 and 10, so the advances are 3, 4 and 3.
  for (size_t i = 0; i < adv.size(); ++i) {
    at += adv[i] * k;
    const long next = std::lround(at);
    advances[i] = static_cast<int>(next - prev);
    prev = next;
  }
  rec_.Text(QPoint(static_cast<int>(std::lround(origin.x())), static_cast<int>(std::lround(origin.y()))),
            text, advances);
}

bool MetafilePaintEngine::UsePenColorForText() {
  if (pen_.style() == Qt::NoPen) return false;
  const std::optional<QColor> c = BrushColor(pen_.brush());
  if (!c || c->alpha() == 0) return false;
  const QRgb rgb = OverWhite(*c);
  // The text colour is sent only when it changes.
  if (!haveText_ || rgb != curText_) {
    rec_.SetTextColor(rgb);
    curText_ = rgb;
    haveText_ = true;
  }
  return true;
}

// engine_ is built on *recorder_, so recorder_ must already hold the recorder when engine_ is
// initialised.
MetafilePaintDevice::MetafilePaintDevice(QSize size, std::unique_ptr<MetafileRecorder> recorder)
    : size_(size),
      recorder_(std::move(recorder)),
      engine_(std::make_unique<MetafilePaintEngine>(*recorder_, size)) {}

MetafilePaintDevice::~MetafilePaintDevice() = default;

int MetafilePaintDevice::metric(PaintDeviceMetric m) const {
  switch (m) {
    case PdmWidth:
      return size_.width();
    case PdmHeight:
      return size_.height();
    case PdmWidthMM:
      // At 96 dots per inch, an 800-pixel side is 211.67 mm, reported as 212.
      return static_cast<int>(std::lround(size_.width() * 25.4 / kMetafileDpi));
    case PdmHeightMM:
      return static_cast<int>(std::lround(size_.height() * 25.4 / kMetafileDpi));
    case PdmNumColors:
      return INT_MAX;
    case PdmDepth:
      return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
      return kMetafileDpi;
    case PdmDevicePixelRatio:
      return 1;
    case PdmDevicePixelRatioScaled:
      // The scaled form of a device pixel ratio of 1.
      return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
    default:
      return QPaintDevice::metric(m);
  }
}

}  // namespace varnel
