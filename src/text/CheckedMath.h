#pragma once
// Floating point never traps in C++, so every operation that must fail instead of
// yielding inf or NaN goes through these helpers.
#include <cmath>
#include <limits>

#include "text/Errors.h"

namespace varnel {

// Raises the arithmetic error when v is not finite; returns v otherwise.
inline double CheckFinite(double v) {
  if (std::isnan(v)) throw EMathError::InvalidOp();
  if (std::isinf(v)) throw EMathError("Floating point overflow");
  return v;
}

inline double CheckedDiv(double a, double b) {
  if (b == 0.0) {
    if (a == 0.0 || std::isnan(a)) throw EMathError::InvalidOp();
    throw EMathError::FloatDivByZero();
  }
  return CheckFinite(a / b);
}

inline double CheckedLn(double v) {
  if (!(v > 0.0)) throw EMathError::InvalidOp();
  return CheckFinite(std::log(v));
}

inline long long CheckedIntDiv(long long a, long long b) {
  if (b == 0) throw EMathError::IntDivByZero();
  return a / b;
}

}  // namespace varnel
