/*
 * Implements the relay device: a QPaintEngine that repeats every state change and drawing call of
 * the painter opened on the relay on a target painter that is already open. begin saves the target
 * and keeps its world transform as a base; updateState stores the relayed state in fields and
 * applies it, putting the relayed transform on top of the base and narrowing the target's clip
 * with relayed clips; end restores the target. The device reports its own width and height and
 * takes every other metric from the target's device.
 */
#include "platform/PainterRelay.h"

#include <QPaintEngine>
#include <QPainterPath>

namespace varnel {

// Passes every call on to the target painter. The target's state at the start is saved;
// the relayed transform is applied on top of the target's, and relayed clips always stay
// inside the target's own clip.
class PainterRelayEngine : public QPaintEngine {
 public:
  // Claiming all features makes QPainter hand transforms, paths and images to this engine as they
  // are instead of emulating them, so the target painter does that work itself.
  explicit PainterRelayEngine(QPainter& target) : QPaintEngine(QPaintEngine::AllFeatures), t_(target) {}

  bool begin(QPaintDevice*) override {
    // Matched by the restore in end; updateState's restore/save pair keeps exactly this one saved
    // entry on the target's stack as the way back to its state at begin.
    t_.save();
    // Every relayed transform is multiplied onto this base as inner_ * base_, so relayed
    // coordinates pass through the target's own transform.
    base_ = t_.worldTransform();
    // A new painter starts from the defaults, whatever the target was set to.
    inner_ = QTransform();
    pen_ = QPen();
    brush_ = QBrush();
    brushOrigin_ = QPointF();
    font_ = QFont();
    background_ = QBrush(Qt::white);
    backgroundMode_ = Qt::TransparentMode;
    hints_ = {};
    composition_ = QPainter::CompositionMode_SourceOver;
    opacity_ = 1;
    // ApplyAll also reads the target's opacity, so a relayed opacity multiplies it: a target at
    // 0.5 and a relayed 0.4 paint at 0.2.
    ApplyAll();
    setActive(true);
    return true;
  }

  bool end() override {
    t_.restore();
    setActive(false);
    return true;
  }

  Type type() const override { return QPaintEngine::User; }

  void updateState(const QPaintEngineState& s) override {
    const DirtyFlags f = s.state();
    if (f & DirtyPen) pen_ = s.pen();
    if (f & DirtyBrush) brush_ = s.brush();
    if (f & DirtyBrushOrigin) brushOrigin_ = s.brushOrigin();
    if (f & DirtyFont) font_ = s.font();
    if (f & DirtyBackground) background_ = s.backgroundBrush();
    if (f & DirtyBackgroundMode) backgroundMode_ = s.backgroundMode();
    if (f & DirtyHints) hints_ = s.renderHints();
    if (f & DirtyCompositionMode) composition_ = s.compositionMode();
    if (f & DirtyOpacity) opacity_ = s.opacity();
    // The transform before the clip: a clip comes in the coordinates of its transform.
    if (f & DirtyTransform) inner_ = s.transform();
    const bool clipOff = (f & DirtyClipEnabled) && !s.isClipEnabled();
    const bool clipSet = f & (DirtyClipPath | DirtyClipRegion);
    // Narrowing cannot express a switched-off clip, a ReplaceClip or a NoClip, so the target goes
    // back to its state from begin; restore then save leaves one saved entry on its stack again.
    if (clipOff || (clipSet && s.clipOperation() != Qt::IntersectClip)) {
      // Back to the target's own clip, which also undoes every other setting: apply all again.
      t_.restore();
      t_.save();
      // The restore also reset the target's pen, brush, transform and the rest to their values at
      // begin, so every stored field is applied again, not only the dirty ones.
      ApplyAll();
    } else {
      Apply(f);
    }
    // After the branch above this intersects the new clip with the target's own clip (on replace)
    // or with the current one (on intersect); NoClip adds nothing and leaves the target's own
    // clip.
    if (clipSet && !clipOff && s.clipOperation() != Qt::NoClip) {
      // A clip is given in the coordinates of the relayed transform, so the target must be under
      // inner_ * base_ when the clip is set, whichever branch ran.
      t_.setWorldTransform(inner_ * base_);
      if (f & DirtyClipPath)
        t_.setClipPath(s.clipPath(), Qt::IntersectClip);
      else
        t_.setClipRegion(s.clipRegion(), Qt::IntersectClip);
    }
  }

