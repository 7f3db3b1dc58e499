/*
 * Fits a group stretch while leaving points out. FitGroupExcluding first drops the points whose
 * flags are set and fits the rest by least squares. When asked, it then removes, one per pass, the
 * point with the largest externally studentized residual from DeletedResiduals and refits.
 * Excluded points carry their line-table row and reason and end in point order, the order in which
 * ExcludedText lists them.
 */
#include "curves/RobustFits.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/LineFlagNames.h"
#include "curves/GroupFits.h"
#include "text/NumberText.h"

namespace varnel {

namespace {

// The externally studentized residual of every point about the least-squares line of all of
// them: r_i / (s_(i) sqrt(1 - h_i)), s_(i) the residual deviation of the fit without point i
// (taken from the full fit by the deleted-residual identity), h_i the point's leverage.
std::vector<double> DeletedResiduals(const TPointArr& pts, const TLineFit& fit) {
  const size_t n = pts.size();
  std::vector<double> t(n, 0.0);
  // With fewer than 4 points the deleted scatter would divide by n - 3 <= 0, so every residual
  // stays 0 and no point can be rejected.
  if (n < 4) return t;
  // scale is the largest |y|, which sets the rounding floor below.
  double mx = 0, scale = 0;
  for (const TPointF& p : pts) {
    mx += p.x;
    scale = std::max(scale, std::fabs(static_cast<double>(p.y)));
  }
  mx /= static_cast<double>(n);
  double sxx = 0, ssr = 0;
  std::vector<double> r(n);
  for (size_t i = 0; i < n; ++i) {
    const double dx = pts[i].x - mx;
    sxx += dx * dx;
    r[i] = pts[i].y - (fit.A * pts[i].x + fit.B);
    ssr += r[i] * r[i];
  }
  // When all x are equal or NaN, leverage is undefined and the residuals stay 0.
  if (!(sxx > 0)) return t;
  // The rounding of the points to single precision: scatter below it is no scatter.
  const double rounding = scale * std::numeric_limits<float>::epsilon();
  for (size_t i = 0; i < n; ++i) {
    const double dx = pts[i].x - mx;
    // This is the leverage of a straight-line fit; with n = 9 and the point at the mean x, h =
    // 1/9.
    const double h = 1 / static_cast<double>(n) + dx * dx / sxx;
    // At h = 1 the divisions below would be by zero, so the point keeps t = 0.
    if (!(h < 1)) continue;
    // Deleted-residual identity: the sum of squared residuals without point i is SSR - r_i²/(1 -
    // h_i), taken over n - 1 - 2 = n - 3 degrees of freedom.
    const double deleted = (ssr - r[i] * r[i] / (1 - h)) / static_cast<double>(n - 3);
    // A slightly negative value from cancellation is clamped to 0 before the root, then the floor
    // applies.
    const double s = std::max(std::sqrt(std::max(deleted, 0.0)), rounding);
    // s is 0 only when every y is 0 and the scatter is 0 too.
    t[i] = s > 0 ? r[i] / (s * std::sqrt(1 - h)) : 0.0;
  }
  return t;
}

}  // namespace

GroupFit FitGroupExcluding(std::span<const double> xs, std::span<const double> ys, std::span<const int> lines,
                           std::span<const std::uint32_t> flags, int first, int last,
                           const FitExclusionOptions& options) {
  // Validates the stretch, raising "bad borders", and rounds its points once; each kept point is
  // picked out of this array at offset j - first.
  const TPointArr all = CurveRangePoints(xs, ys, first, last);
  GroupFit g;
  // Gives the line-table row for a point number, or 0 when lines is empty or too short.
  auto lineOf = [&](int point) { return static_cast<size_t>(point - 1) < lines.size() ? lines[static_cast<size_t>(point - 1)] : 0; };
  for (int j = first; j <= last; ++j) {
    const auto i = static_cast<size_t>(j - 1);
    const std::uint32_t f = i < flags.size() ? flags[i] : 0;
    if (options.ExcludeFlagged && f != 0) {
      g.Excluded.push_back({j, lineOf(j), LineFlagsText(f)});
      continue;
    }
    g.Points.push_back(all[static_cast<size_t>(j - first)]);
    g.PointNumbers.push_back(j);
  }
  // When every point is excluded, no fit is made and Fit keeps its default.
  if (!g.Points.empty()) FitLineLSQ(g.Points, g.Fit);

  if (options.RejectOutliers) {
    // The cap is a quarter of the points left after the flags, fixed before any rejection: 9
    // points allow 2, 23 allow 5, and 3 allow none.
    const size_t most = g.Points.size() / 4;
    // A rejection happens only while more than kFewestUsablePoints remain, so at least 4 points
    // are always left.
    for (size_t rejected = 0; rejected < most && g.Points.size() > static_cast<size_t>(kFewestUsablePoints);
         ++rejected) {
      const std::vector<double> t = DeletedResiduals(g.Points, g.Fit);
      size_t worst = 0;
      for (size_t i = 1; i < t.size(); ++i)
        if (std::fabs(t[i]) > std::fabs(t[worst])) worst = i;
      // Stops at the first pass where no point exceeds 3 sigma; the negated form also stops on a
      // NaN residual.
      if (!(std::fabs(t[worst]) > kOutlierSigmas)) break;
      const int j = g.PointNumbers[worst];
      g.Excluded.push_back({j, lineOf(j), kOutlierReason});
      g.Points.erase(g.Points.begin() + static_cast<long>(worst));
      g.PointNumbers.erase(g.PointNumbers.begin() + static_cast<long>(worst));
      // Fit is reset so that the refit starts from a default TLineFit, as the first fit did.
      g.Fit = TLineFit{};
      FitLineLSQ(g.Points, g.Fit);
    }
    // Outliers were appended after the flagged points, so this sort restores point order.
    std::sort(g.Excluded.begin(), g.Excluded.end(),
              [](const ExcludedPoint& a, const ExcludedPoint& b) { return a.Point < b.Point; });
  }
  return g;
}

std::string ExcludedText(std::span<const ExcludedPoint> excluded) {
  std::string text;
  for (const ExcludedPoint& e : excluded) {
    // Entries are separated by "; ", and each one names the line-table row, not the point number.
    if (!text.empty()) text += "; ";
    text += FormatInteger(e.Line) + " " + e.Why;
  }
  return text;
}

}  // namespace varnel
