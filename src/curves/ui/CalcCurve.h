#pragma once
// The temperature curves window: one curve of points (F, Ln Z) per spectrum, the least-squares
// lines over its cold and hot line groups, tracing, pictures, printing and the "Curves.txt"
// export.
#include <QMainWindow>
#include <QPoint>
#include <cstdint>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "curves/FitTable.h"
#include "curves/GroupFits.h"

class QAction;
class QDockWidget;
class QMenu;

namespace varnel {

class Chart;
class ChartSeries;
class ChartTracer;
class FitTablePanel;
class TFrmIntervals;
class TFrmTemperatures;
struct SaveDialogs;
struct TCoeffTable;
struct Workspace;

extern const char* const kCurvesCaption;     // "Температурные кривые"
extern const char* const kNoPeakData;        // "Отсутствуют данные пиков"
extern const char* const kFixRanges;         // "Исправьте диапазоны"
extern const char* const kRangesChanged;     // "Диапазоны изменены"
extern const char* const kRangesNotChanged;  // "Ввод отменен или данные не годятся"

class TFrmCurves : public QMainWindow {
  Q_OBJECT
 public:
  // Reads the peaks, RangeFirst and FirstK from `ws`; saves through `dialogs`. Both must
  // outlive the window.
  TFrmCurves(SaveDialogs& dialogs, const Workspace& ws, QWidget* parent = nullptr);
  ~TFrmCurves() override;

  // Set by the start-up once the settings window and the ranges dialog exist.
  const TCoeffTable* CoeffTable = nullptr;
  TFrmIntervals* FrmIntervals = nullptr;

  Chart* ChartCurves = nullptr;
  QMenu *N3 = nullptr, *N1 = nullptr;
  QAction *Origin1 = nullptr, *N6 = nullptr, *N11 = nullptr, *N4 = nullptr;
  QAction *N2 = nullptr, *N7 = nullptr, *N1910231 = nullptr, *N9 = nullptr, *N10 = nullptr, *N8 = nullptr;
  // Опции: what the fits leave out of a group (both off at start).
  QAction *N15 = nullptr, *N16 = nullptr;
  FitExclusionOptions Exclusions;
  // Вид: the fit results table beside the chart and the temperature plot.
  QMenu* N12 = nullptr;
  QAction *N13 = nullptr, *N14 = nullptr;
  QDockWidget* DockFits = nullptr;
  FitTablePanel* FitTable = nullptr;
  std::unique_ptr<TFrmTemperatures> FrmTemperatures;
  // The wavelength texts of the line table, for the provenance of the saved fit table (set by
  // the start-up; empty when not set).
  std::function<std::vector<std::string>()> LineTableValues;

  bool TraceEnabled = false;
  // ColdFrom, ColdTo, HotFrom, HotTo: the point numbers of the two line groups.
  GroupRanges Ranges;

  void FormCreate();
  // Rebuilds every curve from the peaks; false (and an empty chart) when there are none.
  // An arithmetic error at a point ends it with the curves before that spectrum drawn.
  bool RecalcTemperarureCurves();
  // Removes every curve and fit line (the main window's close empties this window).
  void ClearCurves();

  // Файл
  void Origin1Click();  // Экспорт данных в Origin
  void N6Click();       // Сохранить как картинку
  void N11Click();      // Печать
  void N4Click();       // Закрыть
  // Опции
  void N2Click();        // Трассировка значений
  void N7Click();        // Обработать МНК видимое
  void N1910231Click();  // Стандартная обработка МНК
  void N9Click();        // Обработать горячую группу
  void N10Click();       // Очистить все МНК
  void N8Click();        // Настройки диапазонов
  void N15Click();       // Исключать отмеченные линии
  void N16Click();       // Отбраковывать выбросы (3σ)
  // Вид
  void N13Click();  // Таблица аппроксимаций (shows or hides the table beside the chart)
  void N14Click();  // Температурный график

  // One row per fit line on the chart, in chart order: the fit of its curve's stretch with
  // its statistics, spectrum numbered by its place in the peaks list. The table and the
  // temperature plot show these and follow every command that draws or removes fit lines.
  std::vector<FitTableRow> FitRows() const;
  // Where the numbers came from: version, date, line table, coefficients, tolerance, ranges.
  FitProvenance Provenance() const;

  void ChartCurvesMouseMove(QPoint pos);
  void ChartCurvesMouseLeave();
  void ChartCurvesClickSeries(int seriesIndex, Qt::MouseButton button);

  // The read-out of the tracing at axis values (x, y).
  static std::string TraceText(double x, double y);
  // The read-outs of the last traced mouse move, one per series under the mouse.
  const std::vector<std::string>& TraceTexts() const;
  // The line-table row of each point of a curve; empty for a fit line.
  const std::vector<int>& LinesOf(const ChartSeries& series) const;
  // The line flags of each point of a curve (drawn hollow when not 0); empty for a fit line.
  const std::vector<std::uint32_t>& FlagsOf(const ChartSeries& series) const;
  // The tooltip of a flagged curve point under the mouse: its line and flags; "" elsewhere.
  std::string PointToolTip(QPoint pos) const;

 private:
  void BuildMenus();
  // Adds a fit line over points first..last of curve `curve` and keeps its table row.
  // Replaces the lines of one fit command: its earlier lines (tag) go, then fitCurve runs for
  // each curve on the chart (fit lines skipped, the new ones not visited) until it returns
  // false. The chart and the fit table are refreshed however it ends.
  void RefitCurves(std::uint8_t tag, const std::function<bool(int, const ChartSeries&)>& fitCurve);
  // The fit of points first..last of a curve. With the exclusions on, the group fit that left
  // points out (its fit is `fit`), and `none` when fewer than 2 points were left (no line).
  struct RangeFit {
    TLineFit fit;
    bool none = false;
    std::optional<GroupFit> group;
  };
  // The fit of points first..last of curve p; a range that does not fit the curve says
  // "Исправьте диапазоны" and gives false.
  bool FitRange(int p, int first, int last, RangeFit& out);
  // The fit line over points first..last, or, when no line could be fitted, a line without
  // points that says so.
  static XYSeries GroupLine(std::string_view prefix, const RangeFit& f, std::span<const double> xs, int first,
                            int last);
  // Runs again the fit commands whose lines are on the chart (after the exclusions changed).
  void RefitShown();
  // Adds the fit line of a curve and its row in the table, made from `made` when the fit was
  // a group fit with points left out.
  void AddFitLine(const ChartSeries& curve, XYSeries&& line, std::uint8_t tag, FitGroup group, int first,
                  int last, RangeFit* made = nullptr);
  // Shows the fit lines now on the chart in the table and the temperature plot.
  void FitsChanged();

  SaveDialogs& dialogs_;
  const Workspace& ws_;
  std::unique_ptr<ChartTracer> tracer_;
  // What chart series do not keep, per curve made from the peaks: the line and the flags of
  // each point (for the fits that leave lines out and the export that aligns the curves by
  // line) and the number (from 1) of its spectrum in the peaks list.
  struct CurveOrigin {
    std::vector<int> lines;
    std::vector<std::uint32_t> flags;
    int spectrum = 0;
  };
  std::unordered_map<const ChartSeries*, CurveOrigin> curves_;
  // The table row of each fit line; entries of removed series are dropped when the table is
  // rebuilt.
  mutable std::unordered_map<const ChartSeries*, FitTableRow> fits_;
};

}  // namespace varnel
