#pragma once
// A QPaintEngine that turns QPainter drawing into the few drawing records that Windows
// metafiles share (pens, brushes, fonts, polylines, polygons, rectangles, text, bitmaps),
// in whole device pixels. The enhanced and the old metafile writers each provide a
// MetafileRecorder; this engine does the rest once for both: it applies the painter's
// transform, clips every shape to the painter's clip rectangle and to the picture (so the
// files never rely on a reader's clipping and their coordinates stay small), drops points
// that repeat or lie on a straight run, and selects a pen, brush or font only when it
// changes.
#include <QColor>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPoint>
#include <QPolygonF>
#include <QRect>
#include <QString>
#include <QTransform>
#include <memory>
#include <span>
#include <vector>

namespace varnel {

// GDI pen styles as the records store them.
enum class MetaPenStyle { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4, Null = 5 };

struct MetaPen {
  MetaPenStyle style = MetaPenStyle::Solid;
  int width = 1;  // device pixels
  QRgb color = 0xff000000;
  bool operator==(const MetaPen&) const = default;
};

struct MetaBrush {
  bool null = true;
  QRgb color = 0xffffffff;
  bool operator==(const MetaBrush&) const = default;
};

struct MetaFont {
  QString family;
  int height = 12;     // em height in device pixels
  int escapement = 0;  // baseline angle, tenths of a degree counter-clockwise
  int weight = 400;    // 100 to 900
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  bool operator==(const MetaFont&) const = default;
};

// The records one metafile format writes. Coordinates are device pixels inside the
// picture; every call comes after the pen, brush and font it needs were set.
class MetafileRecorder {
 public:
  virtual ~MetafileRecorder() = default;
  virtual void SetPen(const MetaPen& pen) = 0;
  virtual void SetBrush(const MetaBrush& brush) = 0;
  virtual void SetFont(const MetaFont& font) = 0;
  virtual void SetTextColor(QRgb color) = 0;
  virtual void SetFillWinding(bool winding) = 0;
  virtual void Polyline(std::span<const QPoint> points) = 0;
  virtual void Polygon(std::span<const QPoint> points) = 0;
  // Several closed outlines filled as one shape (holes by the fill rule).
  virtual void PolyPolygon(std::span<const QPoint> points, std::span<const int> counts) = 0;
  // Outlined with the pen and filled with the brush; right and bottom are exclusive.
  virtual void Rectangle(const QRect& r) = 0;
  // Text with its baseline's left end at `origin`; advances[i] is the distance from
  // character i to the next along the baseline (one per UTF-16 unit of `text`).
  virtual void Text(QPoint origin, const QString& text, std::span<const int> advances) = 0;
  // A bitmap stretched over `target`.
  virtual void Image(const QRect& target, const QImage& image) = 0;
  // The painter ended: the file is complete.
  virtual void Finish() = 0;
};

// Clips an open polyline to a rectangle; each part inside becomes one polyline.
std::vector<QPolygonF> ClipPolyline(const QPolygonF& line, const QRectF& clip);
// Clips a polygon's area to a rectangle (the part of the area inside it).
QPolygonF ClipPolygon(const QPolygonF& polygon, const QRectF& clip);
// Rounds to whole pixels and leaves out points that repeat the previous one or lie on the
// straight segment between their neighbours. Closed outlines keep their last point.
std::vector<QPoint> RoundAndThin(const QPolygonF& points);

class MetafilePaintEngine : public QPaintEngine {
 public:
  MetafilePaintEngine(MetafileRecorder& recorder, QSize size);

  bool begin(QPaintDevice* device) override;
  bool end() override;
  void updateState(const QPaintEngineState& state) override;
  Type type() const override { return QPaintEngine::User; }

  void drawRects(const QRectF* rects, int count) override;
  void drawRects(const QRect* rects, int count) override;
  void drawLines(const QLineF* lines, int count) override;
  void drawLines(const QLine* lines, int count) override;
  void drawEllipse(const QRectF& r) override;
  void drawPath(const QPainterPath& path) override;
  void drawPoints(const QPointF* points, int count) override;
  void drawPoints(const QPoint* points, int count) override;
  void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override;
  void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override;
  void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override;
  void drawImage(const QRectF& r, const QImage& image, const QRectF& sr,
                 Qt::ImageConversionFlags flags) override;
  void drawTextItem(const QPointF& p, const QTextItem& textItem) override;

 private:
  // The shapes in device pixels, already transformed.
  void StrokeDevice(const QPolygonF& line);
  void FillDevice(const std::vector<QPolygonF>& outlines, bool winding, bool stroke);
  bool UsePen();              // false when the pen draws nothing
  bool UseBrush();            // false when the brush fills nothing
  bool UsePenColorForText();  // false when text would not show
  void SelectNullPen();
  void SelectNullBrush();
  QRectF ClipRect() const;

  MetafileRecorder& rec_;
  QSize size_;
  QPen pen_;
  QBrush brush_;
  QTransform xf_;
  double scale_ = 1;  // length of a logical unit in device pixels
  bool clipOn_ = false;
  QRectF clip_;  // device pixels, when clipOn_
  // What the recorder has selected now.
  MetaPen curPen_;
  MetaBrush curBrush_;
  MetaFont curFont_;
  QRgb curText_ = 0;
  bool curWinding_ = false;
  bool havePen_ = false, haveBrush_ = false, haveFont_ = false, haveText_ = false, haveFill_ = false;
};

// A picture of a fixed pixel size at 96 dots per inch whose drawing goes to a recorder.
class MetafilePaintDevice : public QPaintDevice {
 public:
  MetafilePaintDevice(QSize size, std::unique_ptr<MetafileRecorder> recorder);
  ~MetafilePaintDevice() override;
  QPaintEngine* paintEngine() const override { return engine_.get(); }
  QSize Size() const { return size_; }

 protected:
  int metric(PaintDeviceMetric metric) const override;
  MetafileRecorder& Recorder() const { return *recorder_; }

 private:
  QSize size_;
  std::unique_ptr<MetafileRecorder> recorder_;
  std::unique_ptr<MetafilePaintEngine> engine_;
};

// Dots per inch of the metafile pictures: the screen's, so that a picture has the size the
// chart has on screen.
inline constexpr int kMetafileDpi = 96;

}  // namespace varnel
