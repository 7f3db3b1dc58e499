// Savitzky-Golay derivatives of a curve of 10^6 points with the I-V window's window (500,
// that is 501 samples) and degree 3, orders 1 and 2; the direct convolution alongside for
// comparison.
//
// With SAVGOL_DATA set to a file of N float32 x values followed by N float32 y values, the
// benchmarks run on that curve instead of the built-in one, and with SAVGOL_OUT set to a
// path prefix the derivatives are written to <prefix>1.f64 and <prefix>2.f64 as raw
// doubles (bench/savgol_vs_scipy.sh compares them with scipy).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "iv/savgol.h"

namespace {

using varnel::TDoubleVector;
using varnel::TPointVector;

constexpr size_t kPoints = 1000000;

TPointVector BuiltInCurve() {
  // A probe characteristic: an exponential electron branch on an ion saturation current,
  // with a little ripple, sampled evenly.
  TPointVector p(kPoints);
  for (size_t i = 0; i < kPoints; ++i) {
    const double x = -50.0 + 1e-4 * static_cast<double>(i);
    const double y =
        -0.002 + 1e-5 * std::exp(std::min(x, 20.0) / 5.0) + 1e-5 * std::sin(0.37 * static_cast<double>(i));
    p[i] = {static_cast<float>(x), static_cast<float>(y)};
  }
  return p;
}

TPointVector LoadCurve(const char* path) {
  std::ifstream f(path, std::ios::binary | std::ios::ate);
  if (!f) {
    std::fprintf(stderr, "cannot open %s\n", path);
    std::exit(2);
  }
  const auto bytes = static_cast<size_t>(f.tellg());
  const size_t n = bytes / (2 * sizeof(float));
  std::vector<float> raw(2 * n);
  f.seekg(0);
  f.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size() * sizeof(float)));
  TPointVector p(n);
  for (size_t i = 0; i < n; ++i) p[i] = {raw[i], raw[n + i]};
  return p;
}

const TPointVector& Curve() {
  static const TPointVector curve = [] {
    const char* path = std::getenv("SAVGOL_DATA");
    return path ? LoadCurve(path) : BuiltInCurve();
  }();
  return curve;
}

void BM_SavGolDerive(benchmark::State& state) {
  const int order = static_cast<int>(state.range(0));
  const TPointVector& p = Curve();
  for (auto _ : state) {
    TDoubleVector r = varnel::SavGolDerive(p, 500, 3, order);
    benchmark::DoNotOptimize(r.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * p.size()));
}
BENCHMARK(BM_SavGolDerive)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The convolution alone, fast form against the direct sum it must equal.
void BM_Convolve(benchmark::State& state, bool fast) {
  const TPointVector& p = Curve();
  const TDoubleVector c = varnel::SavGolCoeffs(250, 250, 3, 1);
  std::vector<double> out(p.size());
  for (auto _ : state) {
    if (fast)
      varnel::SavGolConvolve(p, c, out.data());
    else
      varnel::SavGolConvolveDirect(p, c, out.data());
    benchmark::DoNotOptimize(out.data());
  }
  if (fast) {
    // How far the fast form strays from the direct sum, relative to each value.
    std::vector<double> ref(p.size());
    varnel::SavGolConvolveDirect(p, c, ref.data());
    double worst = 0;
    for (size_t j = 250; j + 250 < p.size(); ++j)
      if (ref[j] != 0) worst = std::max(worst, std::fabs(out[j] - ref[j]) / std::fabs(ref[j]));
    state.counters["max_rel_diff_vs_direct"] = worst;
  }
}
BENCHMARK_CAPTURE(BM_Convolve, fast, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convolve, direct, false)->Unit(benchmark::kMillisecond);

void WriteResults(const char* prefix) {
  for (int order : {1, 2}) {
    const TDoubleVector r = varnel::SavGolDerive(Curve(), 500, 3, order);
    const std::string path = std::string(prefix) + std::to_string(order) + ".f64";
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(r.data()), static_cast<std::streamsize>(r.size() * sizeof(double)));
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (const char* out = std::getenv("SAVGOL_OUT")) WriteResults(out);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
