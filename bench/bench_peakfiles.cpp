// The peak files of huge line tables: "PeaksForOrigin.txt" matches every spectrum's peaks to
// the first spectrum's lines. Three spectra whose peaks cover a table of 10^4 to 10^6 lines,
// each lacking every tenth line at its own offset, so that lines are found by line and not by
// position (items per second = lines per second). The scan that looked every line up in
// every spectrum from the start is kept for comparison on the smaller tables.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/PeakFiles.h"
#include "text/NumberText.h"

namespace {

using namespace varnel;

std::vector<CurvePeaks> Spectra(int lines) {
  std::vector<CurvePeaks> spectra(3);
  for (int s = 0; s < 3; ++s) {
    spectra[static_cast<size_t>(s)].Title = "shot_0" + std::to_string(s + 1) + ".txt";
    for (int line = 1; line <= lines; ++line)
      if (s == 0 || line % 10 != s) spectra[static_cast<size_t>(s)].points.push_back({300 + line * 1e-4, 100.0 + line % 977, line});
  }
  return spectra;
}

void BM_PeaksForOrigin(benchmark::State& state) {
  const std::vector<CurvePeaks> spectra = Spectra(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(PeaksForOriginLines(spectra));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PeaksForOrigin)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The former way: for every row, a scan of each spectrum's peaks from its start.
std::vector<std::string> ScanningOriginLines(const std::vector<CurvePeaks>& spectra) {
  std::vector<std::string> lines = {"lambda\tI1\tI2\tI3"};
  for (const PeakPos& first : spectra.front().points) {
    std::string row = FormatFixed(first.x, 5, 2);
    for (const CurvePeaks& s : spectra) {
      row.push_back('\t');
      if (const PeakPos* p = s.FindLine(first.line)) row += FormatFixed(p->y, 10, 4);
    }
    lines.push_back(std::move(row));
  }
  return lines;
}

void BM_PeaksForOriginByScan(benchmark::State& state) {
  const std::vector<CurvePeaks> spectra = Spectra(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ScanningOriginLines(spectra));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PeaksForOriginByScan)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

void BM_PeaksFile(benchmark::State& state) {
  const std::vector<CurvePeaks> spectra = Spectra(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(PeaksFileLines(spectra));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PeaksFile)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
