#pragma once
// A paint device whose drawing goes straight on to a painter that is already open. Code
// that insists on opening its own painter (QCustomPlot paints through its QCPPainter) can
// so paint into any painter, a picture's or a printer's, without recording the drawing
// first: every call is passed on as it comes, under the painter's own transform and clip.
#include <QPaintDevice>
#include <QPainter>
#include <QSize>
#include <memory>

namespace varnel {

class PainterRelayEngine;

class PainterRelay : public QPaintDevice {
 public:
  // `size` is the device's size in the target painter's current coordinates; its
  // resolution is that of the target's device. The target must stay open while a painter
  // is open on the relay; its state is as before once that painter ends.
  PainterRelay(QPainter& target, QSize size);
  ~PainterRelay() override;
  QPaintEngine* paintEngine() const override;

 protected:
  int metric(PaintDeviceMetric metric) const override;

 private:
  QPainter& target_;
  QSize size_;
  std::unique_ptr<PainterRelayEngine> engine_;
};

}  // namespace varnel
