#pragma once
// The main window: spectra chart, line table, statistics grid, status bar and menus, and
// the workspace state they share.
#include <QMainWindow>
#include <memory>
#include <string>
#include <vector>

#include "app/SpectrumFiles.h"
#include "app/ui/StatsSplitter.h"
#include "app/Workspace.h"
#include "app/ui/MainWindowState.h"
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

  // The windows this one talks to; set by the start-up before FormCreate.
  TFrmCurves* FrmCurves = nullptr;
  TFrmChooser* FrmChooser = nullptr;
  TFrmSettings* FrmSettings = nullptr;
  TFrmVAH* FrmVAH = nullptr;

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

 protected:
  void closeEvent(QCloseEvent* ev) override;

 private:
  void BuildLayout();
  void BuildMenus();
  // Connects the statistics grid and ComboN to their handlers (ComboN exists from FormCreate).
  void ConnectStats();
  static SpectrumFileRef ChosenFile(const FileDialogState& dlg);
  void DrawDragLine(class QPainter& p);
  // Moves the label being dragged to the point of its series nearest the mouse's x.
  void DragMark(QPoint pos);

  ReadBackFile lineTableFile_{kLineTableFile};
  std::unique_ptr<ChartTracer> tracer_;
  bool closed_ = false;
  int dragLineX_ = -1;
};

}  // namespace varnel
