// The main window with many spectra: "Открыть" of a container of N realistic spectra of
// 3648 points, the drawing that follows, "Выделить максимумы" (with three line rows in the
// statistics grid), the redraw with the labels, the same redraw without labels,
// "Рассчитать температурные кривые" and "Стандартная обработка МНК" in the curves window
// (each with its drawing), "Сбросить всё", and varnel-batch's run on the same container
// (one thread). Each stage's cost is printed per spectrum (CPU microseconds of the process,
// steadier than wall time on a shared machine), so a glance along one column shows whether
// the stage is linear in N; open_replots counts the full drawings of the chart after
// "Открыть" (one is needed). rss_* give the resident memory before the first open, with the
// spectra loaded and drawn, and the peak while they were opened; points_MiB the spectra's
// points as the chart holds them (doubles).
//
//   build/test/bench/bench_scale                         all sizes (minutes at 10000)
//   build/test/bench/bench_scale --benchmark_filter=/1000/ --iterations=3
//                                     one size (each size in its own process gives rss figures
//                                     that earlier sizes have not touched)
//   build/test/bench/bench_scale --screenshot=labels.png   1000 spectra with labels, as PNG
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <qcustomplot.h>
#include <QApplication>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "ProcessMemory.h"
#include "app/ui/Startup.h"
#include "app/ui/Tessan.h"
#include "batch/BatchRun.h"
#include "curves/ui/CalcCurve.h"
#include "platform/Chart.h"
#include "platform/Prompts.h"
#include "platform/StringGrid.h"
#include "support/SpectrsWriter.h"
#include "support/TempDir.h"

namespace {

using namespace varnel;
using bench::ResidentMiB;

constexpr int kPoints = 3648;
constexpr int kLines = 24;

double LineWavelength(int line) {
  return 310 + line * 12.5 + 0.37 * (line % 5);
}

// A pool of distinct spectra as a spectrometer gives them: 3648 points from 300 to 600 nm,
// a sloping background with a broad band, 24 lines (a few pixels wide, heights varying
// from spectrum to spectrum) and noise.
struct Pool {
  std::vector<float> x;
  std::vector<std::vector<float>> y;
};

const Pool& SpectrumPool() {
  static const Pool pool = [] {
    Pool p;
    p.x.resize(kPoints);
    for (int i = 0; i < kPoints; ++i) p.x[i] = static_cast<float>(300 + i * (300.0 / (kPoints - 1)));
    std::mt19937 gen(11);
    std::normal_distribution<double> noise(0, 4);
    std::uniform_real_distribution<double> u(0.3, 1.7);
    for (int k = 0; k < 64; ++k) {
      std::vector<float> y(kPoints);
      std::vector<double> height(kLines);
      for (double& h : height) h = 3000 * u(gen);
      const double temp = u(gen);
      for (int i = 0; i < kPoints; ++i) {
        const double x = p.x[i];
        double v =
            400 + 0.5 * (x - 300) + 800 * temp * std::exp(-0.5 * std::pow((x - 430) / 40, 2)) + noise(gen);
        for (int line = 0; line < kLines; ++line) {
          const double d = (x - LineWavelength(line)) / 0.12;
          if (std::fabs(d) < 8) v += height[static_cast<size_t>(line)] * std::exp(-0.5 * d * d);
        }
        y[i] = static_cast<float>(v);
      }
      p.y.push_back(std::move(y));
    }
    return p;
  }();
  return pool;
}

// A container of n curves, one layer each, with the attributes that make the title (the
// 10th a text, the 11th a date, the 12th a time); kept between runs in the temporary folder.
std::string ContainerFile(int n) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("varnel-scale-" + std::to_string(n) + ".spectrs")).string();
  if (std::filesystem::exists(path)) return path;
  // Made by a child process, so that the memory it takes is not counted as the program's.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child > 0) {
    int status = 0;
    waitpid(child, &status, 0);
    if (!std::filesystem::exists(path)) std::abort();
    return path;
  }
  const Pool& pool = SpectrumPool();
  test::SpectrsFile f;
  f.Curves.reserve(static_cast<size_t>(n));
  for (int c = 0; c < n; ++c) {
    test::SpectrsCurve curve;
    for (int a = 1; a <= 9; ++a)
      curve.Attributes.push_back(test::SpectrsRecord::Word("a", static_cast<std::uint16_t>(a)));
    curve.Attributes.push_back(
        test::SpectrsRecord::Text("Комментарий", "shot " + std::to_string(c + 1), false));
    curve.Attributes.push_back(test::SpectrsRecord::Date("date", 2013, 10, 1 + c % 28));
    curve.Attributes.push_back(test::SpectrsRecord::Time("time", 10 + c / 3600 % 12, c / 60 % 60, c % 60));
    curve.X = pool.x;
    // Curves after the pool's size are its spectra scaled a little, so no two are alike.
    std::vector<float> y = pool.y[static_cast<size_t>(c) % pool.y.size()];
    const float scale = 1.0f + 0.001f * static_cast<float>(c / pool.y.size());
    for (float& v : y) v *= scale;
    curve.Y = {std::move(y)};
    f.Curves.push_back(std::move(curve));
  }
  const std::string bytes = test::BuildSpectrs(f);
  const std::string tmp = path + ".part";
  std::ofstream(tmp, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  std::filesystem::rename(tmp, path);
  _exit(0);
}

