// The curves window on 1000 spectra of 24 lines: "Рассчитать температурные кривые" and
// "Стандартная обработка МНК" through the window's handlers, the redraw that follows each,
// and one traced mouse move over the 1000 curves (the overlay alone is redrawn).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cmath>
#include <random>
#include <vector>

#include "BandPeaks.h"
#include "app/Workspace.h"
#include "curves/ui/CalcCurve.h"
#include "curves/Coeffs.h"
#include "platform/Chart.h"
#include "platform/Prompts.h"
#include "platform/SaveDialogs.h"

namespace {

using namespace varnel;

constexpr int kSpectra = 1000;
constexpr int kLines = 24;

// The band's peaks, each spectrum in its chart colour as the main window hands them over.
std::vector<CurvePeaks> Peaks(const TCoeffTable& t) {
  std::vector<CurvePeaks> list = bench::BandPeaks(t, kSpectra, kLines);
  for (size_t s = 0; s < list.size(); ++s)
    list[s].color = Chart::PaletteColor(static_cast<int>(s)).rgb() & 0xFFFFFFu;
  return list;
}

// The curves window on screen (offscreen platform) at a usual size, with the peaks.
struct Window {
  Window() {
    ws.CurvePeaksList = Peaks(table);
    w.FormCreate();
    w.CoeffTable = &table;
    w.resize(1000, 700);
    w.show();
    QApplication::processEvents();
  }
  ScriptedPrompts prompts;
  SaveDialogs dialogs;
  Workspace ws;
  TCoeffTable table = bench::BandTable(kLines);
  TFrmCurves w{dialogs, ws};
};

void BM_RecalcCurves(benchmark::State& state) {
  Window win;
  for (auto _ : state) {
    if (!win.w.RecalcTemperarureCurves()) state.SkipWithError("no curves");
  }
  if (win.w.ChartCurves->SeriesCount() != kSpectra) state.SkipWithError("wrong number of curves");
  state.counters["spectra"] = kSpectra;
}
BENCHMARK(BM_RecalcCurves)->Unit(benchmark::kMillisecond);

void BM_RedrawAfterRecalc(benchmark::State& state) {
  Window win;
  win.w.RecalcTemperarureCurves();
  for (auto _ : state) win.w.ChartCurves->RepaintNow();
}
BENCHMARK(BM_RedrawAfterRecalc)->Unit(benchmark::kMillisecond);

void BM_StandardFit(benchmark::State& state) {
  Window win;
  win.w.RecalcTemperarureCurves();
  for (auto _ : state) win.w.N1910231Click();  // replaces its own lines each time
  if (win.w.ChartCurves->SeriesCount() != 3 * kSpectra || !win.prompts.messages.empty())
    state.SkipWithError("the standard fit did not draw every line");
  state.counters["spectra"] = kSpectra;
}
BENCHMARK(BM_StandardFit)->Unit(benchmark::kMillisecond);

void BM_RedrawAfterStandardFit(benchmark::State& state) {
  Window win;
  win.w.RecalcTemperarureCurves();
  win.w.N1910231Click();
  for (auto _ : state) win.w.ChartCurves->RepaintNow();
}
BENCHMARK(BM_RedrawAfterStandardFit)->Unit(benchmark::kMillisecond);

// One traced mouse move across the 1000 curves and their 2000 fit lines.
void BM_TraceMouseMove(benchmark::State& state) {
  Window win;
  win.w.RecalcTemperarureCurves();
  win.w.N1910231Click();
  Chart& chart = *win.w.ChartCurves;
  chart.RepaintNow();
  win.w.N2Click();
  const QRect r = chart.PlotRect();
  int x = r.left() + r.width() / 4;
  size_t readouts = 0;
  for (auto _ : state) {
    x = x + 1 > r.left() + 3 * r.width() / 4 ? r.left() + r.width() / 4 : x + 1;
    win.w.ChartCurvesMouseMove(QPoint(x, r.center().y()));
    readouts += win.w.TraceTexts().size();
  }
  state.counters["readouts/move"] =
      benchmark::Counter(static_cast<double>(readouts), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TraceMouseMove)->Unit(benchmark::kMicrosecond);

}  // namespace
