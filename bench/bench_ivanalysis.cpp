// The I-V window's analysis steps on curves of 10^6 points: "Двойное дифференцирование" of
// four curves through the window's function against four plain SavGolDerive calls on the
// same points (the difference is what the window adds: rounding to floats, copying x), and
// trimming, reflecting and the log-axis deletion of one curve.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "iv/IvAnalysis.h"
#include "iv/savgol.h"

namespace {

using varnel::IvCurveView;

constexpr size_t kPoints = 1000000;
constexpr int kCurves = 4;

struct Curve {
  std::string title;
  std::vector<double> x, y;
};

// Probe characteristics: an exponential electron branch on an ion saturation current, each
// curve with its own temperature and a little ripple, sampled evenly over the sweep.
const std::vector<Curve>& Curves() {
  static const std::vector<Curve> curves = [] {
    std::vector<Curve> cs(kCurves);
    for (int c = 0; c < kCurves; ++c) {
      Curve& cv = cs[static_cast<size_t>(c)];
      cv.title = "probe" + std::to_string(c + 1);
      cv.x.resize(kPoints);
      cv.y.resize(kPoints);
      const double te = 3.0 + c;
      for (size_t i = 0; i < kPoints; ++i) {
        const double x = -50.0 + 1e-4 * static_cast<double>(i);
        cv.x[i] = x;
        cv.y[i] =
            -0.002 + 1e-5 * std::exp(std::min(x, 20.0) / te) + 1e-5 * std::sin(0.37 * static_cast<double>(i));
      }
    }
    return cs;
  }();
  return curves;
}

std::vector<IvCurveView> Views() {
  std::vector<IvCurveView> v;
  for (const Curve& c : Curves()) v.push_back({c.title, c.x, c.y});
  return v;
}

void BM_DoubleDifferentiation_Window(benchmark::State& state) {
  const std::vector<IvCurveView> views = Views();
  for (auto _ : state) {
    std::vector<varnel::IvCurve> d = varnel::DerivedCurves(views, 2);
    benchmark::DoNotOptimize(d.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kCurves * static_cast<int64_t>(kPoints));
}
BENCHMARK(BM_DoubleDifferentiation_Window)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DoubleDifferentiation_PlainSavGolDerive(benchmark::State& state) {
  std::vector<varnel::TPointVector> points;
  for (const Curve& c : Curves()) {
    varnel::TPointVector p(kPoints);
    for (size_t i = 0; i < kPoints; ++i) p[i] = {static_cast<float>(c.x[i]), static_cast<float>(c.y[i])};
    points.push_back(std::move(p));
  }
  for (auto _ : state) {
    for (const varnel::TPointVector& p : points) {
      varnel::TDoubleVector r = varnel::SavGolDerive(p, 500, 3, 2);
      benchmark::DoNotOptimize(r.data());
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kCurves * static_cast<int64_t>(kPoints));
}
BENCHMARK(BM_DoubleDifferentiation_PlainSavGolDerive)->Unit(benchmark::kMillisecond)->UseRealTime();

// "Обрезать" between the cut lines at a tenth and nine tenths of the sweep: the range
// found, then the kept points copied in one step.
void BM_TrimCurve(benchmark::State& state) {
  const Curve& c = Curves()[0];
  for (auto _ : state) {
    auto kept = varnel::TrimCurve(c.x, c.y, -40.0, 40.0);
    benchmark::DoNotOptimize(kept->x.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kPoints));
}
BENCHMARK(BM_TrimCurve)->Unit(benchmark::kMillisecond);

// Trimming a curve that is already inside the lines: the scan alone, nothing copied.
void BM_TrimRangeNothingToCut(benchmark::State& state) {
  const Curve& c = Curves()[0];
  for (auto _ : state) {
    auto kept = varnel::TrimCurve(c.x, c.y, -100.0, 100.0);
    benchmark::DoNotOptimize(kept);
  }
}
BENCHMARK(BM_TrimRangeNothingToCut)->Unit(benchmark::kMicrosecond);

void BM_ReflectFourCurves(benchmark::State& state) {
  const std::vector<IvCurveView> views = Views();
  for (auto _ : state) {
    std::vector<varnel::IvCurve> r = varnel::ReflectedCurves(views);
    benchmark::DoNotOptimize(r.data());
  }
}
BENCHMARK(BM_ReflectFourCurves)->Unit(benchmark::kMillisecond);

// The y axis turning logarithmic: the ion branch below zero goes.
void BM_DropNegativeY(benchmark::State& state) {
  const Curve& c = Curves()[0];
  for (auto _ : state) {
    auto kept = varnel::DropNegativeY(c.x, c.y);
    benchmark::DoNotOptimize(kept->x.data());
  }
}
BENCHMARK(BM_DropNegativeY)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
