#pragma once
// Value tracing on a chart: while on, a mouse move draws, for every series with a point under
// the mouse, a dashed blue cross through the cursor across the plotting rectangle and a blue
// read-out with its top-left corner at (X + 7, Y - h - 3), h being the height of "X". Only
// the chart's overlay is redrawn; the data never is.
#include <QPoint>
#include <functional>
#include <string>
#include <vector>

class QPainter;

namespace varnel {

class Chart;

class ChartTracer {
 public:
  // The read-out of a series at the mouse: its index and the axis values at the mouse.
  using TextFunction = std::function<std::string(int series, double x, double y)>;

  ChartTracer(Chart& chart, TextFunction text);
  ~ChartTracer();
  ChartTracer(const ChartTracer&) = delete;
  ChartTracer& operator=(const ChartTracer&) = delete;

  bool On() const { return on_; }
  // Switching off removes what was drawn.
  void SetOn(bool on);

  // To be called on every mouse move over the chart, after the window's own steps.
  void MouseMove(QPoint pos);
  // Removes the cross when the mouse leaves the chart.
  void MouseLeave();

  // The read-outs drawn by the last move, one per series under the mouse, in chart order.
  const std::vector<std::string>& Texts() const { return texts_; }

 private:
  void Paint(QPainter& painter) const;
  void Clear();

  Chart& chart_;
  TextFunction text_;
  int painterId_ = 0;
  bool on_ = false;
  QPoint pos_;
  std::vector<std::string> texts_;
};

}  // namespace varnel
