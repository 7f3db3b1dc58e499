#include "curves/CurvePoints.h"

#include <algorithm>
#include <numeric>

#include "text/CheckedMath.h"
#include "text/Errors.h"
#include "text/NumberText.h"

namespace varnel {

double CurveLnZ(double intensity, const TCoeffInfo& coeff, int row, float firstK) {
  const double weighted = CheckFinite(coeff.k * intensity);
  const double divisor = (row + static_cast<double>(firstK) - 0.5) * 2 + 1;
  return CheckedLn(CheckedDiv(CheckedDiv(weighted, coeff.S), divisor));
}

TemperatureCurve CurvePoints(const CurvePeaks& peaks, int rangeFirst, float firstK,
                             const TCoeffTable& table, bool baselineTakenOff) {
  TemperatureCurve curve;
  curve.x.reserve(peaks.points.size());
  curve.y.reserve(peaks.points.size());
  curve.line.reserve(peaks.points.size());
  curve.flags.reserve(peaks.points.size());
  const int first = std::max(rangeFirst, 1);
  for (const PeakPos& p : peaks.points) {
    if (p.line < first || p.line > table.CoeffCount() || (baselineTakenOff && !(p.y > 0))) continue;
    const int row = p.line - 1;
    const TCoeffInfo& c = table.Coeffs[static_cast<size_t>(row)];
    double lnZ = 0;
    try {
      lnZ = CurveLnZ(p.y, c, row, firstK);
    } catch (const EMathError& e) {
      // Coefficients that fail for an ordinary intensity are to blame, not the spectrum.
      bool coeffsFail = false;
      try {
        CurveLnZ(1.0, c, row, firstK);
      } catch (const EMathError&) {
        coeffsFail = true;
      }
      if (coeffsFail)
        throw ECoeffMathError(std::string(e.what()) + " (коэффициенты линии " + FormatInteger(p.line) +
                                  " в " + table.File + ": k = " + FormatGeneral(c.k, 15, 0) +
                                  ", S = " + FormatGeneral(c.S, 15, 0) + ")",
                              p.line);
      throw EMathError(std::string(e.what()) + " (спектр \"" + peaks.Title + "\", линия " +
                       FormatInteger(p.line) + ")");
    }
    curve.x.push_back(c.F);
    curve.y.push_back(lnZ);
    curve.line.push_back(p.line);
    curve.flags.push_back(p.flags);
  }
  // The chart keeps a curve's points sorted by x; F normally grows with the line, and when it
  // does not, the points are put in the chart's order so that point numbers mean the same here.
  if (!std::is_sorted(curve.x.begin(), curve.x.end())) {
    std::vector<size_t> order(curve.x.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return curve.x[a] < curve.x[b]; });
    TemperatureCurve sorted;
    for (size_t i : order) {
      sorted.x.push_back(curve.x[i]);
      sorted.y.push_back(curve.y[i]);
      sorted.line.push_back(curve.line[i]);
      sorted.flags.push_back(curve.flags[i]);
    }
    curve = std::move(sorted);
  }
  return curve;
}

}  // namespace varnel
