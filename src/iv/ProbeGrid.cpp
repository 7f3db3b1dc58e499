/*
 * Turns one sweep into the voltage cells that the probe analysis fits and differentiates. BinSweep
 * checks the arrays and splits [vmin, vmax] into min(n, kProbeMaxCells) equal cells. It keeps each
 * cell that holds samples with its mean voltage, mean current and count, and then builds the
 * uniform curve u at the cell centres from those means. CheckFiniteAll is the finiteness check it
 * uses on both arrays.
 */
#include "iv/ProbeGrid.h"

#include "iv/ProbeAnalysis.h"
#include "text/Errors.h"
#include "text/NumberText.h"

namespace varnel::probe {

namespace {

const char* const kNotFinite = "В кривой есть значения, которые не являются числами: анализ зонда невозможен";
const char* const kFlatVoltage = "Напряжение зонда не меняется: анализ зонда невозможен";

}  // namespace

void CheckFiniteAll(std::span<const double> a) {
  for (double x : a)
    if (!std::isfinite(x)) throw EProbeError(kNotFinite);
}

Grid BinSweep(std::span<const double> v, std::span<const double> i) {
  if (v.size() != i.size()) throw EArgumentError("The voltage and current arrays differ in length");
  const std::size_t n = v.size();
  if (n < kProbeMinSamples)
    throw EProbeError(kTooFew + FormatInteger(static_cast<long long>(n)) + " (нужно не меньше " +
                      FormatInteger(static_cast<long long>(kProbeMinSamples)) + ")");
  CheckFiniteAll(v);
  CheckFiniteAll(i);
  Grid g;
  g.samples = n;
  const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
  g.vmin = *lo;
  g.vmax = *hi;
  // Every value is finite by now, so this catches only a voltage that never changes.
  if (!(g.vmax > g.vmin)) throw EProbeError(kFlatVoltage);
  // Two finite ends can still overflow their difference, e.g. -1e308 and 1e308.
  if (!std::isfinite(g.vmax - g.vmin)) throw EProbeError(kNotProbe);
  const std::size_t m = std::min(n, kProbeMaxCells);
  g.cell = (g.vmax - g.vmin) / static_cast<double>(m);
  std::vector<double> sv(m), si(m), cnt(m);
  const double scale = static_cast<double>(m) / (g.vmax - g.vmin);
  for (std::size_t k = 0; k < n; ++k) {
    std::size_t c = static_cast<std::size_t>((v[k] - g.vmin) * scale);
    if (c >= m) c = m - 1;
    sv[c] += v[k];
    si[c] += i[k];
    cnt[c] += 1;
  }
  for (std::size_t c = 0; c < m; ++c)
    if (cnt[c] > 0) {
      g.v.push_back(sv[c] / cnt[c]);
      g.i.push_back(si[c] / cnt[c]);
      g.w.push_back(cnt[c]);
      g.index.push_back(c);
    }
  // Many samples can share few cells with a coarse digitiser, so the distinct cells are counted
  // again.
  if (g.v.size() < kProbeMinSamples)
    throw EProbeError(kTooFew + FormatInteger(static_cast<long long>(g.v.size())) +
                      " различных напряжений (нужно не меньше " +
                      FormatInteger(static_cast<long long>(kProbeMinSamples)) + ")");
  // The uniform curve interpolates the cells' mean points at the cell centres: a cell's mean
  // voltage may lie anywhere in it, and taking its current for the centre would add the
  // slope times that offset to the noise.
  g.first = g.index.front();
  g.u.assign(g.index.back() - g.first + 1, 0.0);
  std::size_t j = 0;
  for (std::size_t c = 0; c < g.u.size(); ++c) {
    const double x = g.Centre(g.first + c);
    while (j + 2 < g.v.size() && g.v[j + 1] <= x) ++j;
    const double x0 = g.v[j], x1 = g.v[j + 1];
    // Centres before the first mean or past the last take the end cell's current, because t is
    // clamped to 0..1.
    const double t = std::clamp((x - x0) / (x1 - x0), 0.0, 1.0);
    g.u[c] = g.i[j] + (g.i[j + 1] - g.i[j]) * t;
  }
  return g;
}

}  // namespace varnel::probe