std::string LineTableText() {
  std::string t;
  char buf[32];
  for (int line = 0; line < kLines; ++line) {
    std::snprintf(buf, sizeof buf, "%.2f\r\n", LineWavelength(line));
    t += buf;
  }
  return t;
}

double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Coefficients for the 24 lines: weights, factors and term values of a rotational band.
std::string CoeffsText() {
  std::string t = std::to_string(kLines) + "\r\n";
  char buf[96];
  for (int line = 0; line < kLines; ++line) {
    std::snprintf(buf, sizeof buf, "%10.2f\t%10.3f\t%10d\r\n", 1.0 + 0.05 * (line % 4),
                  0.6 + 0.9 * std::fabs(std::sin(0.7 * line + 0.3)), 11 + 14 * line + line * line);
    t += buf;
  }
  return t;
}

// The main window in a temporary working folder, shown at a usual size.
struct Workbench {
  test::TempDir dir;
  test::CurrentDirScope cwd{dir.Path()};
  ScriptedPrompts prompts;
  std::unique_ptr<AppWindows> windows;
  TFrmMAIN* w = nullptr;

  int replots = 0;

  Workbench() {
    dir.Write("TableValues.txt", LineTableText());
    dir.Write("Coeffs.txt", CoeffsText());
    windows = CreateWindows(false);
    w = windows->FrmMAIN.get();
    w->resize(1280, 900);
    w->show();
    QApplication::processEvents();
    QObject::connect(w->ChartOut->Plot(), &QCustomPlot::afterReplot, [this] { ++replots; });
  }
  ~Workbench() { w->FormClose(); }

  void Open(const std::string& path) {
    prompts.files.push_back(ScriptedPrompts::FileAnswer{path, 2});
    w->N3Click();
  }
  // The drawing a person waits for after a command: the chart's replot, which the command
  // has asked for, and every widget that changed. Returns the number of full replots.
  int Draw() {
    const int before = replots;
    QApplication::processEvents();
    QApplication::processEvents();
    return replots - before;
  }
  // Three line rows in the statistics grid, as when comparing lines.
  void AddStatRows() {
    StringGrid& g = *w->SGStats;
    g.SetRowCount(5);
    g.SetCell(0, 1, "1");
    g.SetCell(0, 2, "5");
    g.SetCell(0, 3, "12");
  }
};

