// The probe analysis of one recording of 10^6 samples (a synthetic Maxwellian sweep with noise):
// the whole analysis from the samples in memory, the derivatives it takes (the smoothing and the
// dI/dV of the first guesses, a dI/dV per round of the region choice, the final dI/dV and the
// EEDF's second derivative, on the voltage cells), and reading the recording from its CSV file
// with every rising sweep averaged before the analysis.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "iv/ProbeAnalysis.h"
#include "iv/ProbeSweeps.h"
#include "iv/ProbeSynth.h"
#include "support/TempDir.h"

namespace {

using namespace varnel;

const test::SynthProbe& Probe() {
  static const test::SynthProbe p = [] {
    test::SynthProbe q;
    q.Te = 3;
    q.NoiseOfIes = 0.002;
    q.SamplesPerSweep = 1000000;
    q.Seed = 42;
    return q;
  }();
  return p;
}

const test::SynthSweep& Sweep() {
  static const test::SynthSweep s = test::MakeProbeSweep(Probe());
  return s;
}

ProbeSettings Settings() {
  ProbeSettings s;
  s.AreaM2 = Probe().AreaM2;
  return s;
}

void BM_ProbeAnalysis(benchmark::State& state) {
  const test::SynthSweep& s = Sweep();
  for (auto _ : state) {
    ProbeResult r = AnalyseProbe(s.v, s.i, Settings());
    benchmark::DoNotOptimize(r.Te);
  }
  state.counters["samples"] = static_cast<double>(s.v.size());
}
BENCHMARK(BM_ProbeAnalysis)->Unit(benchmark::kMillisecond);

// The same derivatives as the analysis above takes, on as many cells.
void BM_ProbeDerivatives(benchmark::State& state) {
  const test::SynthSweep& s = Sweep();
  const ProbeResult r = AnalyseProbe(s.v, s.i, Settings());
  const std::size_t cells = r.Cells;
  std::vector<double> u(cells);
  for (std::size_t k = 0; k < cells; ++k)
    u[k] = test::SynthCurrent(Probe(), s.v.front() + (s.v.back() - s.v.front()) * (static_cast<double>(k) + 0.5) /
                                                          static_cast<double>(cells));
  const int firstHalf = static_cast<int>(std::lround(0.01 * static_cast<double>(cells)));
  const std::size_t eedfCells = static_cast<std::size_t>((r.VpCross - r.Vf) / r.CellVolts) + r.WindowEedf;
  for (auto _ : state) {
    benchmark::DoNotOptimize(GridDerivative(u, r.CellVolts, firstHalf, 0).data());
    benchmark::DoNotOptimize(GridDerivative(u, r.CellVolts, firstHalf, 1).data());
    for (int k = 0; k <= r.Iterations; ++k)
      benchmark::DoNotOptimize(GridDerivative(u, r.CellVolts, r.WindowDeriv / 2, 1).data());
    benchmark::DoNotOptimize(
        GridDerivative(std::span<const double>(u).first(eedfCells), r.CellVolts, r.WindowEedf / 2, 2).data());
  }
  state.counters["cells"] = static_cast<double>(cells);
  state.counters["rounds"] = r.Iterations;
  state.counters["window_dIdV"] = r.WindowDeriv;
  state.counters["window_EEDF"] = r.WindowEedf;
}
BENCHMARK(BM_ProbeDerivatives)->Unit(benchmark::kMillisecond);

// Reading a CSV recording of 10^6 rows and averaging its rising sweeps, then the analysis.
void BM_ProbeRecordingFile(benchmark::State& state) {
  static test::TempDir dir;
  static const std::string path = [] {
    test::SynthProbe p = Probe();
    p.SamplesPerSweep = 300000;
    p.Sweeps = 3;  // 3 x 300000 rising + 3 x 100000 falling + the cut-off ends
    return dir.Write("probe.csv", test::SynthRecordingCsv(test::MakeProbeSweep(p)));
  }();
  for (auto _ : state) {
    const ProbeRecording rec = ReadProbeRecording(path, SweepChoice::Averaged, '.', '.');
    ProbeResult r = AnalyseProbe(rec.v, rec.i, Settings());
    benchmark::DoNotOptimize(r.Te);
  }
}
BENCHMARK(BM_ProbeRecordingFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
