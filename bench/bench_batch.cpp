// varnel-batch on a campaign in one container: the container read, the peak search, the
// curves and the standard fits of every spectrum, to the fit table. Spectra of 3648 points
// made from the three example shots with their own noise; 1000 and 10,000 spectra on one and
// on two threads (items per second = spectra per second).
//
// The whole process, result files included: bench/make_campaign_container.py 10000 DIR writes
// the same kind of campaign with the example line table and coefficients, and
//   varnel-batch -q -j1 -o one campaign_10000.spectrs   /   -j2 -o two ...
// in DIR are timed in turn (for instance with /usr/bin/time -v, which also gives the peak
// resident memory); their files are the same bytes but for the run's date.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "batch/BatchRun.h"
#include "support/SpectrsWriter.h"
#include "support/TempDir.h"
#include "text/TextFile.h"

namespace {

using namespace varnel;
namespace fs = std::filesystem;

const std::string kExamples = VARNEL_EXAMPLES;

// One temporary folder with the line table, the coefficients and a container per size.
struct Campaign {
  test::TempDir dir;
  std::map<int, std::string> containers;

  Campaign() {
    for (const char* f : {"TableValues.txt", "Coeffs.txt"}) fs::copy_file(kExamples + "/" + f, dir.File(f));
  }

  const std::string& Container(int spectra) {
    auto it = containers.find(spectra);
    if (it != containers.end()) return it->second;
    std::vector<double> x;
    std::vector<std::vector<double>> shots(3);
    for (int s = 0; s < 3; ++s) {
      std::vector<double> xs;
      TextFileReader(kExamples + "/shot_0" + std::to_string(s + 1) + ".txt").ReadPairs(xs, shots[s]);
      x = xs;
    }
    std::mt19937 gen(7);
    std::normal_distribution<double> noise(0, 4);
    test::SpectrsFile file;
    file.Curves.resize(static_cast<size_t>(spectra));
    for (int c = 0; c < spectra; ++c) {
      test::SpectrsCurve& curve = file.Curves[static_cast<size_t>(c)];
      curve.Attributes = {test::SpectrsRecord::Text("Название", "Спектр " + std::to_string(c + 1))};
      curve.X.assign(x.begin(), x.end());
      const std::vector<double>& shot = shots[static_cast<size_t>(c % 3)];
      std::vector<float> y(shot.size());
      for (size_t i = 0; i < y.size(); ++i) y[i] = static_cast<float>(shot[i] + noise(gen));
      curve.Y = {std::move(y)};
    }
    return containers[spectra] =
               test::WriteSpectrs(dir, "campaign_" + std::to_string(spectra) + ".spectrs", file);
  }
};

Campaign& TheCampaign() {
  static Campaign c;
  return c;
}

void BM_BatchToFitTable(benchmark::State& state) {
  const int spectra = static_cast<int>(state.range(0));
  BatchSettings s;
  s.LineTable = TheCampaign().dir.File("TableValues.txt");
  s.CoeffsFile = TheCampaign().dir.File("Coeffs.txt");
  s.Jobs = static_cast<int>(state.range(1));
  const std::vector<std::string> files = {TheCampaign().Container(spectra)};
  for (auto _ : state) {
    const BatchResult r = RunBatch(s, files);
    if (r.Spectra.size() != static_cast<size_t>(spectra)) state.SkipWithError("spectra lost");
    benchmark::DoNotOptimize(FitTableCsv(r.Provenance, r.FitRows()));
  }
  state.SetItemsProcessed(state.iterations() * spectra);
}
BENCHMARK(BM_BatchToFitTable)
    ->ArgNames({"spectra", "threads"})
    ->Args({1000, 1})
    ->Args({1000, 2})
    ->Args({10000, 1})
    ->Args({10000, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
