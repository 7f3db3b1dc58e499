#pragma once
// What the probe analysis found, drawn over the I-V chart: the stretches its fits used (the
// ion branch, the exponential region, the electron saturation) as light bands, the fitted
// current over each, and the floating and plasma potentials as vertical lines. A curve's
// drawing shows only while the chart still holds that curve as it was analysed.
#include <QColor>
#include <string>
#include <vector>

#include "iv/ProbeAnalysis.h"

class QPainter;

namespace varnel {

class Chart;
class ChartSeries;

// A series as it was when analysed: its title, point count and end points.
struct SeriesSignature {
  std::string title;
  int count = 0;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  static SeriesSignature Of(const ChartSeries& s);
  bool operator==(const SeriesSignature&) const = default;
};

struct ProbeDrawing {
  SeriesSignature series;
  QColor color;
  ProbeResult result;
};

class ProbeOverlay {
 public:
  explicit ProbeOverlay(Chart& chart);
  ~ProbeOverlay();
  ProbeOverlay(const ProbeOverlay&) = delete;
  ProbeOverlay& operator=(const ProbeOverlay&) = delete;

  void SetDrawings(std::vector<ProbeDrawing> drawings);
  const std::vector<ProbeDrawing>& Drawings() const { return drawings_; }
  // The drawings whose curves the chart still holds as they were.
  std::vector<const ProbeDrawing*> Shown() const;
  void Paint(QPainter& p) const;

 private:
  Chart& chart_;
  int painter_ = 0;
  std::vector<ProbeDrawing> drawings_;
};

}  // namespace varnel
