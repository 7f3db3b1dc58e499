#include "app/PeakSearch.h"

#include <algorithm>

namespace varnel {

namespace {
constexpr double kFloor = -42;
constexpr double kStartPrev = 1.7e308;
}  // namespace

int FindLinePeakScan(std::span<const double> x, std::span<const double> y, double lambda, double t) {
  const int n = static_cast<int>(std::min(x.size(), y.size()));
  int best = -1;
  double bestY = kFloor, prevY = kStartPrev;
  bool rising = false;
  for (int k = 0; k < n; ++k) {
    if (x[k] > lambda - t) {
      const bool up = y[k] > prevY;
      if (rising && !up && y[k - 1] > bestY) {
        best = k - 1;
        bestY = y[k - 1];
      }
      rising = up;
      prevY = y[k];
    }
    if (x[k] > lambda + t) break;
  }
  if (best == -1) {
    for (int k = 0; k < n; ++k)
      if (lambda - t < x[k] && x[k] < lambda + t && y[k] > bestY) {
        best = k;
        bestY = y[k];
      }
  }
  return best;
}

int FindLinePeak(std::span<const double> x, std::span<const double> y, double lambda, double t) {
  const size_t n = std::min(x.size(), y.size());
  const double lo = lambda - t, hi = lambda + t;
  // The first point with x > lambda - t; the points before it take no part in either pass.
  const size_t start = static_cast<size_t>(std::upper_bound(x.begin(), x.begin() + n, lo) - x.begin());
  int best = -1;
  double bestY = kFloor, prevY = kStartPrev;
  bool rising = false;
  size_t k = start;
  for (; k < n; ++k) {
    const bool up = y[k] > prevY;
    if (rising && !up && y[k - 1] > bestY) {
      best = static_cast<int>(k - 1);
      bestY = y[k - 1];
    }
    rising = up;
    prevY = y[k];
    if (x[k] > hi) break;
  }
  if (best == -1) {
    for (size_t j = start; j < n && x[j] < hi; ++j)
      if (y[j] > bestY) {
        best = static_cast<int>(j);
        bestY = y[j];
      }
  }
  return best;
}

std::vector<LinePeak> FindSpectrumPeaks(std::span<const double> x, std::span<const double> y,
                                        std::span<const double> lambdas, double tolerance) {
  std::vector<LinePeak> out;
  for (size_t j = 0; j < lambdas.size(); ++j) {
    const int p = FindLinePeak(x, y, lambdas[j], tolerance);
    if (p >= 0) out.push_back({static_cast<int>(j), p});
  }
  return out;
}

}  // namespace varnel
