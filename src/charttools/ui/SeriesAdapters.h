#pragma once
// The chart side of the line fits: points of a chart series as single-precision pairs,
// fits over a series or a stretch of it, removal of fit lines by tag, and fast-line series
// computed off the chart and placed on it afterwards.
#include <QColor>
#include <cstdint>
#include <string>
#include <vector>

#include "charttools/LineFit.h"
#include "charttools/XYSeries.h"

namespace varnel {

class Chart;
class ChartSeries;

// Passed to DeleteFitSeries, removes every fit line whatever its tag; never set on a series.
inline constexpr std::uint8_t AllSeriesTag = 255;

// All points of a series, in point order.
TPointArr GetSeriesPoints(const ChartSeries& series);
// Points first..last (counted from 1, both included); empty when the stretch is not valid.
TPointArr GetSeriesPointsRange(const ChartSeries& series, int first, int last);

// Fit over all points of series `index`; an index outside the chart leaves `fit` as it was.
void FitSeriesLine(const Chart& chart, int index, TLineFit& fit);
// Fit over points first..last (from 1) of series `index`; raises "bad borders" when the
// index or the stretch is not valid, leaving `fit` as it was.
void FitSeriesLineRange(const Chart& chart, int index, int first, int last, TLineFit& fit);

// Removes the fast-line series whose tag equals `tag` (every fast-line series for
// AllSeriesTag). Other kinds always stay; the rest keep their order. The caller repaints.
void DeleteFitSeries(Chart& chart, std::uint8_t tag);

// Appends a series computed off the chart (once everything that could fail has been
// computed) as a new fast-line series at the end of the chart's list, with `tag`, taking
// over its points; its colour is the chart's next free one unless `color` is valid.
ChartSeries& AppendSeries(Chart& chart, XYSeries&& s, int tag, QColor color = {});

}  // namespace varnel
