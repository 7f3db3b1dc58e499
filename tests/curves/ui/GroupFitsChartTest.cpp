// The curves window fits through the chart; the batch run fits the same curves off the chart.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "charttools/ui/SeriesAdapters.h"
#include "curves/GroupFits.h"
#include "platform/Chart.h"

namespace varnel {
namespace {

struct Curve {
  std::vector<double> x, y;
};

TEST(FitCurveRange, GivesWhatTheChartsFitGivesForTheSameCurve) {
  // Both round the values to 32-bit floats before fitting, so the numbers are the same.
  const Curve c = {{0.1, 1.7, 2.9, 4.3, 5.05}, {1.0 / 3, -0.7, 2.2, 1e-3, 7.77}};
  Chart chart;
  ChartSeries& s = chart.AddSeries(SeriesKind::Line, "curve");
  s.AddPoints(c.x, c.y);
  for (auto [first, last] : {std::pair{1, 5}, std::pair{2, 4}}) {
    TLineFit onChart;
    FitSeriesLineRange(chart, 0, first, last, onChart);
    const TLineFit plain = FitCurveRange(c.x, c.y, first, last);
    EXPECT_EQ(plain.A, onChart.A);
    EXPECT_EQ(plain.B, onChart.B);
    EXPECT_EQ(plain.Err, onChart.Err);
  }
}

}  // namespace
}  // namespace varnel
