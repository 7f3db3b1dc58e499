/*
 * Computes a line fit's error statistics from the points and the fit's own coefficients, without
 * fitting again.
 */
#include "charttools/FitStats.h"

#include <cmath>

#include "text/CheckedMath.h"
#include "text/Errors.h"

namespace varnel {

LineFitStats FitStatistics(const TPointArr& points, const TLineFit& fit) {
  if (points.empty()) throw EArgumentError("A fit without points has no statistics");
  LineFitStats s;
  s.Points = static_cast<int>(points.size());
  s.A = fit.A;
  s.B = fit.B;
  s.Err = fit.Err;
  // CheckedDiv raises the arithmetic error for a zero slope before any sums are made.
  s.InvA = CheckedDiv(-1.0, fit.A);

  const double n = static_cast<double>(points.size());
  double sx = 0, sy = 0;
  for (const TPointF& p : points) {
    sx += p.x;
    sy += p.y;
  }
  const double mx = sx / n, my = sy / n;
  // Sums about the means, so that large F values lose no digits to cancellation.
  double sxx = 0, syy = 0, ssr = 0;
  for (const TPointF& p : points) {
    const double dx = p.x - mx, dy = p.y - my;
    const double r = p.y - (fit.A * p.x + fit.B);
    sxx += dx * dx;
    syy += dy * dy;
    ssr += r * r;
  }
  CheckFinite(sxx);
  CheckFinite(syy);
  CheckFinite(ssr);
  // R² stays absent when every y equals the mean.
  if (syy > 0) s.R2 = 1 - ssr / syy;
  if (points.size() >= 3 && sxx > 0) {
    // The residual variance uses n - 2 degrees of freedom, hence the three-point minimum;
    // SigmaInvA follows from d(-1/A)/dA = 1/A².
    const double variance = ssr / (n - 2);
    s.SigmaA = std::sqrt(variance / sxx);
    s.SigmaB = std::sqrt(variance * (1 / n + mx * mx / sxx));
    s.SigmaInvA = *s.SigmaA / (fit.A * fit.A);
    CheckFinite(*s.SigmaInvA);
  }
  return s;
}

}  // namespace varnel
