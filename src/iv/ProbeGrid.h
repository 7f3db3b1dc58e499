#pragma once
// The probe analysis's first step: the samples of a sweep averaged into voltage cells. Private
// to the analysis's sources (iv/ProbeAnalysis.cpp).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

namespace varnel::probe {

// Messages the grid and the analysis share.
inline constexpr const char* kTooFew = "Слишком мало точек для анализа зонда: ";
inline constexpr const char* kNotProbe =
    "Кривая не похожа на зондовую характеристику: аппроксимации дают значения вне пределов чисел";

// The samples averaged into voltage cells (as many cells as samples, at most kProbeMaxCells).
struct Grid {
  double vmin = 0, vmax = 0, cell = 0;
  std::size_t samples = 0;
  std::vector<double> v, i, w;  // cells holding samples: mean voltage, mean current, count
  std::vector<std::size_t> index;  // the cell number of each
  // The uniform curve from the first to the last cell holding samples, empty cells filled in
  // linearly: value k lies at Centre(first + k).
  std::size_t first = 0;
  std::vector<double> u;
  double Centre(std::size_t k) const { return vmin + (static_cast<double>(k) + 0.5) * cell; }
  // The cell of voltage x, clamped to the grid.
  std::size_t CellOf(double x) const {
    const double k = std::floor((x - vmin) / cell);
    if (!(k > 0)) return 0;
    const std::size_t last = index.back();
    return std::min(static_cast<std::size_t>(k), last);
  }
  double MeanCount() const { return static_cast<double>(samples) / static_cast<double>(v.size()); }
  std::size_t CellCount() const { return static_cast<std::size_t>(std::lround((vmax - vmin) / cell)); }
};

// Raises EProbeError for a value that is not finite.
void CheckFiniteAll(std::span<const double> a);

// The cells of a sweep. Raises EProbeError when it has too few samples or distinct voltages,
// values that are not finite or a voltage that does not change, and EArgumentError when the
// arrays differ in length.
Grid BinSweep(std::span<const double> v, std::span<const double> i);

}  // namespace varnel::probe
