// The peak search with what makes it trustworthy on real spectra: the automatic baseline
// (SNIP), the line flags and the peak vertex, against the plain peak search, on 1000
// spectra of 3648 points with 24 lines each (lines on a sloped pedestal with shot and read
// noise, as a linear CCD gives them).
#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <random>
#include <vector>

#include "app/LineAnalysis.h"
#include "app/PeakSearch.h"

namespace varnel {
namespace {

struct Campaign {
  std::vector<std::vector<double>> x, y;
  ActiveLines lines;
};

const Campaign& Spectra() {
  static const Campaign c = [] {
    Campaign r;
    for (int j = 0; j < 24; ++j) {
      r.lines.lambdas.push_back(306.40 + 0.28 * j + 0.004 * j * j);
      r.lines.lines.push_back(j + 1);
    }
    std::mt19937 gen(11);
    std::normal_distribution<double> read(0, 8);
    std::uniform_real_distribution<double> jitter(-0.01, 0.01);
    for (int k = 0; k < 1000; ++k) {
      std::vector<double> x(3648), y(3648);
      const double temperature = 1500 + k;
      std::vector<double> centre, height;
      for (int j = 0; j < 24; ++j) {
        centre.push_back(r.lines.lambdas[static_cast<size_t>(j)] + jitter(gen));
        height.push_back(40000 * (j + 1.5) / 12 * std::exp(-2.88 * (j + 1.5) * (j + 2.5) / temperature));
      }
      for (int i = 0; i < 3648; ++i) {
        x[i] = 305.5 + i * (10.5 / 3647);
        double v = 240 + 3 * (x[i] - 305.5);
        for (int j = 0; j < 24; ++j) {
          const double d = (x[i] - centre[static_cast<size_t>(j)]) / 0.02;
          if (std::fabs(d) < 8) v += height[static_cast<size_t>(j)] * std::exp(-0.5 * d * d);
        }
        y[i] = v + std::sqrt(v) * read(gen) / 8 + read(gen);
      }
      r.x.push_back(std::move(x));
      r.y.push_back(std::move(y));
    }
    return r;
  }();
  return c;
}

constexpr double kTolerance = 0.075;

// Spectrum k of the 1000 is spectrum k % distinct of the campaign: 1000 distinct spectra
// come from memory, a few distinct ones stay in the processor's cache, as a spectrum just
// read from its file does.
size_t PlainSearch(const Campaign& c, size_t distinct = 1000) {
  size_t found = 0;
  for (size_t k = 0; k < 1000; ++k) {
    const size_t i = k % distinct;
    found += FindPeakIndices(c.x[i], c.y[i], c.lines, kTolerance).Indices.size();
  }
  return found;
}

// The plain search's core alone: line by line, without the lists it builds.
size_t BareSearch(const Campaign& c, size_t distinct = 1000) {
  size_t found = 0;
  for (size_t k = 0; k < 1000; ++k) {
    const size_t i = k % distinct;
    for (double lambda : c.lines.lambdas) found += FindLinePeak(c.x[i], c.y[i], lambda, kTolerance) >= 0;
  }
  return found;
}

size_t Analysed(const Campaign& c, const LineAnalysisOptions& o, size_t distinct = 1000) {
  size_t flagged = 0;
  for (size_t k = 0; k < 1000; ++k) {
    const size_t i = k % distinct;
    for (const LineResult& r : AnalyseSpectrumLines(c.x[i], c.y[i], c.lines, kTolerance, o).Lines)
      flagged += r.Flags != 0;
  }
  return flagged;
}

LineAnalysisOptions Options(int which) {
  LineAnalysisOptions o;
  o.AutoBaseline = which >= 1;
  o.RefinePeaks = which >= 2;
  return o;
}

void BM_PeakSearch(benchmark::State& state) {
  const Campaign& c = Spectra();
  for (auto _ : state) benchmark::DoNotOptimize(PlainSearch(c));
}
BENCHMARK(BM_PeakSearch)->Name("BM_PeakSearch/plain_1000x3648x24")->Unit(benchmark::kMillisecond);

// What reading every sample once costs, the least a baseline of the whole spectrum can cost
// on top of the search (which reads only the lines' windows).
void BM_ReadEverySample(benchmark::State& state) {
  const Campaign& c = Spectra();
  for (auto _ : state) {
    double sum = 0;
    for (const std::vector<double>& y : c.y)
      for (double v : y) sum += v;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_ReadEverySample)->Name("BM_ReadEverySample/1000x3648")->Unit(benchmark::kMillisecond);

// 0: the flags alone (the default: the baseline only measured from), 1: the automatic
// baseline taken off and the flags, 2: and the peak vertex.
void BM_LineAnalysis(benchmark::State& state) {
  const Campaign& c = Spectra();
  const LineAnalysisOptions o = Options(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(Analysed(c, o));
}
BENCHMARK(BM_LineAnalysis)->ArgName("flags_baseline_vertex")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The processor time of this thread, which other work on the machine does not count into.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The ratio to the plain search measured in turns, so that a machine whose speed drifts
// (other work on its cores) weighs on both alike: each iteration times the plain search and
// the analysis once each, in processor time of this thread, and the counter is the ratio of
// the sums. The search's core alone (FindLinePeak line by line, without the lists the plain
// search builds, as the analysis runs it) is timed too, and the ratio to it.
void BM_RatioToPlainSearch(benchmark::State& state) {
  const Campaign& c = Spectra();
  const LineAnalysisOptions o = Options(static_cast<int>(state.range(0)));
  const auto distinct = static_cast<size_t>(state.range(1));
  double plain = 0, analysed = 0, bare = 0;
  for (auto _ : state) {
    const double t0 = ThreadSeconds();
    benchmark::DoNotOptimize(PlainSearch(c, distinct));
    const double t1 = ThreadSeconds();
    benchmark::DoNotOptimize(Analysed(c, o, distinct));
    const double t2 = ThreadSeconds();
    benchmark::DoNotOptimize(BareSearch(c, distinct));
    const double t3 = ThreadSeconds();
    plain += t1 - t0;
    analysed += t2 - t1;
    bare += t3 - t2;
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["plain_ms"] = 1e3 * plain / n;
  state.counters["analysed_ms"] = 1e3 * analysed / n;
  state.counters["ratio"] = analysed / plain;
  state.counters["bare_ms"] = 1e3 * bare / n;
  state.counters["ratio_to_bare"] = analysed / bare;
}
// Second argument: 1000 distinct spectra (from memory) or 8 (in the cache).
BENCHMARK(BM_RatioToPlainSearch)
    ->ArgNames({"flags_baseline_vertex", "distinct"})
    ->ArgsProduct({{0, 1, 2}, {1000, 8}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnel

BENCHMARK_MAIN();
