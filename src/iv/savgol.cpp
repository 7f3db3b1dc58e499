#include "iv/savgol.h"

#include <solvers.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "text/CheckedMath.h"
#include "text/Errors.h"

namespace varnel {

namespace {

const char* const kBadArguments = "Bad arguments";
const char* const kOrderTooHigh =
    "I'm aint' sure this thing handles derivatives higher than 5. No way, I suppose.";
const char* const kSolveFailed = "Troubles with matrix solving! :((";

void CheckArguments(int nl, int nr, int m, int ld) {
  if (nl < 0 || nr < 0 || static_cast<long long>(nl) + nr < m) throw EArgumentError(kBadArguments);
  if (ld > 5) throw EArgumentError(kOrderTooHigh);
  // The right-hand side has entries 0..m only; other orders and degrees have no meaning.
  if (m < 0 || ld < 0 || ld > m) throw EArgumentError(kBadArguments);
}

// Outputs computed together: their partial sums and the samples they need stay in L1
// while the window slides.
constexpr size_t kBlock = 256;

// out[j] = sum over k = 0..w-1 of c[k] * y(j - half + k) for j in [first, last), where y(i)
// is points[i].y widened to double. Each sum is taken in ascending k exactly as the direct
// form does: the loop that vectorises runs over the outputs of a block, never over k, so no
// sum is reordered, and the file is built without fused multiply-adds; every instruction
// set thus gives the direct form's results bit for bit. Four window positions per pass keep
// a partial sum in a register for four terms. `buf` holds kBlock + w - 1 doubles.
[[gnu::target_clones("avx512f", "avx2", "default")]] void ConvolveBlocked(const TPointF* points, size_t first,
                                                                          size_t last, const double* c,
                                                                          size_t w, double* buf,
                                                                          double* out) {
  const size_t half = w / 2;
  alignas(64) double acc[kBlock];
  for (size_t j0 = first; j0 < last; j0 += kBlock) {
    const size_t nb = std::min(kBlock, last - j0);
    const TPointF* src = points + (j0 - half);
    for (size_t i = 0; i < nb + w - 1; ++i) buf[i] = src[i].y;
    std::fill(acc, acc + nb, 0.0);
    size_t k = 0;
    for (; k + 4 <= w; k += 4) {
      const double c0 = c[k], c1 = c[k + 1], c2 = c[k + 2], c3 = c[k + 3];
      const double* p = buf + k;
      for (size_t b = 0; b < nb; ++b) {
        double a = acc[b];
        a += c0 * p[b];
        a += c1 * p[b + 1];
        a += c2 * p[b + 2];
        a += c3 * p[b + 3];
        acc[b] = a;
      }
    }
    for (; k < w; ++k) {
      const double ck = c[k];
      const double* p = buf + k;
      for (size_t b = 0; b < nb; ++b) acc[b] += ck * p[b];
    }
    std::memcpy(out + j0, acc, nb * sizeof(double));
  }
}

// Turns the sums s[j] of the interior points into derivatives: factorial * s / h^ld with h
// the mean spacing across each window. Divides without checks so that the loop vectorises;
// returns false when some result is not finite, and the caller then finds and raises the
// error with the checked arithmetic.
[[gnu::target_clones("avx512f", "avx2", "default")]] bool ScaleBySpacing(const TPointF* points, size_t half,
                                                                         size_t n, int ld, double factorial,
                                                                         double* r) {
  const double width = 2.0 * static_cast<double>(half);
  constexpr double kMax = std::numeric_limits<double>::max();
  int bad = 0;  // an integer, as a reduction over bool would not vectorise
  // The orders in use get loops of their own: a loop of unknown length inside would keep
  // the outer one from vectorising.
  auto spacing = [&](size_t j) {
    return (static_cast<double>(points[j + half].x) - points[j - half].x) / width;
  };
  if (ld == 1) {
    for (size_t j = half; j + half < n; ++j) {
      const double v = r[j] / spacing(j);
      r[j] = v;
      bad |= static_cast<int>(!(std::fabs(v) <= kMax));
    }
  } else if (ld == 2) {
    for (size_t j = half; j + half < n; ++j) {
      const double h = spacing(j);
      const double v = factorial * r[j] / h / h;
      r[j] = v;
      bad |= static_cast<int>(!(std::fabs(v) <= kMax));
    }
  } else {
    for (size_t j = half; j + half < n; ++j) {
      const double h = spacing(j);
      double v = factorial * r[j];
      for (int i = 0; i < ld; ++i) v = v / h;
      r[j] = v;
      bad |= static_cast<int>(!(std::fabs(v) <= kMax));
    }
  }
  return bad == 0;
}

}  // namespace

TDoubleVector SavGolCoeffs(int nl, int nr, int m, int ld) {
  CheckArguments(nl, nr, m, ld);
  const int n = m + 1;
  // A[p][q] depends on p + q only: the power sums S[e] = sum of k^e over the window, each
  // summed in ascending k. k^0 counts as 1, 0^0 included.
  std::vector<double> sums(static_cast<size_t>(2 * m + 1), 0.0);
  for (long long k = -nl; k <= nr; ++k) {
    double pw = 1.0;
    for (double& s : sums) {
      s += pw;
      pw *= static_cast<double>(k);
    }
  }
  alglib::real_2d_array a;
  alglib::real_1d_array b;
  alglib::real_1d_array x;
  a.setlength(n, n);
  b.setlength(n);
  for (int p = 0; p < n; ++p) {
    b[p] = p == ld ? 1.0 : 0.0;
    for (int q = 0; q < n; ++q) a[p][q] = sums[static_cast<size_t>(p + q)];
  }
  alglib::ae_int_t info = 0;
  alglib::densesolverreport rep;
  try {
    alglib::rmatrixsolve(a, n, b, info, rep, x);
  } catch (const alglib::ap_error&) {
    // Raised for sums that overflowed to infinity: the system cannot be solved either.
    throw EArgumentError(kSolveFailed);
  }
  if (info < 0) throw EArgumentError(kSolveFailed);

  TDoubleVector c(static_cast<size_t>(nl) + static_cast<size_t>(nr) + 1);
  for (long long k = -nl; k <= nr; ++k) {
    double sum = x[0];
    double pw = 1.0;
    for (int j = 1; j <= m; ++j) {
      pw *= static_cast<double>(k);
      sum += x[j] * pw;
    }
    if (!std::isfinite(sum)) throw EArgumentError(kSolveFailed);
    c[static_cast<size_t>(k + nl)] = sum;
  }
  return c;
}

void SavGolConvolveDirect(const TPointVector& points, const TDoubleVector& c, double* out) {
  const size_t n = points.size();
  const size_t w = c.size();
  const size_t half = w / 2;
  for (size_t j = half; j + half < n; ++j) {
    double s = 0;
    for (size_t k = 0; k < w; ++k) s += c[k] * static_cast<double>(points[j - half + k].y);
    out[j] = s;
  }
}

void SavGolConvolve(const TPointVector& points, const TDoubleVector& c, double* out) {
  const size_t n = points.size();
  const size_t w = c.size();
  if (n < w) return;
  std::vector<double> buf(kBlock + w - 1);
  ConvolveBlocked(points.data(), w / 2, n - w / 2, c.data(), w, buf.data(), out);
}

TDoubleVector SavGolDerive(const TPointVector& points, int window, int m, int ld) {
  const int half = window / 2;
  CheckArguments(half, half, m, ld);
  const size_t n = points.size();
  const size_t span = 2 * static_cast<size_t>(half) + 1;
  if (n < span)
    throw EArgumentError("Too few points for the smoothing window: the curve has " + std::to_string(n) +
                         " points, the window needs " + std::to_string(span));
  const TDoubleVector c = SavGolCoeffs(half, half, m, ld);

  TDoubleVector result(n);
  SavGolConvolve(points, c, result.data());

  double factorial = 1;
  for (int i = 2; i <= ld; ++i) factorial *= i;
  const size_t h0 = static_cast<size_t>(half);
  if (!ScaleBySpacing(points.data(), h0, n, ld, factorial, result.data())) {
    // Redo the failing point with checked arithmetic, which raises its error: a window
    // whose end samples share their x divides by zero.
    for (size_t j = h0; j + h0 < n; ++j) {
      const double r = result[j];
      if (std::isfinite(r)) continue;
      const double h = CheckedDiv(static_cast<double>(points[j + h0].x) - points[j - h0].x, 2.0 * half);
      // The sum itself is gone; the unscaled sum is recomputed for this one point.
      double s = 0;
      for (size_t k = 0; k < span; ++k) s += c[k] * static_cast<double>(points[j - h0 + k].y);
      double v = factorial * s;
      for (int i = 0; i < ld; ++i) v = CheckedDiv(v, h);
      CheckFinite(v);
    }
    throw EMathError::InvalidOp();  // not reached: some point above raised
  }
  std::fill(result.begin(), result.begin() + half, result[h0]);
  std::fill(result.end() - half, result.end(), result[n - h0 - 1]);
  return result;
}

}  // namespace varnel
