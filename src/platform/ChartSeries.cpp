// The points and attributes of one chart series.
#include <algorithm>
#include <numeric>

#include "charttools/XYSeries.h"
#include "platform/Chart.h"

namespace varnel {

ChartSeries::ChartSeries(Chart* chart, SeriesKind kind) : chart_(chart), kind_(kind) {}

// Marks the owning chart's value range as stale. A series with a null chart_ changes only itself.
void ChartSeries::RangeChanged() const {
  if (chart_) chart_->rangeDirty_ = true;
}

void ChartSeries::SetTitle(const std::string& title) {
  title_ = title;
  if (chart_) chart_->UpdateLegendItem(index_);
}

void ChartSeries::SetColor(const QColor& c) {
  if (chart_) {
    // The old colour is counted out while color_ still holds it, so these two calls must come
    // before the assignment below.
    chart_->CountColor(color_, -1);
    chart_->CountColor(c, +1);
  }
  color_ = c;
  if (chart_) chart_->UpdateLegendItem(index_);
}

void ChartSeries::SetVisible(bool v) {
  // Setting the same visibility again touches neither the legend nor the range.
  if (visible_ == v) return;
  visible_ = v;
  if (chart_) chart_->UpdateLegendItem(index_);
  RangeChanged();
}

double ChartSeries::MaxX() const {
  if (x_.empty()) return 0;
  // Line series keep x ascending, because Add and AddPoints sort them, so the ends give the
  // bounds. Other kinds search every value.
  return kind_ == SeriesKind::Line ? x_.back() : *std::max_element(x_.begin(), x_.end());
}
double ChartSeries::MinX() const {
  if (x_.empty()) return 0;
  return kind_ == SeriesKind::Line ? x_.front() : *std::min_element(x_.begin(), x_.end());
}
double ChartSeries::MaxY() const {
  return y_.empty() ? 0 : *std::max_element(y_.begin(), y_.end());
}
double ChartSeries::MinY() const {
  return y_.empty() ? 0 : *std::min_element(y_.begin(), y_.end());
}

int ChartSeries::Add(double x, double y) {
  RangeChanged();
  // FastLine points, and any point at or after the last x, are appended. Otherwise upper_bound
  // places the point after all equal x: with x_ {1, 3, 3, 5}, Add(3, y) inserts at index 3 and
  // returns 3.
  if (kind_ == SeriesKind::FastLine || x_.empty() || x >= x_.back()) {
    x_.push_back(x);
    y_.push_back(y);
    return Count() - 1;
  }
  const auto pos = std::upper_bound(x_.begin(), x_.end(), x);
  const auto at = pos - x_.begin();
  x_.insert(pos, x);
  y_.insert(y_.begin() + at, y);
  return static_cast<int>(at);
}

void ChartSeries::AddPoints(std::span<const double> xs, std::span<const double> ys) {
  const size_t n = std::min(xs.size(), ys.size());
  if (n == 0) return;
  RangeChanged();
  const size_t old = x_.size();
  x_.insert(x_.end(), xs.begin(), xs.begin() + static_cast<std::ptrdiff_t>(n));
  y_.insert(y_.end(), ys.begin(), ys.begin() + static_cast<std::ptrdiff_t>(n));
  if (kind_ == SeriesKind::FastLine) return;
  // Only the new points and the last old one are checked. With 4 old points the check starts at
  // index 3, so new points that continue the order skip the sort.
  if (std::is_sorted(x_.begin() + static_cast<std::ptrdiff_t>(old > 0 ? old - 1 : 0), x_.end())) return;
  // Rare: points out of order. A stable sort by x keeps equal x in arrival order.
  StableOrderByX(x_, y_);
}

void ChartSeries::AddPoints(std::vector<double>&& xs, std::vector<double>&& ys) {
  // The vectors are taken over whole only into an empty series, with equal lengths, and with
  // sorted x for Line. Every other case is copied through the span overload.
  if (!x_.empty() || xs.size() != ys.size() ||
      (kind_ == SeriesKind::Line && !std::is_sorted(xs.begin(), xs.end()))) {
    AddPoints(std::span<const double>(xs), std::span<const double>(ys));
    return;
  }
  x_ = std::move(xs);
  y_ = std::move(ys);
  RangeChanged();
}

void ChartSeries::Delete(int i) {
  x_.erase(x_.begin() + i);
  y_.erase(y_.begin() + i);
  RangeChanged();
}

void ChartSeries::Erase(int first, int last) {
  if (first >= last) return;
  x_.erase(x_.begin() + first, x_.begin() + last);
  y_.erase(y_.begin() + first, y_.begin() + last);
  RangeChanged();
}

void ChartSeries::ScaleY(double f) {
  // Scaling y moves its bounds, hence the range mark.
  for (double& v : y_) v *= f;
  RangeChanged();
}

void ChartSeries::Clear() {
  x_.clear();
  y_.clear();
  RangeChanged();
}

}  // namespace varnel
