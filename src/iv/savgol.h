#pragma once
// Savitzky-Golay filters: the convolution coefficients of a least-squares polynomial over a
// moving window, and smoothed derivatives of sampled curves computed with them.
#include <vector>

#include "charttools/LineFit.h"

namespace varnel {

using TDoubleVector = std::vector<double>;

// Coefficients for nl samples left and nr right of the centre, polynomial degree m and
// derivative order ld: entry nl + k weighs the sample k places from the centre, and the
// weighted sum is the coefficient of t^ld of the fitted polynomial. Raises "Bad arguments"
// (also for m < 0, ld < 0 and ld > m, which have no meaning), the derivative-order message
// for ld > 5, and "Troubles with matrix solving! :((" when the solver reports a singular system.
TDoubleVector SavGolCoeffs(int nl, int nr, int m, int ld);

// The ld-th derivative of y by x at every point, over a centred window of 2*(window/2)+1
// samples; the first and last window/2 values repeat their nearest interior value. A curve
// with fewer points than the window raises an argument error; a window whose end samples
// share their x raises the arithmetic error.
TDoubleVector SavGolDerive(const TPointVector& points, int window, int m, int ld);

// The sums s[j] = sum over k of c[half + k] * y[j + k], k = -half..half, of the points' y
// values, for the points j that have a whole window (half = c.size() / 2); other entries of
// `out` are left alone. The direct form takes one sum per point in ascending k and is the
// reference; the fast form takes the same sums in the same order, blocked and vectorised.
void SavGolConvolveDirect(const TPointVector& points, const TDoubleVector& c, double* out);
void SavGolConvolve(const TPointVector& points, const TDoubleVector& c, double* out);

}  // namespace varnel
