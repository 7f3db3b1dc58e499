#pragma once
// The main window: spectra chart, line table, statistics grid, status bar and menus, and
// the workspace state they share.
#include <QMainWindow>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/SpectrumFiles.h"
#include "app/ui/StatsSplitter.h"
#include "app/Workspace.h"
#include "app/ui/MainWindowState.h"
#include "platform/LazyWindow.h"
#include "platform/Prompts.h"
#include "platform/SaveDialogs.h"
#include "text/ReadBackFile.h"

class QAction;
class QComboBox;
class QMenu;
class QWidget;

namespace varnel {

class Chart;
class ChartSeries;
class PanelStatusBar;
class StringGrid;
class TValueListEditor;
class TFrmCurves;
class TFrmChooser;
class TFrmSettings;
class TFrmVAH;
class ChartTracer;

extern const char* const kMainCaption;
extern const char* const kLineTableFile;
extern const char* const kInputCancelled;  // "Ввод отменен"

class TFrmMAIN : public QMainWindow {
  Q_OBJECT
 public:
  // `dialogs` are the save dialogs shared with the other windows.
  explicit TFrmMAIN(SaveDialogs& dialogs, QWidget* parent = nullptr);
  ~TFrmMAIN() override;

  // The windows this one talks to; set by the start-up before FormCreate. Those not shown
  // at start are built when first reached.
  WindowRef<TFrmCurves> FrmCurves;
  WindowRef<TFrmChooser> FrmChooser;
  WindowRef<TFrmSettings> FrmSettings;
  WindowRef<TFrmVAH> FrmVAH;

  Workspace ws;
  // What the window remembers between mouse events.
  MainWindowState state;

  // Components.
  TValueListEditor* ValueListSpectr = nullptr;
  QWidget* Panel1 = nullptr;
  Chart* ChartOut = nullptr;
  StatsSplitter* Separator = nullptr;
  QWidget* Panel2 = nullptr;
  StringGrid* SGStats = nullptr;
  PanelStatusBar* StatusMain = nullptr;
  QComboBox* ComboN = nullptr;
  FileDialogState OpenFileDialog;
  SaveDialogs& Dialogs;

  // Menus.
  QMenu* PopupMenuStats = nullptr;
  QAction *N3 = nullptr, *N11 = nullptr, *N4 = nullptr, *Origin1 = nullptr, *N13 = nullptr, *N1 = nullptr;
  QAction *N8 = nullptr, *N23 = nullptr, *N9 = nullptr, *N10 = nullptr, *N18 = nullptr, *N21 = nullptr;
  QAction *N12 = nullptr, *N24 = nullptr, *N14 = nullptr, *N15 = nullptr, *N16 = nullptr, *N17 = nullptr;
  QAction *N26 = nullptr, *N7 = nullptr;
  QAction *N19 = nullptr, *N22 = nullptr, *Origin2 = nullptr, *N20 = nullptr;

  // Life cycle.
  void FormCreate();
  // Saves the line table and empties the charts. When the save fails, the user is asked
  // whether to close without saving; false means the user stays and nothing was touched.
  bool FormClose();

  // Commands.
  void N3Click();   // Открыть
  void N11Click();  // Добавить
  void N12Click();  // Очистить
  void N24Click();  // Сбросить всё
  void N14Click();  // Выделить максимумы
  void N15Click();  // Изменить погрешность пиков
  void N16Click();  // Рассчитать температурные кривые
  void N17Click();  // Настройки
  void N26Click();  // Обработка ВАХ

  // View commands.
  void N21Click();  // Трассировка значений
  void N23Click();  // Плоский вид
  void N9Click();   // Скрыть/Показать таблицу линий
  void N10Click();  // Скрыть/Показать легенду
  void N18Click();  // Скрыть/Показать статистику
  void N13Click();  // Сохранить картинку
  void N7Click();   // Справка
  void N8Click();   // Калькулятор
  void N1Click();   // Выход
  void ChartOutClickLegend(Qt::MouseButton button);
  // The tracing read-out of the spectrum chart at axis values (x, y).
  static std::string TraceText(double x, double y);
  ChartTracer& Tracer() { return *tracer_; }

  // Spectrum loading.
  void LoadTextSpectrum(const std::string& fileName);
  void LoadSpectrsFile(const std::string& fileName);
  void LoadSpectrumFile(const SpectrumFileRef& file);
  // Adds the files as "Добавить" adds its choice: the peak marks go, each file is loaded,
  // and the peaks, statistics and counter follow. A file that fails shows its message (with
  // its name when there are several) and the others still load; when none loads, the
  // statistics and the counter stay as after a failed "Добавить".
  void AddSpectrumFiles(const std::vector<SpectrumFileRef>& files);
  // Files named on the command line or dropped on the chart: each goes to the reader its
  // content and name call for; a missing one is reported and skipped.
  void AddFiles(const std::vector<std::string>& paths);
  // Marks, tag and colour of a new spectrum series (the colour rule of containers shifts
  // black instead of red).
  void SetupSpectrumSeries(ChartSeries& s, bool fromContainer);
  void OpenFileDialogTypeChange(int filterIndex);
  void ChartOutClickSeries(int seriesIndex, int pointIndex, Qt::MouseButton button);
  std::string OnGetMarkText(const ChartSeries& series, int valueIndex) const;

