/*
 * Turns stretches of a curve, given as point numbers first..last counted from 1, into
 * single-precision point arrays, least-squares fits over them, and chart lines titled from those
 * fits. ValidStretch guards every stretch. CurveRangePoints feeds FitCurveRange, and MakeFitLine
 * builds its caption with FitLineTitle. RangesAcceptable checks a pair of group ranges against the
 * point count of the chart's first series before they are taken.
 */
#include "curves/GroupFits.h"

#include <algorithm>

#include "text/CheckedMath.h"
#include "text/Errors.h"
#include "text/NumberText.h"

namespace varnel {

namespace {
// True only when 1 <= first <= last <= count; with count 9, 1..9 passes while 1..0 and 2..10 fail,
// and with count 0 every stretch fails.
bool ValidStretch(size_t count, int first, int last) {
  return first >= 1 && last >= first && static_cast<size_t>(last) <= count;
}
}  // namespace

bool RangesAcceptable(const GroupRanges& r, std::optional<int> firstSeriesPoints) {
  const bool inOrder = r.ColdFrom >= 1 && r.ColdTo >= r.ColdFrom && r.HotFrom >= 1 && r.HotTo >= r.HotFrom;
  if (!inOrder) return false;
  // Without a series, order alone decides; with a 23-point series, 1..9 and 10..23 pass but HotTo
  // 24 fails. Overlap between the two groups is not checked.
  return !firstSeriesPoints || (*firstSeriesPoints >= r.ColdTo && *firstSeriesPoints >= r.HotTo);
}

TPointArr CurveRangePoints(std::span<const double> xs, std::span<const double> ys, int first, int last) {
  // Checked against the shorter of the two arrays, so indexing either span stays in bounds.
  if (!ValidStretch(std::min(xs.size(), ys.size()), first, last)) throw EArgumentError("bad borders");
  TPointArr points;
  points.reserve(static_cast<size_t>(last - first + 1));
  // j runs over the 0-based indices first-1..last-1; for 10..23 that is 9..22, fourteen points.
  for (int j = first - 1; j < last; ++j) {
    const auto i = static_cast<size_t>(j);
    points.push_back({RoundToSingle(xs[i]), RoundToSingle(ys[i])});
  }
  return points;
}

TLineFit FitCurveRange(std::span<const double> xs, std::span<const double> ys, int first, int last) {
  TLineFit fit;
  FitLineLSQ(CurveRangePoints(xs, ys, first, last), fit);
  return fit;
}

std::string FitLineTitle(std::string_view prefix, const TLineFit& fit) {
  // The title shows -1/A rather than A itself, since the lines are read as y = -Ax + B.
  const double inverse = CheckedDiv(-1.0, fit.A);
  std::string title(prefix);
  title += FormatGeneral(inverse, 4, 5);
  title += "  B= ";
  title += FormatGeneral(fit.B, 4, 5);
  title += " err= ";
  title += FormatGeneral(fit.Err, 4, 5);
  return title;
}

XYSeries MakeFitLine(std::string_view prefix, const TLineFit& fit, std::span<const double> xs, int first,
                     int last) {
  XYSeries line;
  // The stretch 1..0 marks a curve without points and is tested before ValidStretch, which would
  // reject it.
  if (first == 1 && last == 0) {
    line.title = std::string(prefix) + std::string(kNoPointsFitText);
    return line;
  }
  if (!ValidStretch(xs.size(), first, last)) throw EArgumentError("bad borders");
  line.title = FitLineTitle(prefix, fit);
  // The line spans exactly the fitted x values, xs[first-1] through xs[last-1], while its y values
  // come from the fit, not from the curve.
  line.x.assign(xs.begin() + (first - 1), xs.begin() + last);
  line.y.reserve(line.x.size());
  for (double x : line.x) line.y.push_back(fit.A * x + fit.B);
  return line;
}

}  // namespace varnel
