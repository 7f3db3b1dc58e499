#pragma once
// The I-V curves window: one chart of I-V curves, the commands that load raw recordings and
// filtered files, save pictures and CSV files, switch the view and the axes, trim the curves
// between two draggable cut lines, and the analysis commands (fits, derivatives, reflection,
// comparison with the reference curve).
#include <QMainWindow>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "iv/CutLines.h"
#include "iv/IvFiles.h"
#include "iv/FilteredFile.h"
#include "iv/ui/ProbeSettingsDialog.h"
#include "platform/Prompts.h"
#include "platform/SaveDialogs.h"

class QAction;
class QDockWidget;
class QMenu;
class QPainter;
class QSettings;

namespace varnel {

class Chart;
class CutLineView;
class PanelStatusBar;
class ProbeOverlay;
class ProbeTablePanel;

extern const char* const kVahCaption;  // "Обработка со сглаживанием кривых ВАХ"

using TDoublrArr = std::vector<double>;

class TFrmVAH : public QMainWindow {
  Q_OBJECT
 public:
  // `dialogs` are the save dialogs shared with the other windows; pictures are saved
  // through its SaveChartDialog.
  explicit TFrmVAH(SaveDialogs& dialogs, QWidget* parent = nullptr);
  ~TFrmVAH() override;

  // Components.
  Chart* ChartVAH = nullptr;
  PanelStatusBar* StatusVAH = nullptr;  // the outcome of the last load, and the step of long work
  FileDialogState OpenDialogCSV;
  FileDialogState OpenDialogDat;
  SaveDialogs& Dialogs;

  // Menu MenuVAH (the window's menu bar): "Файл", "Опции", "Корректировка данных".
  QMenu *N1 = nullptr, *N5 = nullptr, *N11 = nullptr;
  QAction *N4 = nullptr, *N7 = nullptr, *N9 = nullptr, *N10 = nullptr, *dat1 = nullptr, *N13 = nullptr;
  QAction *N16 = nullptr, *N3 = nullptr, *N2 = nullptr;
  QAction *N19 = nullptr, *N12 = nullptr, *N17 = nullptr, *N6 = nullptr, *N14 = nullptr, *N21 = nullptr;
  QAction *N15 = nullptr, *X1 = nullptr, *Y1 = nullptr, *N8 = nullptr;
  QAction *N18 = nullptr, *N20 = nullptr;
  // "Опции", after the commands above: the probe analysis.
  QAction *N22 = nullptr, *NProbe = nullptr, *NLogFit = nullptr, *NProbeSettings = nullptr;
  QAction *NDeriveWindow = nullptr, *NAllSweeps = nullptr;

  // The probe analysis' results beside the chart, and the EEDF of every curve.
  ProbeTablePanel* ProbeTable = nullptr;
  QDockWidget* DockProbe = nullptr;
  Chart* ChartEEDF = nullptr;
  QDockWidget* DockEEDF = nullptr;
  ProbeOptions Probe;  // probe area, ion mass, derivative window, every sweep averaged

  // Window state.
  bool Processed = false;  // the chart holds results of an analysis command
  CutLines Cuts;           // CutsShown, Cut1Pos, Cut2Pos, DraggingCut1, DraggingCut2, LastDragX

  // "Файл".
  void N4Click();    // Обработать и открыть
  void N7Click();    // Обработать и добавить
  void N9Click();    // Открыть обработанное
  void N10Click();   // Добавить обработанное
  void dat1Click();  // Обработать новый формат (*.dat) и добавить
  void N13Click();   // Сохранить как картинку
  void N16Click();   // Сохранить всё
  void N2Click();    // Выход

  // "Опции".
  void N19Click();  // Плоский вид
  void N12Click();  // Линейный МНК
  void N17Click();  // Первая производная
  void N6Click();   // Двойное дифференцирование
  void N14Click();  // Развернуть
  void N21Click();  // Сравнить с эталоном
  void X1Click();   // Логарифмическая ось X
  void Y1Click();   // Логарифмическая ось Y
  void N8Click();   // Очистить