  // Peaks.
  void BuildCurvePeaks();
  void ChartOutMouseDown(Qt::MouseButton button, QPoint pos);
  void ChartOutMouseMove(QPoint pos);
  void ChartOutMouseUp(Qt::MouseButton button, QPoint pos);
  void ChartOutMouseLeave();

  // Line table.
  void LoadLineTable();
  void SaveLineTable();
  bool ValueListSpectrKeyPress(QChar c);
  void ValueListSpectrValidate();
  void ValueListSpectrMouseDown(Qt::MouseButton button, QPoint pos);
  void ValueListSpectrMouseMove(QPoint pos);
  void ValueListSpectrMouseUp(Qt::MouseButton button, QPoint pos);
  void CMMouseLeave();

  // Statistics.
  void RefreshStats();
  void PruneStatRows();
  void FillLineCombo();
  void N19Click();      // Удалить выделение
  void N22Click();      // Сортировать
  void Origin2Click();  // Экспортировать в Origin
  void N20Click();      // Обновить
  void SGStatsMouseDown(Qt::MouseButton button, QPoint viewportPos);
  void SGStatsSelectCell(int col, int row);
  void SGStatsMouseMove(QPoint viewportPos);
  void ComboNChange();
  void ComboNExit();

  // Peak files.
  void N4Click();       // Сохранить пики
  void Origin1Click();  // Экспорт пиков в Origin

  // Status panel 1.
  void ShowSpectraCount();
  void ShowTolerance();

  // What makes the peaks trustworthy on real spectra (TessanLines.cpp): Опции → "Базовая
  // линия" and "Вершина пика по трём точкам", Файл → "Сохранить линии (Lines.csv)". All off
  // at start; a change searches the peaks again when there are peaks.
  QMenu* NBaseline = nullptr;
  QAction *NDark = nullptr, *NAutoBaseline = nullptr, *NBaselineWidth = nullptr, *NShowBaseline = nullptr;
  QAction *NRefinePeaks = nullptr, *NLinesCsv = nullptr;
  void NDarkClick();           // Вычитать темновой спектр... (again: stop taking it off)
  void NAutoBaselineClick();   // Автоматическая базовая линия
  void NBaselineWidthClick();  // Ширина базовой линии...
  void NShowBaselineClick();   // Показывать базовую линию
  void NRefinePeaksClick();    // Вершина пика по трём точкам
  void NLinesCsvClick();       // Сохранить линии (Lines.csv)
  // The lines of the last search of a series (by tag): peak, baseline, flags; nullptr when
  // the series was not searched.
  const std::vector<LineResult>* LinesOfSeries(int tag) const;
  // The flags of the peak label of series `series` at point `valueIndex` (0: none or no label).
  std::uint32_t MarkFlags(const ChartSeries& series, int valueIndex) const;
  // The tooltip of the label under the mouse: its line and flags; "" when none is there or
  // its line is not flagged.
  std::string MarkToolTip(QPoint pos) const;
  // Status panel 3: the baseline and vertex state and the advice on the tolerance; "" when
  // the options are off and the tolerance suits the spectra.
  std::string LineStatusText() const;
  void ShowLineStatus();

 protected:
  void closeEvent(QCloseEvent* ev) override;

 private:
  void BuildLayout();
  void BuildMenus();
  // Connects the statistics grid and ComboN to their handlers (ComboN exists from FormCreate).
  void ConnectStats();
  // The files chosen in the open dialog, in the dialog's order, each for the reader of the
  // file type picked.
  static std::vector<SpectrumFileRef> ChosenFiles(const FileDialogState& dlg);
  void DrawDragLine(class QPainter& p);
  // Moves the label being dragged to the point of its series nearest the mouse's x.
  void DragMark(QPoint pos);

  // The peak a label at point k of a series stands for: the point of the intensities the search
  // ran on (less the baseline when it is taken off), or the vertex there when peaks are placed
  // by it.
  PeakVertex PeakAt(const ChartSeries& series, int k) const;
  double PeakValueAt(const ChartSeries& series, int k) const { return PeakAt(series, k).y; }
  // The peaks of a series' record as the curves and files take them.
  CurvePeaks SeriesPeaks(const ChartSeries& series, const PeakIndexRec& rec) const;
  void DrawBaselines(class QPainter& p);
  void BuildLineMenus(QMenu* file, QMenu* opts);
  // Searches again with the changed options, when there are peaks.
  void LineOptionsChanged();

  // What the last search found per series tag: the lines and, when something is taken off,
  // the intensities it ran on.
  struct SeriesLines {
    std::vector<LineResult> lines;
    std::vector<double> searched;
  };
  std::unordered_map<int, SeriesLines> seriesLines_;
  // The baseline drawn under a series that has nothing taken off (what its flags measure
  // from), per tag: made at its first drawing, not at every overlay drawing.
  mutable std::unordered_map<int, std::vector<double>> shownBaselines_;
  bool showBaseline_ = false;

  ReadBackFile lineTableFile_{kLineTableFile};
  std::unique_ptr<ChartTracer> tracer_;
  bool closed_ = false;
  int dragLineX_ = -1;
};

}  // namespace varnel
