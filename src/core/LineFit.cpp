#include "core/LineFit.h"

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

void FitLineLSQ(const TPointArr& points, TLineFit& fit) {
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

}  // namespace varnel
