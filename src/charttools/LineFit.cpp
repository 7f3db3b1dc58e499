#include "charttools/LineFit.h"

#include <interpolation.h>

#include <cmath>

#include "text/CheckedMath.h"
#include "text/Errors.h"

namespace varnel {

namespace {
// The smallest magnitude that rounds to infinity as a float: FLT_MAX plus half an ulp
// (the tie goes to the even neighbour, which is infinity).
constexpr double kFloatOverflow = 0x1.ffffffp+127;
}  // namespace

float RoundToSingle(double v) {
  CheckFinite(v);
  if (std::fabs(v) >= kFloatOverflow) throw EMathError("Floating point overflow");
  return static_cast<float>(v);
}

void FitLineLSQBySolver(const TPointArr& points, TLineFit& fit) {
  const auto n = static_cast<alglib::ae_int_t>(points.size());
  if (n == 0) return;
  alglib::real_1d_array y;
  alglib::real_2d_array basis;
  y.setlength(n);
  basis.setlength(n, 2);
  for (alglib::ae_int_t i = 0; i < n; ++i) {
    const TPointF& p = points[static_cast<size_t>(i)];
    y[i] = p.y;
    basis[i][0] = 1.0;
    basis[i][1] = p.x;
  }
  alglib::ae_int_t info = 0;
  alglib::real_1d_array c;
  alglib::lsfitreport rep;
  try {
    alglib::lsfitlinear(y, basis, n, 2, info, c, rep);
  } catch (const alglib::ap_error& e) {
    throw EArgumentError(e.msg);
  }
  // The completion code is not examined: the SVD-based solver gives usable coefficients
  // for degenerate data too, and those are what the callers draw.
  fit.A = c[1];
  fit.B = c[0];
  fit.Err = rep.avgrelerror;
}

void FitLineLSQ(const TPointArr& points, TLineFit& fit) {
  const size_t n = points.size();
  if (n == 0) return;
  // The normal equations of the basis (1, x) about the mean x. Their condition number is
  // known from the sums: sigma1^2 + sigma2^2 = n + sum x^2 and sigma1^2 * sigma2^2 = n * Sxx.
  // Well-conditioned data (nearly every fit) is solved here, thousands of times faster than
  // the general solver and to the same rounding; nearly degenerate data goes to the solver.
  double sx = 0, sy = 0;
  for (const TPointF& p : points) {
    sx += p.x;
    sy += p.y;
  }
  const double mx = sx / static_cast<double>(n), my = sy / static_cast<double>(n);
  double sxx = 0, sxy = 0, sumX2 = 0;
  for (const TPointF& p : points) {
    const double dx = p.x - mx;
    sxx += dx * dx;
    sxy += dx * (p.y - my);
    sumX2 += static_cast<double>(p.x) * p.x;
  }
  const double spread = static_cast<double>(n) + sumX2;
  constexpr double kMaxCondition2 = 1e12;  // condition number up to 1e6
  if (n < 2 || !(static_cast<double>(n) * sxx * kMaxCondition2 > spread * spread) || !std::isfinite(spread)) {
    FitLineLSQBySolver(points, fit);
    return;
  }
  const double a = sxy / sxx;
  const double b = my - a * mx;
  if (!std::isfinite(a) || !std::isfinite(b)) {
    // A y that is not a number: the solver decides what such data gives.
    FitLineLSQBySolver(points, fit);
    return;
  }
  // The average relative error over the points whose y is not 0.
  double rel = 0;
  size_t counted = 0;
  for (const TPointF& p : points) {
    if (p.y == 0) continue;
    rel += std::fabs(b + a * p.x - p.y) / std::fabs(static_cast<double>(p.y));
    ++counted;
  }
  fit.A = a;
  fit.B = b;
  fit.Err = counted > 0 ? rel / static_cast<double>(counted) : 0;
}

}  // namespace varnel
