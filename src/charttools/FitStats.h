#pragma once
// How sure a straight-line fit is: the standard errors of its slope and intercept, the
// uncertainty of the temperature-like value 1/A that the fit lines show, and R².
#include <optional>

#include "charttools/LineFit.h"

namespace varnel {

// The statistics of a fit y = A*x + B over the points it was made from. The standard errors
// come from the residuals with n - 2 degrees of freedom (the covariance of an unweighted
// least-squares line scaled by the residual variance); they are absent when they are not
// defined: fewer than 3 points, or all x equal.
struct LineFitStats {
  int Points = 0;
  double A = 0, B = 0;  // slope and intercept, as the fit gave them
  double Err = 0;       // average relative error, as the fit gave it
  double InvA = 0;      // -1/A, the value the fit lines show
  std::optional<double> SigmaA, SigmaB;
  std::optional<double> SigmaInvA;  // sigma_A / A^2
  std::optional<double> R2;         // absent when every y is the same
};

// The statistics of `fit` over `points` (the single-precision points it was fitted to).
// A slope of exactly 0 raises the arithmetic error "Floating point division by zero", as the
// fit line titles do; no points raise an argument error.
LineFitStats FitStatistics(const TPointArr& points, const TLineFit& fit);

}  // namespace varnel
