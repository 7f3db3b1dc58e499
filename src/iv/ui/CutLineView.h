#pragma once
// The cut lines on a chart: the state machine of CutLines fed with the chart's mouse events
// and plot area, its zoom switch applied to the chart, and the lines drawn by an overlay
// painter, so that dragging a line redraws the overlay and never the data.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "iv/CutLines.h"

class QPainter;

namespace varnel {

class Chart;

class CutLineView {
 public:
  // Draws `lines` on `chart` from now on; both must outlive the view.
  CutLineView(CutLines& lines, Chart& chart);
  ~CutLineView();
  CutLineView(const CutLineView&) = delete;
  CutLineView& operator=(const CutLineView&) = delete;

  // The plot area's edges: Left and Right are the pixels of the bottom axis' lower and
  // upper value, so that lines at 0 and 1 stand on the ends of the range shown.
  PlotEdges Edges() const;
  int GetCut1() const { return lines_.GetCut1(Edges()); }
  int GetCut2() const { return lines_.GetCut2(Edges()); }

  // Both lines, 2 pixels wide and blue, from the top to the bottom of the plot area, while
  // they are shown; while one is dragged, each carries its x value at its top.
  void Paint(QPainter& p) const;
  // The x values (of the bottom axis) the lines stand at.
  double Cut1Value() const;
  double Cut2Value() const;
  // Both values (first line, second line) while the lines are shown; nothing while hidden.
  std::optional<std::pair<double, double>> ShownRange() const;
  // "x1 = …; x2 = …": the read-out of the lines' values.
  std::string Readout() const;
  // The labels the last drawing put at the lines (empty when it drew none).
  const std::vector<std::string>& Labels() const { return labels_; }

  // Mouse events with the pixel x in the chart's coordinates.
  void Press(int x);
  void Move(int x);
  void Release();
  void Leave();

  // The x values between the lines ("Обрезать"), the lines then moved to the plot area's
  // edges; nothing while they are hidden.
  std::optional<TrimBounds> Trim();

 private:
  void Apply(CutStep step);
  CutLines& lines_;
  Chart& chart_;
  int painter_ = 0;
  mutable std::vector<std::string> labels_;
};

}  // namespace varnel