  // "Опции", the probe analysis.
  void NProbeClick();          // Анализ зонда
  void NLogFitClick();         // Логарифмический МНК
  void NProbeSettingsClick();  // Параметры зонда...
  void NDeriveWindowClick();   // Окно производной...
  void NAllSweepsClick();      // Усреднять все подъёмы записи
  // Reads the probe options from `settings` (which must outlive the window) and writes them
  // back there whenever they change.
  void RememberProbeOptions(QSettings* settings);
  // What the last "Анализ зонда" draws over the chart.
  const ProbeOverlay& ProbeDrawings() const { return *probeOverlay_; }

  // "Корректировка данных".
  void N18Click();  // Показать отсечки
  void N20Click();  // Обрезать

  // The chart's events; positions in the chart's coordinates.
  void ChartVAHAfterDraw(QPainter& p);
  void ChartVAHMouseDown(Qt::MouseButton button, QPoint pos);
  void ChartVAHMouseMove(QPoint pos);
  void ChartVAHMouseUp(Qt::MouseButton button, QPoint pos);
  void ChartVAHMouseLeave();
  void ChartVAHClickSeries(int seriesIndex, Qt::MouseButton button);

  // Pixel x of the cut lines.
  int GetCut1() const;
  int GetCut2() const;
  // The x values the last drawing wrote beside the cut lines (while one is dragged).
  const std::vector<std::string>& CutLabels() const;

  // A series read from a filtered file (tag 15); "Файл не найден!" when there is no such file.
  void AddSeriesFromFilteredFile(const std::string& filename);
  // A fast-line series of the points in order, titled `title`, appended to the chart.
  void AddSeries(const TPointFloatList& list, const std::string& title);
  void AddSeries(const TDoublrArr& X, const TDoublrArr& Y, const std::string& title);

  // The recording readers and the filtered file's writer.
  static TPointFloatList LoadAndFilterData(const std::string& filename);
  static TPointFloatList LoadAndFilterDatFileData(const std::string& filename);
  static void SavePointClassList(const TPointFloatList& list, const std::string& filename);

 private:
  void BuildMenus();
  void ConnectChart();
  // Runs the open dialog and adds the chosen raw recording (the CSV and DAT commands); with
  // `replace` it takes the place of every series ("Обработать и открыть").
  void AddRecording(FileDialogState& dialog, IvRecordingKind kind, bool replace);
  // Runs the open dialog and adds the chosen filtered file, in place of every series with
  // `replace` ("Открыть обработанное").
  void AddFiltered(bool replace);
  // Makes room for what a load has just read: every series goes with `replace`, and the
  // results of an analysis go too (clearing Processed). Nothing goes before the new curve has
  // been read, so a file that cannot be read loses no work.
  void ClearForLoad(bool replace);
  // Reads a filtered file; none, after the status line and a message say so, when it does not
  // exist. A bad field raises its error.
  std::optional<XYPoints> ReadFiltered(const std::string& filename);
  // Puts the points of a filtered file on the chart as a series titled after the file.
  void AddFilteredSeries(const std::string& filename, XYPoints&& points);
  // "Первая производная" (1) and "Двойное дифференцирование" (2).
  void Derive(int order, const char* task);
  void SetFlat(bool flat);
  // The status line after a command: what it did, then what the chart holds.
  void ShowStatus(const std::string& what);
  std::string ChartSummary() const;
  // The probe parts: their menu commands, the results and EEDF docks, the drawing on the chart.
  void BuildProbeParts();
  // With "Усреднять все подъёмы записи": the recording's rising sweeps averaged, added as the
  // series `title`; false (after a warning) when the recording has no whole rise. `status`
  // becomes the status line's text.
  bool AddAveragedSweeps(const std::string& path, IvRecordingKind kind, const std::string& title,
                         std::string& status);
  void StoreProbeOptions();

  std::unique_ptr<CutLineView> cutView_;
  std::unique_ptr<ProbeOverlay> probeOverlay_;
  QSettings* probeSettings_ = nullptr;
  // Rising sweeps averaged, by series title: set when an averaged curve is loaded, gone when
  // a curve of that title is loaded otherwise or the chart is cleared.
  std::map<std::string, std::size_t> sweepsOf_;
};

}  // namespace varnel
