#pragma once
// The temperature curves window.
#include <QWidget>

namespace varnel {

class Chart;

class TFrmCurves : public QWidget {
  Q_OBJECT
 public:
  explicit TFrmCurves(QWidget* parent = nullptr);
  Chart* ChartCurves = nullptr;

  // Removes every curve and fit line (the main window's close empties this window).
  void ClearCurves();
};

}  // namespace varnel