  void drawRects(const QRect* r, int n) override { t_.drawRects(r, n); }
  void drawRects(const QRectF* r, int n) override { t_.drawRects(r, n); }
  void drawLines(const QLine* l, int n) override { t_.drawLines(l, n); }
  void drawLines(const QLineF* l, int n) override { t_.drawLines(l, n); }
  void drawEllipse(const QRectF& r) override { t_.drawEllipse(r); }
  void drawEllipse(const QRect& r) override { t_.drawEllipse(r); }
  void drawPath(const QPainterPath& path) override { t_.drawPath(path); }
  void drawPoints(const QPointF* p, int n) override { t_.drawPoints(p, n); }
  void drawPoints(const QPoint* p, int n) override { t_.drawPoints(p, n); }
  void drawPolygon(const QPointF* p, int n, PolygonDrawMode mode) override {
    switch (mode) {
      case PolylineMode:
        t_.drawPolyline(p, n);
        break;
      case ConvexMode:
        t_.drawConvexPolygon(p, n);
        break;
      default:
        // Both OddEvenMode and WindingMode land here; the mode only chooses the fill rule.
        t_.drawPolygon(p, n, mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
    }
  }
  void drawPolygon(const QPoint* p, int n, PolygonDrawMode mode) override {
    switch (mode) {
      case PolylineMode:
        t_.drawPolyline(p, n);
        break;
      case ConvexMode:
        t_.drawConvexPolygon(p, n);
        break;
      default:
        t_.drawPolygon(p, n, mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
    }
  }
  void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override { t_.drawPixmap(r, pm, sr); }
  void drawTiledPixmap(const QRectF& r, const QPixmap& pm, const QPointF& s) override {
    t_.drawTiledPixmap(r, pm, s);
  }
  void drawImage(const QRectF& r, const QImage& image, const QRectF& sr,
                 Qt::ImageConversionFlags flags) override {
    t_.drawImage(r, image, sr, flags);
  }
  void drawTextItem(const QPointF& p, const QTextItem& ti) override { t_.drawTextItem(p, ti); }

 private:
  void Apply(DirtyFlags f) {
    if (f & DirtyTransform) t_.setWorldTransform(inner_ * base_);
    if (f & DirtyPen) t_.setPen(pen_);
    if (f & DirtyBrush) t_.setBrush(brush_);
    if (f & DirtyBrushOrigin) t_.setBrushOrigin(brushOrigin_);
    if (f & DirtyFont) t_.setFont(font_);
    if (f & DirtyBackground) t_.setBackground(background_);
    if (f & DirtyBackgroundMode) t_.setBackgroundMode(backgroundMode_);
    if (f & DirtyHints) {
      // Clearing all of the target's hints first makes them equal hints_ exactly instead of the
      // union of both sets.
      t_.setRenderHints(t_.renderHints(), false);
      t_.setRenderHints(hints_, true);
    }
    if (f & DirtyCompositionMode) t_.setCompositionMode(composition_);
    if (f & DirtyOpacity) t_.setOpacity(outerOpacity_ * opacity_);
  }
  void ApplyAll() {
    // Called right after begin's save or after a restore, so this is the target's own opacity at
    // begin, never one the relay set.
    outerOpacity_ = t_.opacity();
    Apply(AllDirty);
  }

  QPainter& t_;
  QTransform base_, inner_;
  QPen pen_;
  QBrush brush_, background_;
  QPointF brushOrigin_;
  QFont font_;
  Qt::BGMode backgroundMode_ = Qt::TransparentMode;
  QPainter::RenderHints hints_;
  QPainter::CompositionMode composition_ = QPainter::CompositionMode_SourceOver;
  double opacity_ = 1, outerOpacity_ = 1;
};

PainterRelay::PainterRelay(QPainter& target, QSize size)
    : target_(target), size_(size), engine_(std::make_unique<PainterRelayEngine>(target)) {}

PainterRelay::~PainterRelay() = default;

QPaintEngine* PainterRelay::paintEngine() const {
  return engine_.get();
}

// Width and height are the relay's size; the other metrics come from the target's device so fonts
// and pens resolve at its resolution.
int PainterRelay::metric(PaintDeviceMetric m) const {
  switch (m) {
    case PdmWidth:
      return size_.width();
    case PdmHeight:
      return size_.height();
    default:
      break;
  }
  const QPaintDevice* d = target_.device();
  // A target painter with no device gives the base class defaults.
  if (!d) return QPaintDevice::metric(m);
  switch (m) {
    case PdmWidthMM:
      // Millimetres from pixels at the target's logical resolution: 960 pixels at 96 dpi give 960
      // * 25.4 / 96 = 254; a resolution of zero gives 0 instead of dividing by it.
      return d->logicalDpiX() > 0 ? static_cast<int>(size_.width() * 25.4 / d->logicalDpiX()) : 0;
    case PdmHeightMM:
      return d->logicalDpiY() > 0 ? static_cast<int>(size_.height() * 25.4 / d->logicalDpiY()) : 0;
    case PdmNumColors:
      return d->colorCount();
    case PdmDepth:
      return d->depth();
    case PdmDpiX:
      return d->logicalDpiX();
    case PdmDpiY:
      return d->logicalDpiY();
    case PdmPhysicalDpiX:
      return d->physicalDpiX();
    case PdmPhysicalDpiY:
      return d->physicalDpiY();
    case PdmDevicePixelRatio:
      return static_cast<int>(d->devicePixelRatio());
    case PdmDevicePixelRatioScaled:
      // The scaled metric carries the fractional ratio as an integer multiple of
      // devicePixelRatioFScale(), so a ratio such as 1.5 survives the int return.
      return static_cast<int>(d->devicePixelRatioF() * QPaintDevice::devicePixelRatioFScale());
    default:
      return QPaintDevice::metric(m);
  }
}

}  // namespace varnel
