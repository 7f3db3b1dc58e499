// The temperature curves as plain functions over 1000 spectra of 24 lines: the points of
// every curve from its peaks, and the standard fit (cold group 1..9 and hot group 10..23)
// and the whole-curve fit of every curve with their lines and titles.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "curves/CurvePoints.h"
#include "curves/GroupFits.h"

namespace {

using namespace varnel;

constexpr int kSpectra = 1000;
constexpr int kLines = 24;

// A band whose term energies grow as K(K+1), peaks at Boltzmann intensities of temperatures
// from 1500 to 2600 K with a percent of scatter.
TCoeffTable Table() {
  TCoeffTable t;
  for (int r = 0; r < kLines; ++r) {
    const double k = r + 1.5;
    t.Coeffs[static_cast<size_t>(r)] = {1.0 + 0.05 * (r % 4), 0.6 + 0.9 * std::fabs(std::sin(0.7 * r + 0.3)),
                                        std::round(2.8776 * k * (k + 1))};
  }
  return t;
}

std::vector<CurvePeaks> Peaks(const TCoeffTable& t) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> scatter(0.99, 1.01);
  std::vector<CurvePeaks> list(kSpectra);
  for (int s = 0; s < kSpectra; ++s) {
    const double temperature = 1500 + 1100.0 * s / (kSpectra - 1);
    CurvePeaks& p = list[static_cast<size_t>(s)];
    p.Title = "shot " + std::to_string(s + 1);
    for (int r = 0; r < kLines; ++r) {
      const TCoeffInfo& c = t.Coeffs[static_cast<size_t>(r)];
      const double intensity = 3e4 * c.S * 2 * (r + 1.5) / c.k * std::exp(-c.F / temperature) * scatter(rng);
      p.points.push_back({306.4 + 0.3 * r, intensity, r + 1});
    }
  }
  return list;
}

const TCoeffTable& SharedTable() {
  static const TCoeffTable t = Table();
  return t;
}

const std::vector<CurvePeaks>& SharedPeaks() {
  static const std::vector<CurvePeaks> p = Peaks(SharedTable());
  return p;
}

const std::vector<TemperatureCurve>& SharedCurves() {
  static const std::vector<TemperatureCurve> curves = [] {
    std::vector<TemperatureCurve> c;
    for (const CurvePeaks& p : SharedPeaks()) c.push_back(CurvePoints(p, 1, 1.5f, SharedTable()));
    return c;
  }();
  return curves;
}

void BM_CurvePoints(benchmark::State& state) {
  const auto& peaks = SharedPeaks();
  const auto& table = SharedTable();
  for (auto _ : state) {
    for (const CurvePeaks& p : peaks) {
      TemperatureCurve c = CurvePoints(p, 1, 1.5f, table);
      benchmark::DoNotOptimize(c.y.data());
    }
  }
  state.counters["spectra"] = kSpectra;
}
BENCHMARK(BM_CurvePoints)->Unit(benchmark::kMillisecond);

void BM_StandardFit(benchmark::State& state) {
  const auto& curves = SharedCurves();
  const GroupRanges ranges;
  for (auto _ : state) {
    for (const TemperatureCurve& c : curves) {
      StandardFitLines lines = StandardFit(c.x, c.y, ranges);
      benchmark::DoNotOptimize(lines.Hot.y.data());
    }
  }
  state.counters["spectra"] = kSpectra;
}
BENCHMARK(BM_StandardFit)->Unit(benchmark::kMillisecond);

void BM_WholeCurveFit(benchmark::State& state) {
  const auto& curves = SharedCurves();
  for (auto _ : state) {
    for (const TemperatureCurve& c : curves) {
      FitLine line = WholeCurveFit(c.x, c.y);
      benchmark::DoNotOptimize(line.y.data());
    }
  }
  state.counters["spectra"] = kSpectra;
}
BENCHMARK(BM_WholeCurveFit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
