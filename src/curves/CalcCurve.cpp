#include "curves/CalcCurve.h"

#include <QVBoxLayout>

#include "platform/Chart.h"

namespace varnel {

TFrmCurves::TFrmCurves(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle("Температурные кривые");
  resize(800, 600);
  auto* l = new QVBoxLayout(this);
  ChartCurves = new Chart(this);
  l->addWidget(ChartCurves);
}

void TFrmCurves::ClearCurves() {
  ChartCurves->RemoveAllSeries();
  ChartCurves->Repaint();
}

}  // namespace varnel
