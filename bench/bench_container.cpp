// Throughput of the spectra container reader on a file of the size a long session records:
// 1000 curves of 3648 points in one layer (29.6 MB with the X arrays), read from the page cache.
// With VARNEL_CONTAINER=PATH, BM_ReadContainerFile reads that file instead (the comparison
// with numpy's reading of the same bytes, bench/container_vs_numpy.sh, gives it 10^4 curves);
// threads:1 is what the main window does; its peak_over_data counter is the growth of the process's peak resident memory during the
// first read, as a multiple of the file's size.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "ProcessMemory.h"
#include "container/SpectrsReader.h"

namespace {

constexpr int kCurves = 1000;
constexpr std::uint32_t kPoints = 3648;
constexpr std::uint32_t kLayers = 1;

void Put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutText(std::string& out, const std::u16string& s) {
  for (char16_t u : s) {
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
  }
}

void PutRecord(std::string& out, std::uint32_t type, const std::u16string& name, const std::string& payload) {
  Put32(out, type);
  Put32(out, static_cast<std::uint32_t>(name.size() * 2));
  PutText(out, name);
  Put32(out, 0);
  Put32(out, static_cast<std::uint32_t>(payload.size()));
  out += payload;
}

// Twelve attributes as a spectrometer writes them (a name, a date and a time shown), then the points.
std::string BuildContainer() {
  std::string out = "SPCS";
  Put32(out, kCurves);
  std::vector<float> values(kPoints);
  for (int c = 0; c < kCurves; ++c) {
    Put32(out, 12);
    for (int k = 1; k <= 9; ++k) PutRecord(out, 0, u"Параметр", std::string("\x01\x00", 2));
    std::string name;
    PutText(name, u"Спектр " + std::u16string(1, static_cast<char16_t>(u'0' + c % 10)));
    name.append(2, '\0');
    PutRecord(out, 2, u"Название", name);
    PutRecord(out, 3, u"Дата", std::string("\x1f\x0a\xdd\x07", 4));
    PutRecord(out, 4, u"Время", std::string("\x38\x22\x0c\x00", 4));
    Put32(out, 0);
    Put32(out, kPoints);
    Put32(out, 1);
    Put32(out, kLayers);
    for (std::uint32_t i = 0; i < kPoints; ++i) values[i] = 200.0f + 0.25f * static_cast<float>(i);
    for (std::uint32_t array = 0; array < 1 + kLayers; ++array) {  // X, then the layers
      const std::size_t at = out.size();
      out.resize(at + kPoints * sizeof(float));
      std::memcpy(out.data() + at, values.data(), kPoints * sizeof(float));
      for (auto& v : values) v = v * 0.5f + static_cast<float>(c);
    }
  }
  return out;
}

class ContainerFile {
 public:
  ContainerFile() {
    path_ = (std::filesystem::temp_directory_path() /
             ("bench-container-" + std::to_string(::getpid()) + ".spectrs"))
                .string();
    const std::string bytes = BuildContainer();
    std::ofstream(path_, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    size_ = bytes.size();
  }
  ~ContainerFile() { std::remove(path_.c_str()); }
  const std::string& Path() const { return path_; }
  std::size_t Size() const { return size_; }

 private:
  std::string path_;
  std::size_t size_ = 0;
};

const ContainerFile& File() {
  static const ContainerFile file;
  return file;
}

const varnel::TLocaleFormats kFormats{',', "%d.%m.%Y", "%H:%M:%S"};

void BM_ReadContainer(benchmark::State& state) {
  const ContainerFile& file = File();
  for (auto _ : state) {
    varnel::TSpectrsReader reader(kFormats);
    reader.Read(file.Path());
    benchmark::DoNotOptimize(reader.CurveCount());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(file.Size()));
  state.counters["file_MB"] = static_cast<double>(file.Size()) / 1e6;
}
BENCHMARK(BM_ReadContainer)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadContainerFile(benchmark::State& state) {
  const char* env = std::getenv("VARNEL_CONTAINER");
  const std::string path = env ? env : File().Path();
  const auto size = static_cast<double>(std::filesystem::file_size(path));
  const double before = varnel::bench::StatusKb("VmRSS:");
  double peak = 0;
  int curves = 0;
  const int threads = static_cast<int>(state.range(0));
  for (auto _ : state) {
    auto reader = std::make_unique<varnel::TSpectrsReader>(kFormats);
    reader->Read(path, threads);
    curves = reader->CurveCount();
    // Like numpy's read, which is timed up to the array it gives: freeing is not reading.
    state.PauseTiming();
    if (peak == 0) peak = (varnel::bench::StatusKb("VmHWM:") - before) * 1024.0 / size;
    reader.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
  state.counters["curves"] = curves;
  state.counters["peak_over_data"] = peak;
}
// The argument is the number of threads that copy the file (the batch uses several).
BENCHMARK(BM_ReadContainerFile)->ArgName("threads")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// What loading spectra asks of the reader: read, then every curve's points and text.
void BM_ReadAndHandOutEveryCurve(benchmark::State& state) {
  const ContainerFile& file = File();
  for (auto _ : state) {
    varnel::TSpectrsReader reader(kFormats);
    reader.Read(file.Path());
    for (int c = 0; c < reader.CurveCount(); ++c) {
      const varnel::TCurveInfo info = reader.GetCurveInfo(c);
      benchmark::DoNotOptimize(info.PointsData.YValues.data());
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(file.Size()));
}
BENCHMARK(BM_ReadAndHandOutEveryCurve)->Unit(benchmark::kMillisecond)->UseRealTime();

// The most bookkeeping a file can ask for: one curve whose layers have no points, as many as
// the file's size pays for. Time and memory must grow with the file's size alone.
std::string EmptyLayersContainer(std::size_t size) {
  std::string out = "SPCS";
  Put32(out, 1);
  Put32(out, 0);  // attributes
  Put32(out, 0);  // plug-ins
  Put32(out, 0);  // dwSize
  Put32(out, 0);  // dwCount
  const std::uint64_t layers =
      (size + varnel::TByteCursor::kBookkeepingAllowance) / sizeof(varnel::TSingleArray);
  Put32(out, static_cast<std::uint32_t>(layers));
  out.resize(size, '\0');
  return out;
}

void BM_ReadEmptyLayers(benchmark::State& state) {
  const std::string bytes = EmptyLayersContainer(static_cast<std::size_t>(state.range(0)));
  const std::span<const std::uint8_t> span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  std::uint32_t layers = 0;
  for (auto _ : state) {
    varnel::TSpectrsReader reader(kFormats);
    reader.ReadBuffer(span);
    layers = reader.Curve(0).data.dwLayers;
    benchmark::DoNotOptimize(layers);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(bytes.size()));
  state.counters["layers"] = layers;
}
BENCHMARK(BM_ReadEmptyLayers)->RangeMultiplier(16)->Range(1 << 12, 1 << 24)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
