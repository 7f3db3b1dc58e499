// Chart pictures: the main window's chart with 1000 example-like spectra (3648 points
// each, lines on a sloping background with noise) saved in each picture format at
// 1600 x 1000 pixels, the same chart with the three examples, and, for reference, the
// bare picture writers with the spectra drawn as plain polylines. The file size is the
// "bytes" counter.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/ui/Startup.h"
#include "app/ui/Tessan.h"
#include "platform/Chart.h"
#include "platform/ChartPicture.h"
#include "platform/PictureFile.h"
#include "platform/Prompts.h"
#include "support/TempDir.h"

namespace {

using namespace varnel;

struct Spectrum {
  std::vector<double> x, y;
};

// Like the examples: 3648 points over 305.5 to 314 nm, 20 lines whose heights vary from
// spectrum to spectrum, a sloping background and Gaussian noise of 4 counts.
const std::vector<Spectrum>& ExampleLikeSpectra() {
  static const std::vector<Spectrum> all = [] {
    std::vector<Spectrum> r(1000);
    std::mt19937 gen(7);
    std::normal_distribution<double> noise(0, 4);
    for (size_t k = 0; k < r.size(); ++k) {
      Spectrum& s = r[k];
      s.x.resize(3648);
      s.y.resize(3648);
      for (int i = 0; i < 3648; ++i) {
        const double x = 305.5 + i * (8.5 / 3647);
        double y = 180 + 12 * (x - 305.5) + noise(gen);
        for (int n = 0; n < 20; ++n) {
          const double d = (x - (306.4 + 0.28 * n + 0.004 * n * n)) / 0.021;
          if (std::abs(d) < 8)
            y += (400 + 3000 * std::exp(-0.15 * n) * (1 + 0.3 * std::sin(k * 0.7 + n))) *
                 std::exp(-0.5 * d * d);
        }
        s.x[static_cast<size_t>(i)] = x;
        s.y[static_cast<size_t>(i)] = y;
      }
    }
    return r;
  }();
  return all;
}

// The spectra as the chart's plot draws them: one polyline each, inside a frame.
void PaintSpectra(QPainter& p, const QRect& r) {
  p.fillRect(r, QColor(236, 236, 236));
  const QRect plot = r.adjusted(70, 60, -20, -50);
  p.fillRect(plot, Qt::white);
  p.setPen(Qt::black);
  p.drawRect(plot);
  p.setClipRect(plot);
  const auto& all = ExampleLikeSpectra();
  QPolygonF line(3648);
  for (size_t k = 0; k < all.size(); ++k) {
    const Spectrum& s = all[k];
    for (int i = 0; i < 3648; ++i)
      line[i] = QPointF(plot.left() + (s.x[static_cast<size_t>(i)] - 305.5) / 8.5 * plot.width(),
                        plot.bottom() - s.y[static_cast<size_t>(i)] / 4000.0 * plot.height());
    QPen pen(QColor::fromHsv(static_cast<int>(k * 37 % 360), 255, 200), 1);
    pen.setCosmetic(true);
    p.setPen(pen);
    p.drawPolyline(line);
  }
}

void BM_PaintSpectra1000(benchmark::State& state) {
  const auto format = static_cast<PictureFormat>(state.range(0));
  ExampleLikeSpectra();
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string file = PaintPicture(format, QSize(1600, 1000), PaintSpectra);
    bytes = file.size();
    benchmark::DoNotOptimize(file.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PaintSpectra1000)
    ->ArgName("format")
    ->Arg(static_cast<int>(PictureFormat::Emf))
    ->Arg(static_cast<int>(PictureFormat::Wmf))
    ->Arg(static_cast<int>(PictureFormat::Bmp))
    ->Unit(benchmark::kMillisecond);

// The main window with `count` of the spectra loaded and set up as it sets up its own,
// its chart 1600 x 1000 pixels.
struct MainChart {
  explicit MainChart(size_t count) : cwd(dir.Path()) {
    windows = CreateWindows(false);
    TFrmMAIN& w = *windows->FrmMAIN;
    const auto& all = ExampleLikeSpectra();
    for (size_t k = 0; k < count; ++k) {
      ChartSeries& s = w.ChartOut->AddSeries(SeriesKind::Line, "shot_" + std::to_string(k + 1));
      s.AddPoints(all[k].x, all[k].y);
      w.SetupSpectrumSeries(s, false);
    }
    w.ChartOut->resize(1600, 1000);
    w.ChartOut->ResetZoom();
  }
  ~MainChart() { windows->FrmMAIN->FormClose(); }
  Chart& chart() { return *windows->FrmMAIN->ChartOut; }

  test::TempDir dir;
  test::CurrentDirScope cwd;
  ScriptedPrompts prompts;
  std::unique_ptr<AppWindows> windows;
};

void SaveMainChart(benchmark::State& state, size_t spectra) {
  MainChart main(spectra);
  const int filterIndex = static_cast<int>(state.range(0));
  const std::string path = main.dir.File("ChartSpectrumCurves");
  for (auto _ : state) SaveChartPicture(main.chart(), path, filterIndex);
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
void BM_SaveMainChart1000(benchmark::State& state) {
  SaveMainChart(state, 1000);
}
void BM_SaveMainChartExamples(benchmark::State& state) {
  SaveMainChart(state, 3);
}
BENCHMARK(BM_SaveMainChart1000)->ArgName("filter")->DenseRange(1, 6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveMainChartExamples)->ArgName("filter")->DenseRange(1, 3)->Unit(benchmark::kMillisecond);

}  // namespace
