/*
 * Connects the chart to the plain analysis functions: CurveViews turns series picked by index into
 * title, x and y views, and the other functions put computed results back or edit points series by
 * series. ReplaceAllSeries reads any colours it keeps before it removes the series, because each
 * curve's `source` is an index into the chart as it was. Trimming and dropping negative points
 * change the points of each series but never the number of series.
 */
#include "iv/ui/IvChart.h"

#include "charttools/ui/SeriesAdapters.h"
#include "platform/Chart.h"

namespace varnel {

namespace {
IvCurveView ViewOf(const ChartSeries& s) {
  return {s.Title(), s.Xs(), s.Ys()};
}
}  // namespace

std::vector<IvCurveView> CurveViews(const Chart& chart) {
  std::vector<IvCurveView> v;
  // One view per series in index order, so view k describes series k, which later steps rely on
  // when they map results back to series.
  v.reserve(static_cast<size_t>(chart.SeriesCount()));
  for (int i = 0; i < chart.SeriesCount(); ++i) v.push_back(ViewOf(chart.Series(i)));
  return v;
}

std::vector<IvCurveView> CurveViews(const Chart& chart, const std::vector<int>& indices) {
  std::vector<IvCurveView> v;
  v.reserve(indices.size());
  // Each index must name a series of the chart; the order and any repeats of `indices` carry into
  // the result.
  for (int i : indices) v.push_back(ViewOf(chart.Series(i)));
  return v;
}

void ReplaceAllSeries(Chart& chart, std::vector<IvCurve>&& curves, bool keepColours) {
  std::vector<QColor> colours;
  // The colours are gathered first, one per curve in curve order, because RemoveAllSeries below
  // drops the series they come from; a `source` outside 0..SeriesCount()-1 gives a default QColor.
  if (keepColours)
    for (const IvCurve& c : curves)
      colours.push_back(c.source >= 0 && c.source < chart.SeriesCount() ? chart.Series(c.source).Color()
                                                                        : QColor());
  chart.RemoveAllSeries();
  // Without keepColours the colours vector stays empty and is never indexed; each curve gets a
  // default QColor instead.
  for (size_t i = 0; i < curves.size(); ++i)
    AppendSeries(chart, std::move(curves[i]), kIvCurveTag, keepColours ? colours[i] : QColor());
}

void TrimAllSeries(Chart& chart, TrimBounds b) {
  for (int i = 0; i < chart.SeriesCount(); ++i) {
    ChartSeries& s = chart.Series(i);
    const IndexRange r = TrimRange(s.Xs(), b.c, b.d);
    // The tail first, so that the points kept move only once.
    s.Erase(static_cast<int>(r.last), s.Count());
    s.Erase(0, static_cast<int>(r.first));
  }
}

void DropNegativePoints(Chart& chart) {
  for (int i = 0; i < chart.SeriesCount(); ++i) {
    ChartSeries& s = chart.Series(i);
    std::optional<XYPoints> kept = DropNegativeY(s.Xs(), s.Ys());
    // An empty optional leaves the series as it is; otherwise its points are replaced whole by the
    // kept ones.
    if (!kept) continue;
    s.Clear();
    s.AddPoints(std::move(kept->x), std::move(kept->y));
  }
}

std::vector<int> CurveIndicesWithoutFitLines(const Chart& chart) {
  std::vector<int> v;
  // A series is left out only when it is a fast line and also carries one of the two fit-line
  // tags; a fit-tagged series of another kind stays in.
  for (int i = 0; i < chart.SeriesCount(); ++i)
    if (!(chart.Series(i).IsFastLine() &&
          (chart.Series(i).Tag() == kIvFitLineTag || chart.Series(i).Tag() == kIvLogFitLineTag)))
      v.push_back(i);
  return v;
}

}  // namespace varnel
