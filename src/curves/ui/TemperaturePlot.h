#pragma once
// The temperature plot: 1/A of every fit line against the number of its spectrum, with the
// uncertainty σ(1/A) as error bars, one series per line group, so that the drift of the
// temperature across a campaign is seen at a glance.
#include <QMainWindow>
#include <span>

#include "curves/FitTable.h"

class QAction;
class QMenu;

namespace varnel {

class Chart;
struct SaveDialogs;

extern const char* const kTemperaturesCaption;  // "Температура по спектрам"

// The points of one group: spectrum numbers, 1/A and σ(1/A) (0 where it is not defined).
struct TemperatureSeries {
  FitGroup Group;
  std::vector<double> Spectrum, InvA, Sigma;
};
// One series per group that has rows, in the order I, II, whole; points by spectrum number.
std::vector<TemperatureSeries> TemperatureSeriesOf(std::span<const FitTableRow> rows);

class TFrmTemperatures : public QMainWindow {
  Q_OBJECT
 public:
  // Saves pictures through `dialogs`, which must outlive the window.
  explicit TFrmTemperatures(SaveDialogs& dialogs, QWidget* parent = nullptr);

  Chart* ChartTemperatures = nullptr;
  QMenu* N1 = nullptr;
  QAction *N2 = nullptr, *N3 = nullptr;

  // Draws the rows anew.
  void SetRows(std::span<const FitTableRow> rows);
  // What is drawn: the series and their error bars.
  const std::vector<TemperatureSeries>& Shown() const { return shown_; }

  void N2Click();  // Сохранить как картинку
  void N3Click();  // Закрыть

 private:
  SaveDialogs& dialogs_;
  std::vector<TemperatureSeries> shown_;
};

}  // namespace varnel
