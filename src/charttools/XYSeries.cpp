/*
 * Sorts a series' parallel x and y arrays together by x.
 */
#include "charttools/XYSeries.h"

#include <algorithm>
#include <numeric>

namespace varnel {

void StableOrderByX(std::vector<double>& x, std::vector<double>& y) {
  const size_t n = std::min(x.size(), y.size());
  x.resize(n);
  y.resize(n);
  if (std::is_sorted(x.begin(), x.end())) return;
  std::vector<size_t> idx(n);
  std::iota(idx.begin(), idx.end(), size_t{0});
  // Sorting indices keeps x and y paired; stable_sort keeps equal x in input order, so x {2, 1, 2}
  // with y {10, 20, 30} gives y {20, 10, 30}.
  std::stable_sort(idx.begin(), idx.end(), [&](size_t a, size_t b) { return x[a] < x[b]; });
  std::vector<double> nx(n), ny(n);
  for (size_t i = 0; i < n; ++i) {
    nx[i] = x[idx[i]];
    ny[i] = y[idx[i]];
  }
  x.swap(nx);
  y.swap(ny);
}

}  // namespace varnel
