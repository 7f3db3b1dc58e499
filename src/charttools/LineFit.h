#pragma once
// Straight-line least-squares fits over arrays of single-precision points: the numeric
// kernel under the chart fits of the curves and I-V windows, with no chart in sight.
#include <vector>

namespace varnel {

// A point as the numeric routines see it: series values rounded to 32-bit floats.
struct TPointF {
  float x = 0;
  float y = 0;
};
using TPointArr = std::vector<TPointF>;
using TPointVector = TPointArr;

// Result of a straight-line fit y = A*x + B; Err is the average relative error over the
// fitted points whose y is not 0.
struct TLineFit {
  double A = 0;
  double B = 0;
  double Err = 0;
};

// Rounds a series value to a 32-bit float. A value beyond the float range, or one that is
// not finite, raises the arithmetic error instead of turning into an infinity.
float RoundToSingle(double v);

// Fits y = A*x + B to all points by unweighted least squares; no points leave `fit` as it was.
// Degenerate data (one point, all x equal) goes to the solver unchanged.
void FitLineLSQ(const TPointArr& points, TLineFit& fit);
// The same fit by ALGLIB's linear least-squares solver alone (lsfitlinear over the basis
// (1, x), its average relative error). FitLineLSQ solves well-conditioned data itself, to the
// same coefficients, and hands everything else to this.
void FitLineLSQBySolver(const TPointArr& points, TLineFit& fit);

}  // namespace varnel
