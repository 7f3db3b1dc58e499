// The main window's commands of the temperature curves: computing them and the coefficients.
#include "app/ui/Tessan.h"
#include "curves/ui/CalcCurve.h"
#include "curves/ui/Settings.h"
#include "platform/Prompts.h"

namespace varnel {

namespace {
// Shows a window that is not modal, in front of the others.
void ShowBeside(QWidget& w) {
  w.show();
  w.raise();
  w.activateWindow();
}
}  // namespace

void TFrmMAIN::N16Click() {
  ShowBeside(*FrmCurves);
  // An error while computing leaves the window shown with the curves finished before it.
  if (!FrmCurves->RecalcTemperarureCurves()) {
    FrmCurves->hide();
    Prompts::Current().Message(kNoPeakData, MessageIcon::Information);
  }
}

void TFrmMAIN::N17Click() {
  ShowBeside(*FrmSettings);
}

}  // namespace varnel
