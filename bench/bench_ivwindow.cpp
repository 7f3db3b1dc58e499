// The I-V window with four probe characteristics of 10^6 points each: a full redraw of its
// chart against QCustomPlot's own adaptive-sampled graphs of the same points, one mouse move
// of a cut-line drag (the overlay alone is redrawn), and "Двойное дифференцирование" through
// the window against four plain SavGolDerive calls on the same points.
#include <benchmark/benchmark.h>

#include <qcustomplot.h>
#include <QApplication>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "charttools/LineFit.h"
#include "iv/ui/VAH_tool.h"
#include "iv/savgol.h"
#include "platform/Chart.h"
#include "platform/Prompts.h"
#include "platform/SaveDialogs.h"

namespace {

using namespace varnel;

constexpr size_t kPoints = 1000000;
constexpr int kCurves = 4;
constexpr int kWidth = 736, kHeight = 811;

struct Curve {
  std::string title;
  std::vector<double> x, y;
};

// Langmuir-probe sweeps from -40 V to +30 V: ion saturation, the exponential electron
// retardation region up to the plasma potential, electron saturation beyond it, and noise.
const std::vector<Curve>& Curves() {
  static const std::vector<Curve> curves = [] {
    std::vector<Curve> cs(kCurves);
    std::mt19937 gen(7);
    std::normal_distribution<double> noise(0, 1);
    for (int c = 0; c < kCurves; ++c) {
      Curve& cv = cs[static_cast<size_t>(c)];
      cv.title = "probe" + std::to_string(c + 1);
      cv.x.resize(kPoints);
      cv.y.resize(kPoints);
      const double te = 2.5 + c, vp = 8.0 + c, ies = 0.02 * (1 + 0.3 * c), iis = -0.0004;
      for (size_t i = 0; i < kPoints; ++i) {
        const double v = -40.0 + 70.0 * static_cast<double>(i) / (kPoints - 1);
        const double electrons = v < vp ? ies * std::exp((v - vp) / te) : ies * (1 + 0.004 * (v - vp));
        cv.x[i] = v;
        cv.y[i] = iis * (1 - 0.002 * v) + electrons + 2e-5 * noise(gen);
      }
    }
    return cs;
  }();
  return curves;
}

void Fill(TFrmVAH& w) {
  w.ChartVAH->RemoveAllSeries();
  for (const Curve& c : Curves()) w.AddSeries(c.x, c.y, c.title);
}

// The window's chart, drawn whole: data, legend, axes and overlay.
void BM_Redraw4x1e6_Chart(benchmark::State& state) {
  SaveDialogs dialogs;
  TFrmVAH w(dialogs);
  w.resize(kWidth, kHeight);
  w.show();
  Fill(w);
  w.ChartVAH->RepaintNow();
  for (auto _ : state) w.ChartVAH->RepaintNow();
}
BENCHMARK(BM_Redraw4x1e6_Chart)->Unit(benchmark::kMillisecond);

// Reference: QCustomPlot's QCPGraph with its adaptive sampling, same points, same size, no
// antialiasing (the chart draws its series without it).
void BM_Redraw4x1e6_QCPGraph(benchmark::State& state) {
  QCustomPlot plot;
  plot.resize(kWidth, kHeight - 60);
  plot.show();
  for (const Curve& c : Curves()) {
    QCPGraph* g = plot.addGraph();
    g->setAdaptiveSampling(true);
    g->setAntialiased(false);
    g->setData(QVector<double>(c.x.begin(), c.x.end()), QVector<double>(c.y.begin(), c.y.end()), true);
  }
  plot.rescaleAxes();
  plot.replot(QCustomPlot::rpImmediateRefresh);
  for (auto _ : state) plot.replot(QCustomPlot::rpImmediateRefresh);
}
BENCHMARK(BM_Redraw4x1e6_QCPGraph)->Unit(benchmark::kMillisecond);

// One mouse move while the first cut line is dragged, the repaint of the window included.
void BM_CutLineDragStep(benchmark::State& state) {
  SaveDialogs dialogs;
  TFrmVAH w(dialogs);
  w.resize(kWidth, kHeight);
  w.show();
  Fill(w);
  w.N18Click();
  w.ChartVAH->RepaintNow();
  QApplication::processEvents();
  QWidget* plot = w.ChartVAH->Plot();
  const QRect r = w.ChartVAH->PlotRect();
  auto send = [&](QEvent::Type type, int x) {
    const QPoint pos(x, r.center().y());
    QMouseEvent e(type, QPointF(pos), QPointF(plot->mapToGlobal(pos)),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(plot, &e);
  };
  send(QEvent::MouseButtonPress, w.GetCut1());
  if (!w.Cuts.DraggingCut1) state.SkipWithError("the line was not grabbed");
  int step = 1;
  for (auto _ : state) {
    step = -step;
    send(QEvent::MouseMove, w.GetCut1() + step);
    QApplication::processEvents();  // the paint that shows the moved line
  }
  send(QEvent::MouseButtonRelease, w.GetCut1());
}
BENCHMARK(BM_CutLineDragStep)->Unit(benchmark::kMicrosecond);

// "Двойное дифференцирование" of four curves through the window: computing, replacing the
// series and the busy cursor (the drawing that follows is not counted).
void BM_DoubleDifferentiation_N6Click(benchmark::State& state) {
  ScriptedPrompts prompts;
  SaveDialogs dialogs;
  TFrmVAH w(dialogs);
  for (auto _ : state) {
    state.PauseTiming();
    Fill(w);
    state.ResumeTiming();
    w.N6Click();
  }
  if (!prompts.messages.empty()) state.SkipWithError(prompts.messages[0].text.c_str());
}
BENCHMARK(BM_DoubleDifferentiation_N6Click)->Unit(benchmark::kMillisecond);

// Reference: four SavGolDerive calls on points already rounded to floats.
void BM_DoubleDifferentiation_SavGolDerive(benchmark::State& state) {
  std::vector<TPointVector> points;
  for (const Curve& c : Curves()) {
    TPointVector p(kPoints);
    for (size_t i = 0; i < kPoints; ++i) p[i] = {static_cast<float>(c.x[i]), static_cast<float>(c.y[i])};
    points.push_back(std::move(p));
  }
  for (auto _ : state)
    for (const TPointVector& p : points) benchmark::DoNotOptimize(SavGolDerive(p, 500, 3, 2).data());
}
BENCHMARK(BM_DoubleDifferentiation_SavGolDerive)->Unit(benchmark::kMillisecond);

}  // namespace
