#include "curves/ui/TemperaturePlot.h"

#include <qcustomplot.h>
#include <QMenuBar>
#include <algorithm>

#include "platform/Chart.h"
#include "platform/ChartPicture.h"
#include "platform/Commands.h"
#include "platform/SaveDialogs.h"

namespace varnel {

const char* const kTemperaturesCaption = "Температура по спектрам";

namespace {
constexpr const char* kPictureName = "ChartTemperatures";
// Fixed colours, so that a group keeps its colour from picture to picture.
QColor GroupColor(FitGroup g) {
  switch (g) {
    case FitGroup::Cold:
      return QColor(0, 90, 200);
    case FitGroup::Hot:
      return QColor(210, 40, 30);
    case FitGroup::Whole:
      break;
  }
  return QColor(40, 140, 60);
}
// The error bars, drawn over the series on the chart's data layer, so that pictures and
// printouts show them too: a vertical line of 1/A +- sigma with short caps, in the series' colour.
class ErrorBars : public QCPLayerable {
 public:
  ErrorBars(QCustomPlot* plot, const std::vector<TemperatureSeries>& shown)
      : QCPLayerable(plot), shown_(shown) {
    setLayer(plot->layer("main"));
  }

 protected:
  void applyDefaultAntialiasingHint(QCPPainter* painter) const override { painter->setAntialiasing(false); }
  QRect clipRect() const override { return mParentPlot->axisRect()->rect(); }
  void draw(QCPPainter* painter) override {
    const QCPAxis* kx = mParentPlot->xAxis;
    const QCPAxis* vy = mParentPlot->yAxis;
    for (const TemperatureSeries& s : shown_) {
      QPen pen(GroupColor(s.Group), 1);
      pen.setCosmetic(true);
      painter->setPen(pen);
      for (size_t i = 0; i < s.Spectrum.size(); ++i) {
        if (!(s.Sigma[i] > 0)) continue;
        const double x = kx->coordToPixel(s.Spectrum[i]);
        const double lo = vy->coordToPixel(s.InvA[i] - s.Sigma[i]);
        const double hi = vy->coordToPixel(s.InvA[i] + s.Sigma[i]);
        painter->drawLine(QPointF(x, lo), QPointF(x, hi));
        painter->drawLine(QPointF(x - 3, lo), QPointF(x + 3, lo));
        painter->drawLine(QPointF(x - 3, hi), QPointF(x + 3, hi));
      }
    }
  }

 private:
  const std::vector<TemperatureSeries>& shown_;
};

}  // namespace

std::vector<TemperatureSeries> TemperatureSeriesOf(std::span<const FitTableRow> rows) {
  std::vector<TemperatureSeries> out;
  for (FitGroup g : {FitGroup::Cold, FitGroup::Hot, FitGroup::Whole}) {
    // By spectrum number, rows of the same spectrum in their order.
    std::vector<const FitTableRow*> of;
    for (const FitTableRow& r : rows)
      if (r.Group == g) of.push_back(&r);
    std::stable_sort(of.begin(), of.end(),
                     [](const FitTableRow* a, const FitTableRow* b) { return a->Spectrum < b->Spectrum; });
    TemperatureSeries s{g, {}, {}, {}};
    for (const FitTableRow* r : of) {
      s.Spectrum.push_back(r->Spectrum);
      s.InvA.push_back(r->Stats.InvA);
      s.Sigma.push_back(r->Stats.SigmaInvA.value_or(0));
    }
    if (!s.Spectrum.empty()) out.push_back(std::move(s));
  }
  return out;
}

TFrmTemperatures::TFrmTemperatures(SaveDialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs) {
  setWindowTitle(QString::fromUtf8(kTemperaturesCaption));
  ChartTemperatures = new Chart(this);
  ChartTemperatures->SetTitle(kTemperaturesCaption);
  ChartTemperatures->SetBottomAxisTitle("Номер спектра");
  // 1/A is a temperature in kelvin when F is in kelvin, as "Coeffs.txt" holds it.
  ChartTemperatures->SetLeftAxisTitle("1/A, К");
  ChartTemperatures->SetView3D(false);
  ChartTemperatures->SetLegendPosition(LegendPosition::Top);
  setCentralWidget(ChartTemperatures);
  new ErrorBars(ChartTemperatures->Plot(), shown_);  // owned by the plot
  // Spectra are counted: whole numbers on the bottom axis.
  QSharedPointer<QCPAxisTickerFixed> ticker(new QCPAxisTickerFixed);
  ticker->setTickStep(1);
  ticker->setScaleStrategy(QCPAxisTickerFixed::ssMultiples);
  ChartTemperatures->Plot()->xAxis->setTicker(ticker);
  // Nothing lies between two spectra: no minor ticks between the whole numbers.
  ChartTemperatures->Plot()->xAxis->setSubTicks(false);
  N1 = menuBar()->addMenu("Файл");
  N2 = AddCommand(N1, "Сохранить как картинку", [this] { N2Click(); });
  N1->addSeparator();
  N3 = AddCommand(N1, "Закрыть", [this] { N3Click(); });
  resize(720, 460);
}

void TFrmTemperatures::SetRows(std::span<const FitTableRow> rows) {
  Chart& chart = *ChartTemperatures;
  chart.RemoveAllSeries();
  shown_ = TemperatureSeriesOf(rows);
  for (const TemperatureSeries& t : shown_) {
    ChartSeries& s = chart.AddSeries(SeriesKind::Line, std::string(FitGroupName(t.Group)));
    s.SetColor(GroupColor(t.Group));
    s.SetPointerVisible(true);
    s.AddPoints(t.Spectrum, t.InvA);
  }
  chart.ResetZoom();
}

void TFrmTemperatures::N2Click() {
  SaveChartPictureWithDialog(*ChartTemperatures, dialogs_.SaveChartDialog, kPictureName);
}

void TFrmTemperatures::N3Click() {
  close();
}

}  // namespace varnel
