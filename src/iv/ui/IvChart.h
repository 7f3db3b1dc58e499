#pragma once
// The I-V chart's side of the analysis: views of its series for the plain functions of
// IvAnalysis.h, and the steps that put their results on the chart. Each step changes the
// chart only with results that are already computed.
#include <vector>

#include "iv/CutLines.h"
#include "iv/IvAnalysis.h"

namespace varnel {

class Chart;
class ChartSeries;

// Views of the series at `indices` (every series, hidden ones included, when omitted).
std::vector<IvCurveView> CurveViews(const Chart& chart);
std::vector<IvCurveView> CurveViews(const Chart& chart, const std::vector<int>& indices);

// Replaces every series by the computed curves, in their order, all tagged kIvCurveTag.
// With `keepColours` a curve takes the colour of the series it was computed from (its
// `source`); otherwise each takes the next free colour.
void ReplaceAllSeries(Chart& chart, std::vector<IvCurve>&& curves, bool keepColours);

// "Обрезать": every series keeps its points from the first one whose x is not below b.c to
// the last one whose x is not above b.d; a series with no such point stays, empty.
void TrimAllSeries(Chart& chart, TrimBounds b);

// The y axis turns logarithmic: every point whose y is below 0 goes from every series.
void DropNegativePoints(Chart& chart);

// The indices of the series that are not fit lines ("Линейный МНК", "Логарифмический МНК").
std::vector<int> CurveIndicesWithoutFitLines(const Chart& chart);

}  // namespace varnel
