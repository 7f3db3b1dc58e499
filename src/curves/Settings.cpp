/*
 * Creates the line coefficients window as a separate top-level window with a set initial size.
 */
#include "curves/Settings.h"

namespace varnel {

TFrmSettings::TFrmSettings(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle("Настройки");
  resize(400, 500);
}

}  // namespace varnel
