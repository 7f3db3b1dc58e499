/*
 * Reads chart series into single-precision point arrays and hands them to FitLineLSQ. It also
 * removes fast-line fit series by tag and adds computed series to a chart. Point stretches count
 * from 1, while the chart's X and Y accessors count from 0.
 */
#include "charttools/ui/SeriesAdapters.h"

#include "platform/Chart.h"
#include "text/Errors.h"

namespace varnel {

TPointArr GetSeriesPoints(const ChartSeries& series) {
  const auto xs = series.Xs();
  const auto ys = series.Ys();
  TPointArr out(xs.size());
  // The point count follows Xs. Each value goes through RoundToSingle, which raises for a value
  // beyond the float range.
  for (size_t i = 0; i < xs.size(); ++i) out[i] = {RoundToSingle(xs[i]), RoundToSingle(ys[i])};
  return out;
}

TPointArr GetSeriesPointsRange(const ChartSeries& series, int first, int last) {
  TPointArr out;
  // Example: first 2 and last 4 on a five-point series reads chart points 1, 2 and 3.
  if (last < first || first < 1 || last > series.Count()) return out;
  out.reserve(static_cast<size_t>(last - first + 1));
  for (int k = first; k <= last; ++k)
    out.push_back({RoundToSingle(series.X(k - 1)), RoundToSingle(series.Y(k - 1))});
  return out;
}

void FitSeriesLine(const Chart& chart, int index, TLineFit& fit) {
  if (index < 0 || index >= chart.SeriesCount()) return;
  FitLineLSQ(GetSeriesPoints(chart.Series(index)), fit);
}

void FitSeriesLineRange(const Chart& chart, int index, int first, int last, TLineFit& fit) {
  // Both checks throw before FitLineLSQ runs, so `fit` keeps its old values on bad input.
  if (index < 0 || index >= chart.SeriesCount()) throw EArgumentError("bad borders");
  const ChartSeries& s = chart.Series(index);
  if (last < first || first < 1 || last > s.Count()) throw EArgumentError("bad borders");
  FitLineLSQ(GetSeriesPointsRange(s, first, last), fit);
}

void DeleteFitSeries(Chart& chart, std::uint8_t tag) {
  // The loop walks from the end so that removing series i does not shift the ones still to be
  // checked.
  for (int i = chart.SeriesCount() - 1; i >= 0; --i) {
    const ChartSeries& s = chart.Series(i);
    if (s.IsFastLine() && (tag == AllSeriesTag || s.Tag() == tag)) chart.RemoveSeries(i);
  }
}

ChartSeries& AppendSeries(Chart& chart, XYSeries&& s, int tag, QColor color) {
  ChartSeries& out = chart.AddSeries(SeriesKind::FastLine, s.title);
  // An invalid, default colour leaves the colour the chart chose when adding the series.
  if (color.isValid()) out.SetColor(color);
  out.SetTag(tag);
  out.AddPoints(std::move(s.x), std::move(s.y));
  return out;
}

}  // namespace varnel
