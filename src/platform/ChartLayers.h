#pragma once
// The chart's own drawing layers on QCustomPlot: the series, their marks and the overlay.
// Private to the chart's sources.
#include <qcustomplot.h>

#include "platform/Chart.h"

namespace varnel {

// The axes of a chart without series.
inline constexpr double kInitialRangeLower = 0, kInitialRangeUpper = 1;

// A font sized in pixels of a 96-dpi layout: off screen, text keeps its proportion to the
// chart whatever the resolution of the device.
QFont LayoutFont(QFont f);

// The plot widget; its layout is refreshed at once after an off-screen rendering, so that
// pixel conversions stay those of the screen.
class PlotWidget : public QCustomPlot {
 public:
  using QCustomPlot::QCustomPlot;
  using QCustomPlot::updateLayout;
};

// Draws every series straight from its arrays, in list order. One layerable for all series
// keeps QCustomPlot's bookkeeping constant however many series there are. Large series are
// reduced per pixel column (first, min, max, last), which keeps the polyline's look at a
// fraction of the cost.
class SeriesLayerable : public QCPLayerable {
 public:
  SeriesLayerable(QCustomPlot* plot, Chart* chart) : QCPLayerable(plot), chart_(chart) {}

 protected:
  void applyDefaultAntialiasingHint(QCPPainter* painter) const override { painter->setAntialiasing(false); }
  QRect clipRect() const override { return mParentPlot->axisRect()->rect(); }
  void draw(QCPPainter* painter) override;

 private:
  void DrawSeries(QCPPainter* painter, const ChartSeries& s) const;
  Chart* chart_;
};

// Draws the point marks of every series on their own buffered layer, so that moving a
// mark redraws the marks and not the data.
class MarksLayerable : public QCPLayerable {
 public:
  MarksLayerable(QCustomPlot* plot, Chart* chart) : QCPLayerable(plot), chart_(chart) {}

 protected:
  void applyDefaultAntialiasingHint(QCPPainter* painter) const override { painter->setAntialiasing(false); }
  QRect clipRect() const override { return mParentPlot->axisRect()->rect(); }
  void draw(QCPPainter* painter) override;

 private:
  Chart* chart_;
};

// Draws a short left axis title upright, in the room the axis keeps for a turned title.
class UprightTitleLayerable : public QCPLayerable {
 public:
  UprightTitleLayerable(QCustomPlot* plot, Chart* chart) : QCPLayerable(plot), chart_(chart) {}

 protected:
  void applyDefaultAntialiasingHint(QCPPainter* painter) const override { painter->setAntialiasing(true); }
  void draw(QCPPainter* painter) override;

 private:
  Chart* chart_;
};

// Draws the zoom rectangle and the overlay painters on the overlay layer.
class OverlayLayerable : public QCPLayerable {
 public:
  OverlayLayerable(QCustomPlot* plot, Chart* chart) : QCPLayerable(plot), chart_(chart) {}

 protected:
  void applyDefaultAntialiasingHint(QCPPainter* painter) const override { painter->setAntialiasing(false); }
  QRect clipRect() const override { return mParentPlot->viewport(); }
  void draw(QCPPainter* painter) override;

 private:
  Chart* chart_;
};

}  // namespace varnel
