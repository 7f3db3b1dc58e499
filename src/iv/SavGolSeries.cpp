/*
 * Computes a Savitzky-Golay derivative of a chart series without placing it on any chart.
 */
#include "iv/SavGolSeries.h"

#include "iv/savgol.h"
#include "platform/Chart.h"

namespace varnel {

DetachedSeries SGFilterAndSecondDerive(const ChartSeries& series, int window_size, int degree, int order) {
  DetachedSeries out;
  // The derivative order comes from `order`, and the polynomial degree from `degree`.
  out.y = SavGolDerive(GetSeriesPoints(series), window_size, degree, order);
  out.title = series.Title();
  out.color = series.Color();
  out.x.assign(series.Xs().begin(), series.Xs().end());
  return out;
}

}  // namespace varnel