void BM_Scale(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string path = ContainerFile(n);
  Workbench bench;
  const double rssIdle = ResidentMiB();
  double rssLoaded = 0, rssPeak = 0;
  double open = 0, draw = 0, peaks = 0, redraw = 0, bare = 0, curves = 0, fits = 0, clear = 0, batch = 0;
  TFrmCurves& curvesWindow = *bench.windows->FrmCurves;
  BatchSettings batchSettings;
  batchSettings.LineTable = bench.dir.File("TableValues.txt");
  batchSettings.CoeffsFile = bench.dir.File("Coeffs.txt");
  batchSettings.Jobs = 1;
  int replotsAfterOpen = 0;
  for (auto _ : state) {
    double t = CpuSeconds();
    auto lap = [&t](double& sum) {
      const double now = CpuSeconds();
      sum += now - t;
      t = now;
    };
    bench.Open(path);
    lap(open);
    const int openReplots = bench.Draw();
    lap(draw);
    replotsAfterOpen += openReplots;
    if (rssLoaded == 0) {
      rssLoaded = ResidentMiB();
      rssPeak = ResidentMiB("VmHWM:");
    }
    bench.AddStatRows();
    t = CpuSeconds();
    bench.w->N14Click();
    lap(peaks);
    // The search itself draws only the labels; the whole chart with them:
    bench.w->ChartOut->Repaint();
    const int peakReplots = bench.Draw();
    lap(redraw);
    // The same drawing without any label.
    auto saved = bench.w->ws.PeakIndexList;
    bench.w->ws.ClearPeakIndex();
    t = CpuSeconds();
    bench.w->ChartOut->Repaint();
    const int bareReplots = bench.Draw();
    lap(bare);
    bench.w->ws.PeakIndexList = std::move(saved);
    t = CpuSeconds();
    bench.w->N16Click();
    bench.Draw();
    lap(curves);
    curvesWindow.N1910231Click();
    bench.Draw();
    lap(fits);
    const int curveCount = curvesWindow.ChartCurves->SeriesCount();
    curvesWindow.hide();
    bench.w->N24Click();
    QApplication::processEvents();
    lap(clear);
    const BatchResult batchResult = RunBatch(batchSettings, {path});
    lap(batch);
    state.SetIterationTime(open + draw + peaks + redraw + bare + curves + fits + clear + batch);
    if (curveCount < n || batchResult.Spectra.size() != static_cast<size_t>(n)) {
      state.SkipWithError("curves or batch results missing");
      break;
    }
    if (openReplots < 1 || peakReplots != 1 || bareReplots != 1) {
      state.SkipWithError("a drawing that should have been made was not");
      break;
    }
  }
  if (bench.w->ChartOut->SeriesCount() != 0) state.SkipWithError("not cleared");
  const double per = 1e6 / (static_cast<double>(state.iterations()) * n);
  state.counters["open_us"] = open * per;
  state.counters["draw_us"] = draw * per;
  state.counters["peaks_us"] = peaks * per;
  state.counters["redraw_us"] = redraw * per;
  state.counters["bare_us"] = bare * per;
  state.counters["curves_us"] = curves * per;
  state.counters["fits_us"] = fits * per;
  state.counters["clear_us"] = clear * per;
  state.counters["batch_us"] = batch * per;
  state.counters["open_replots"] =
      static_cast<double>(replotsAfterOpen) / static_cast<double>(state.iterations());
  state.counters["rss_idle_MiB"] = rssIdle;
  state.counters["rss_MiB"] = rssLoaded;
  state.counters["rss_peak_MiB"] = rssPeak;
  state.counters["points_MiB"] = n * kPoints * 2.0 * sizeof(double) / (1024 * 1024);
}

// 1000 spectra with their labels, drawn at the window's usual size and saved as a PNG.
int Screenshot(const char* file) {
  Workbench bench;
  bench.Open(ContainerFile(1000));
  bench.w->N14Click();
  bench.Draw();
  QApplication::processEvents();
  const bool ok = bench.w->grab().save(QString::fromLocal8Bit(file));
  std::printf("%s %s\n", ok ? "wrote" : "could not write", file);
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  int iterations = 2;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--screenshot=", 13) == 0) return Screenshot(argv[i] + 13);
    if (std::strncmp(argv[i], "--iterations=", 13) == 0) iterations = std::max(1, std::atoi(argv[i] + 13));
  }
  benchmark::RegisterBenchmark("BM_Scale", BM_Scale)
      ->Arg(250)
      ->Arg(1000)
      ->Arg(5000)
      ->Arg(10000)
      ->Iterations(iterations)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
