// The painter relay passes a second painter's drawing on to an open one: the result is the
// drawing itself, under the open painter's transform and inside its clip, and the open
// painter's state is as before afterwards.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "platform/PainterRelay.h"

namespace varnel {
namespace {

// Pens, brushes, text, transforms, save and restore, and clips of every kind.
void Drawing(QPainter& p) {
  p.fillRect(QRect(0, 0, 300, 200), QColor(240, 240, 200));
  p.setPen(QPen(Qt::red, 3, Qt::DashLine));
  p.drawLine(0, 0, 300, 200);
  p.save();
  p.setClipRect(QRect(20, 20, 120, 80));  // replaces
  p.setClipRect(QRect(60, 0, 200, 60), Qt::IntersectClip);
  p.setBrush(QColor(0, 0, 255, 128));
  p.drawEllipse(QRect(10, 10, 200, 120));
  p.restore();
  p.save();
  p.translate(150, 100);
  p.rotate(-30);
  p.setFont(QFont("DejaVu Sans", 12));
  p.setPen(Qt::darkGreen);
  p.drawText(QPoint(0, 0), QString::fromUtf8("Спектры"));
  p.restore();
  p.setClipping(false);
  p.setPen(QPen(Qt::black, 1));
  p.drawPolyline(QPolygon({QPoint(5, 190), QPoint(100, 150), QPoint(295, 190)}));
}

QImage Blank() {
  QImage img(400, 300, QImage::Format_RGB32);
  img.fill(Qt::white);
  return img;
}

TEST(PainterRelay, PassesTheDrawingOnUnderTheTargetsTransform) {
  QImage direct = Blank(), relayed = Blank();
  {
    QPainter p(&direct);
    p.translate(40, 30);
    Drawing(p);
  }
  {
    QPainter p(&relayed);
    p.translate(40, 30);
    const QPen pen(Qt::magenta, 2);
    p.setPen(pen);
    p.setBrush(Qt::yellow);
    {
      PainterRelay relay(p, QSize(300, 200));
      QPainter inner(&relay);
      Drawing(inner);
    }
    // The target is as it was.
    EXPECT_EQ(p.pen(), pen);
    EXPECT_EQ(p.brush(), QBrush(Qt::yellow));
    EXPECT_EQ(p.worldTransform(), QTransform::fromTranslate(40, 30));
    EXPECT_FALSE(p.hasClipping());
  }
  EXPECT_TRUE(direct == relayed);
}

TEST(PainterRelay, KeepsTheDrawingInsideTheTargetsClip) {
  QImage img = Blank();
  {
    QPainter p(&img);
    p.setClipRect(QRect(100, 100, 50, 50));
    PainterRelay relay(p, QSize(400, 300));
    QPainter inner(&relay);
    inner.setClipRect(QRect(0, 0, 400, 300));  // a clip of its own cannot widen the target's
    inner.fillRect(QRect(0, 0, 400, 300), Qt::black);
    inner.setClipping(false);
    inner.fillRect(QRect(0, 0, 400, 300), Qt::black);
  }
  for (const QPoint& outside :
       {QPoint(99, 120), QPoint(150, 120), QPoint(120, 99), QPoint(120, 150), QPoint(0, 0)})
    EXPECT_EQ(img.pixelColor(outside), QColor(Qt::white)) << outside.x() << "," << outside.y();
  EXPECT_EQ(img.pixelColor(100, 100), QColor(Qt::black));
  EXPECT_EQ(img.pixelColor(149, 149), QColor(Qt::black));
}

TEST(PainterRelay, HasItsSizeAndTheTargetsResolution) {
  QImage img = Blank();
  img.setDotsPerMeterX(11811);  // 300 dots per inch
  img.setDotsPerMeterY(11811);
  QPainter p(&img);
  const PainterRelay relay(p, QSize(123, 45));
  EXPECT_EQ(relay.width(), 123);
  EXPECT_EQ(relay.height(), 45);
  EXPECT_EQ(relay.logicalDpiX(), 300);
  EXPECT_EQ(relay.logicalDpiY(), 300);
}

}  // namespace
}  // namespace varnel
