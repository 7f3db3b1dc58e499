#pragma once
// The chart side of the Savitzky-Golay derivatives: a derivative of a chart series as a
// series computed off the chart.
#include "charttools/SeriesAdapters.h"

namespace varnel {

// The derivative of a chart series as a new fast-line series with the source's title and
// colour and its exact x values; nothing is placed on a chart.
DetachedSeries SGFilterAndSecondDerive(const ChartSeries& series, int window_size, int degree, int order);

}  // namespace varnel
