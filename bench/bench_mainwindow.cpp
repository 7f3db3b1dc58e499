// The main window's hot paths: the peak search over many spectra (checked against the full
// scan before it is timed), one mouse move of a label drag over 100 large spectra, and
// "Открыть" of a container of 1000 curves. Spectrum text parsing is in bench_textparse,
// the stages at thousands of spectra in bench_scale.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "app/PeakSearch.h"
#include "app/ui/Startup.h"
#include "app/ui/Tessan.h"
#include "platform/Chart.h"
#include "platform/Prompts.h"
#include "support/SpectrsWriter.h"
#include "support/TempDir.h"

namespace {

using namespace varnel;

// Points that arrive in ascending x are appended; out-of-order ones take the sorted path.
void BM_AddPointsInOrder(benchmark::State& state) {
  Chart chart;
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    ChartSeries& s = chart.AddSeries(SeriesKind::Line);
    for (int i = 0; i < n; ++i) s.Add(i * 0.5, i);
    benchmark::DoNotOptimize(s.Count());
    chart.RemoveAllSeries();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AddPointsInOrder)->Arg(4096)->Arg(1000000)->Unit(benchmark::kMillisecond);

struct Spectra {
  std::vector<std::vector<double>> x, y;
  std::vector<double> lambdas;
};

// `count` spectra of 4096 points on one wavelength grid; value(k, x, gen) is the intensity
// of spectrum k at x.
template <class Value>
Spectra MakeSpectra(int count, unsigned seed, Value value) {
  Spectra r;
  std::mt19937 gen(seed);
  for (int k = 0; k < count; ++k) {
    std::vector<double> x(4096), y(4096);
    for (int i = 0; i < 4096; ++i) {
      x[i] = 305 + i * 0.0022;
      y[i] = value(k, x[i], gen);
    }
    r.x.push_back(std::move(x));
    r.y.push_back(std::move(y));
  }
  return r;
}

// Pure noise: the hardest case for the peak search's branches.
const Spectra& RandomSpectra() {
  static const Spectra s = [] {
    std::uniform_real_distribution<double> u(0, 1);
    Spectra r = MakeSpectra(1000, 3, [&](int, double, std::mt19937& gen) { return 100 + u(gen) * 50; });
    std::mt19937 gen(4);
    for (int j = 0; j < 24; ++j) r.lambdas.push_back(306 + j * 0.3 + u(gen) * 0.05);
    return r;
  }();
  return s;
}

// The straightforward search: every line scans the whole spectrum.
std::vector<LinePeak> ScanSpectrumPeaks(std::span<const double> x, std::span<const double> y,
                                        std::span<const double> lambdas, double tolerance) {
  return FindSpectrumPeaks(x, y, lambdas, tolerance, FindLinePeakScan);
}

// Spectra as a spectrometer gives them: narrow lines on a slow background with a little noise.
const Spectra& RealisticSpectra() {
  static const Spectra s = [] {
    std::normal_distribution<double> noise(0, 3);
    return MakeSpectra(100, 5, [&](int k, double x, std::mt19937& gen) {
      double v = 200 + 10 * (x - 305) + noise(gen);
      for (int line = 0; line < 24; ++line) {
        const double d = (x - (306 + line * 0.3)) / 0.02;
        v += (5000 + 300 * ((line * 7 + k) % 13)) * std::exp(-0.5 * d * d);
      }
      return v;
    });
  }();
  return s;
}

std::vector<LinePeak> WindowedSpectrumPeaks(std::span<const double> x, std::span<const double> y,
                                            std::span<const double> lambdas, double tolerance) {
  return FindSpectrumPeaks(x, y, lambdas, tolerance);
}

template <std::vector<LinePeak> (*Find)(std::span<const double>, std::span<const double>, std::span<const double>,
                                         double)>
void BM_PeakSearch(benchmark::State& state) {
  const Spectra& s = RandomSpectra();
  // Both searches must agree before either is timed.
  for (size_t k = 0; k < s.x.size(); ++k) {
    const auto a = FindSpectrumPeaks(s.x[k], s.y[k], s.lambdas, 0.075);
    const auto b = ScanSpectrumPeaks(s.x[k], s.y[k], s.lambdas, 0.075);
    if (a.size() != b.size() || !std::equal(a.begin(), a.end(), b.begin(), [](const LinePeak& p, const LinePeak& q) {
          return p.line == q.line && p.point == q.point;
        })) {
      state.SkipWithError("fast and full searches disagree");
      return;
    }
  }
  for (auto _ : state) {
    size_t found = 0;
    for (size_t k = 0; k < s.x.size(); ++k) found += Find(s.x[k], s.y[k], s.lambdas, 0.075).size();
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_PeakSearch<WindowedSpectrumPeaks>)->Name("BM_PeakSearch/windowed_1000x4096x24")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakSearch<ScanSpectrumPeaks>)->Name("BM_PeakSearch/full_scan_1000x4096x24")->Unit(benchmark::kMillisecond);

// One mouse move of a label drag with 100 spectra of 4096 points on the chart.
void BM_LabelDragMouseMove(benchmark::State& state) {
  test::TempDir dir;
  test::CurrentDirScope cwd(dir.Path());
  dir.Write("TableValues.txt", "306\r\n306.3\r\n306.6\r\n306.9\r\n");
  ScriptedPrompts prompts;
  auto windows = CreateWindows(false);
  TFrmMAIN& w = *windows->FrmMAIN;
  w.resize(1200, 800);
  w.show();
  const Spectra& s = RealisticSpectra();
  for (int k = 0; k < 100; ++k) {
    ChartSeries& series = w.ChartOut->AddSeries(SeriesKind::Line, "s" + std::to_string(k));
    series.AddPoints(s.x[static_cast<size_t>(k)], s.y[static_cast<size_t>(k)]);
    w.SetupSpectrumSeries(series, false);
  }
  w.N14Click();
  w.ChartOut->RepaintNow();
  w.state.MarkMoving = true;
  w.state.MovingSeries = 50;
  w.state.MovingPoint = w.ws.PeakIndexList[50].Indices[0];
  const QRect r = w.ChartOut->PlotRect();
  int x = r.left() + r.width() / 3;
  for (auto _ : state) {
    x = x + 1 > r.left() + 2 * r.width() / 3 ? r.left() + r.width() / 3 : x + 1;
    w.ChartOutMouseMove(QPoint(x, r.top() + 20));
  }
  w.ChartOutMouseLeave();
  w.FormClose();
}
BENCHMARK(BM_LabelDragMouseMove)->Unit(benchmark::kMicrosecond);

// Reference: a full redraw of the same chart, which a drag must not do.
void BM_FullRedraw100x4096(benchmark::State& state) {
  Chart chart;
  chart.resize(1200, 700);
  chart.show();
  const Spectra& s = RealisticSpectra();
  for (int k = 0; k < 100; ++k)
    chart.AddSeries(SeriesKind::Line).AddPoints(s.x[static_cast<size_t>(k)], s.y[static_cast<size_t>(k)]);
  for (auto _ : state) chart.RepaintNow();
}
BENCHMARK(BM_FullRedraw100x4096)->Unit(benchmark::kMillisecond);

// "Открыть" of a container of 1000 curves x 3648 points x 1 layer: reader and chart.
void BM_OpenContainer1000(benchmark::State& state) {
  test::TempDir dir;
  test::CurrentDirScope cwd(dir.Path());
  test::SpectrsFile f;
  // One realistic spectrum, cut to the container's 3648 points as 32-bit floats.
  const Spectra& real = RealisticSpectra();
  const std::vector<float> x(real.x[0].begin(), real.x[0].begin() + 3648);
  const std::vector<float> y(real.y[0].begin(), real.y[0].begin() + 3648);
  for (int c = 0; c < 1000; ++c) {
    test::SpectrsCurve curve;
    for (int a = 1; a <= 10; ++a) curve.Attributes.push_back(test::SpectrsRecord::Word("a", static_cast<std::uint16_t>(c)));
    curve.X = x;
    curve.Y = {y};
    f.Curves.push_back(std::move(curve));
  }
  const std::string path = test::WriteSpectrs(dir, "big.spectrs", f);
  ScriptedPrompts prompts;
  auto windows = CreateWindows(false);
  TFrmMAIN& w = *windows->FrmMAIN;
  w.resize(1200, 800);
  w.show();
  for (auto _ : state) {
    prompts.files.push_back(ScriptedPrompts::FileAnswer{path, 2});
    w.N3Click();
    w.ChartOut->RepaintNow();  // the drawing that follows the command, legend included
    QApplication::processEvents();
  }
  if (w.ChartOut->SeriesCount() != 1000) state.SkipWithError("wrong number of spectra");
  w.FormClose();
}
BENCHMARK(BM_OpenContainer1000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
