// The temperature curves as plain functions over 1000 spectra of 24 lines: the points of
// every curve from its peaks, and the standard fit (cold group 1..9 and hot group 10..23)
// and the whole-curve fit of every curve with their lines and titles.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "BandPeaks.h"
#include "curves/CurvePoints.h"
#include "curves/GroupFits.h"

namespace {

using namespace varnel;

constexpr int kSpectra = 1000;
constexpr int kLines = 24;

const TCoeffTable& SharedTable() {
  static const TCoeffTable t = bench::BandTable(kLines);
  return t;
}

const std::vector<CurvePeaks>& SharedPeaks() {
  static const std::vector<CurvePeaks> p = bench::BandPeaks(SharedTable(), kSpectra, kLines);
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
      // What "Стандартная обработка МНК" computes for one curve: two fits and their lines.
      const TLineFit cold = FitCurveRange(c.x, c.y, ranges.ColdFrom, ranges.ColdTo);
      const TLineFit hot = FitCurveRange(c.x, c.y, ranges.HotFrom, ranges.HotTo);
      XYSeries coldLine = MakeFitLine(kColdFitPrefix, cold, c.x, ranges.ColdFrom, ranges.ColdTo);
      XYSeries hotLine = MakeFitLine(kHotFitPrefix, hot, c.x, ranges.HotFrom, ranges.HotTo);
      benchmark::DoNotOptimize(coldLine.y.data());
      benchmark::DoNotOptimize(hotLine.y.data());
    }
  }
  state.counters["spectra"] = kSpectra;
}
BENCHMARK(BM_StandardFit)->Unit(benchmark::kMillisecond);

void BM_WholeCurveFit(benchmark::State& state) {
  const auto& curves = SharedCurves();
  for (auto _ : state) {
    for (const TemperatureCurve& c : curves) {
      XYSeries line = MakeFitLine(kWholeFitPrefix, FitCurveRange(c.x, c.y, 1, c.Count()), c.x, 1, c.Count());
      benchmark::DoNotOptimize(line.y.data());
    }
  }
  state.counters["spectra"] = kSpectra;
}
BENCHMARK(BM_WholeCurveFit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
