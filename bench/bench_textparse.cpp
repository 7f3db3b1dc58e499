// Spectrum text against the limit of its number parsing, side by side on the same bytes
// (10^6 pairs of "wavelength TAB intensity CR LF", about 16 MB):
//   FromCharsOnly    std::from_chars over every token and a skip of the separators, nothing
//                    kept: the rate no token reader can beat;
//   TokenReader      the program's token reader on the same text in memory (ReadPairs), the
//                    numbers kept in two arrays;
//   LoadTextSpectrum the whole road of "Открыть" for a text file: the file read from disk,
//                    its pairs parsed and handed to a chart series.
// Compare the bytes_per_second columns.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/Chart.h"
#include "text/TextFile.h"

namespace {

using namespace varnel;

std::string SpectrumText(size_t pairs) {
  std::mt19937 gen(1);
  std::normal_distribution<double> noise(0, 5);
  std::string text;
  text.reserve(pairs * 20);
  char buf[64];
  for (size_t i = 0; i < pairs; ++i) {
    const int n = std::snprintf(buf, sizeof buf, "%.4f\t%.1f\r\n", 300 + i * 0.0027, 1000 + noise(gen));
    text.append(buf, static_cast<size_t>(n));
  }
  return text;
}

const std::string& Text(size_t pairs) {
  static std::string small = SpectrumText(3648), big = SpectrumText(1000000);
  return pairs == 3648 ? small : big;
}

void BM_FromCharsOnly(benchmark::State& state) {
  const std::string& text = Text(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    const char* p = text.data();
    const char* end = p + text.size();
    double sum = 0;
    while (true) {
      while (p < end && static_cast<unsigned char>(*p) <= 32) ++p;
      if (p == end) break;
      double v = 0;
      p = std::from_chars(p, end, v).ptr;
      sum += v;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_TokenReader(benchmark::State& state) {
  const std::string& text = Text(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    auto reader = TextFileReader::OverText(text);
    std::vector<double> xs, ys;
    reader.ReadPairs(xs, ys);
    benchmark::DoNotOptimize(xs.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_LoadTextSpectrum(benchmark::State& state) {
  const std::string& text = Text(static_cast<size_t>(state.range(0)));
  const std::string path = "/tmp/varnel-textparse-" + std::to_string(state.range(0)) + ".txt";
  std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
  Chart chart;
  for (auto _ : state) {
    std::vector<double> xs, ys;
    TextFileReader(path).ReadPairs(xs, ys);
    chart.AddSeries(SeriesKind::Line, "s").AddPoints(std::move(xs), std::move(ys));
    benchmark::DoNotOptimize(chart.Series(0).Count());
    chart.RemoveAllSeries();
  }
  std::remove(path.c_str());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

BENCHMARK(BM_FromCharsOnly)->Arg(3648)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TokenReader)->Arg(3648)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTextSpectrum)->Arg(3648)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
