// Reading and filtering I-V recordings of 10^6 rows (CSV and DAT), and writing the filtered
// file of the sweep they hold.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "iv/IvFiles.h"
#include "text/NumberText.h"
#include "text/TextFile.h"

namespace {

constexpr int kRows = 1000000;

// A recording as an oscilloscope exports it: time, the swept voltage (a triangle of two
// periods) and the probe current, in scientific notation.
struct Recordings {
  std::string dir, csv, dat;
  size_t csvBytes = 0, datBytes = 0;

  Recordings() {
    // mkdtemp replaces the trailing Xs of this writable array in place, so every run gets its own
    // folder.
    char tmpl[] = "/tmp/bench-ivfiles-XXXXXX";
    dir = ::mkdtemp(tmpl);
    csv = dir + "/recording.csv";
    dat = dir + "/recording.dat";
    std::string c = "Time,CH1,CH2\r\n", d;
    c.reserve(static_cast<size_t>(kRows) * 48);
    d.reserve(static_cast<size_t>(kRows) * 32);
    char line[128];
    for (int i = 0; i < kRows; ++i) {
      const double t = -0.5 + 1e-6 * i;
      // Two periods across the rows: i = 0 gives phase 0 and v = -60, i = 250000 gives phase 0.5
      // and the peak v = 60, and i = 500000 starts the second rise.
      const double phase = std::fmod(i * 2.0 / kRows, 1.0);
      const double v = phase < 0.5 ? -60 + 240 * phase : 60 - 240 * (phase - 0.5);
      // The exponent is capped at 20/6, so above 20 V the current stays flat instead of growing
      // with the sweep.
      const double cur = -2e-3 + 1e-4 * std::exp(std::min(v, 20.0) / 6.0);
      std::snprintf(line, sizeof line, "%.6E,%.5E,%.5E\r\n", t, v, cur);
      c += line;
      std::snprintf(line, sizeof line, "%.5E\t%.5E\r\n", v, cur);
      d += line;
    }
    varnel::WriteFileAtomic(csv, c);
    varnel::WriteFileAtomic(dat, d);
    csvBytes = c.size();
    datBytes = d.size();
  }
  ~Recordings() {
    std::remove(csv.c_str());
    std::remove(dat.c_str());
    // BM_SavePointClassList writes this file into the same folder, so it must go before rmdir can
    // remove the folder.
    std::remove((dir + "/filtered.csv").c_str());
    ::rmdir(dir.c_str());
  }
};

Recordings& Files() {
  // The recordings are built once, on first use, and their destructor removes them when the
  // process exits.
  static Recordings r;
  return r;
}

void BM_LoadAndFilterData(benchmark::State& state) {
  Recordings& r = Files();
  // The recordings were written with '.' decimals, and LoadAndFilterData takes its separator from
  // this setting.
  varnel::SetDecimalSeparator('.');
  size_t kept = 0;
  for (auto _ : state) kept = varnel::LoadAndFilterData(r.csv).size();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * r.csvBytes));
  state.counters["rows_kept"] = static_cast<double>(kept);
}
BENCHMARK(BM_LoadAndFilterData)->Unit(benchmark::kMillisecond);

void BM_LoadAndFilterDatFileData(benchmark::State& state) {
  Recordings& r = Files();
  size_t kept = 0;
  for (auto _ : state) kept = varnel::LoadAndFilterDatFileData(r.dat, '.').size();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * r.datBytes));
  state.counters["rows_kept"] = static_cast<double>(kept);
}
BENCHMARK(BM_LoadAndFilterDatFileData)->Unit(benchmark::kMillisecond);

void BM_SavePointClassList(benchmark::State& state) {
  Recordings& r = Files();
  varnel::SetDecimalSeparator('.');
  // The list is loaded once, outside the timed loop, so the iterations time only
  // SavePointClassList.
  const varnel::TPointFloatList list = varnel::LoadAndFilterData(r.csv);
  const std::string out = r.dir + "/filtered.csv";
  for (auto _ : state) varnel::SavePointClassList(list, out);
  // Each iteration writes every kept row, so items processed counts rows written.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * list.size()));
}
BENCHMARK(BM_SavePointClassList)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
