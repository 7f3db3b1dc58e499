/*
 * The I-V window: a chart with a status bar, menus whose commands load recordings or filtered
 * files, edit and analyse the curves, and cut lines that the mouse drags. Loading goes through
 * AddRecording or AddFiltered, which clear the chart as ClearForLoad decides and erase the
 * sweepsOf_ entry of a title that is loaded again. The analysis commands read curves through
 * CurveViews and write results back through the IvChart functions. Processed marks that the chart
 * holds computed results: the next load then clears the chart, and "Развернуть" and "Сравнить с
 * эталоном" refuse to run without it. The mouse handlers pass positions on to cutView_, which
 * keeps the cut lines.
 */
#include "iv/ui/VAH_tool.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <filesystem>

#include "charttools/ui/ChartCsvExport.h"
#include "charttools/ui/SeriesAdapters.h"
#include "iv/ui/CutLineView.h"
#include "iv/ui/ProbeOverlay.h"
#include "iv/FilteredFile.h"
#include "iv/ui/IvChart.h"
#include "iv/RecordingLoad.h"
#include "iv/ui/VahMessages.h"
#include "platform/BusyProgress.h"
#include "platform/Chart.h"
#include "platform/ChartPicture.h"
#include "platform/Commands.h"
#include "platform/StatusBar.h"
#include "text/Errors.h"
#include "text/NumberText.h"

namespace varnel {

const char* const kVahCaption = "Обработка со сглаживанием кривых ВАХ";

namespace {

std::string FileNameOf(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

std::string Count(std::size_t n) {
  return std::to_string(n);
}

// The points of every series on the chart.
std::size_t PointCount(const Chart& chart) {
  std::size_t n = 0;
  for (int i = 0; i < chart.SeriesCount(); ++i) n += static_cast<std::size_t>(chart.Series(i).Count());
  return n;
}

std::string PointCountText(const std::string& title, std::size_t n) {
  // A recording without a rising sweep still gets its curve, with no points; only the status text
  // differs.
  if (n == 0) return title + ": в записи нет восходящей развёртки, кривая пуста";
  return title + ": точек — " + std::to_string(n);
}

}  // namespace

TFrmVAH::TFrmVAH(SaveDialogs& dialogs, QWidget* parent) : QMainWindow(parent), Dialogs(dialogs) {
  setWindowTitle(QString::fromUtf8(kVahCaption));
  QFont f = font();
  f.setPixelSize(14);
  setFont(f);

  ChartVAH = new Chart(this);
  ChartVAH->SetTitle("TChart");
  ChartVAH->SetBottomAxisTitle("CH1");
  ChartVAH->SetLeftAxisTitle("CH2");
  ChartVAH->SetLegendPosition(LegendPosition::Top);
  setCentralWidget(ChartVAH);
  // One status panel 200 pixels wide; panel 0 carries all the texts this window shows.
  StatusVAH = new PanelStatusBar({200}, this);
  // A fixed height: texts with other characters must not move the chart by a pixel, which
  // would redraw all its curves at every step of a cut line's drag.
  StatusVAH->setFixedHeight(StatusVAH->fontMetrics().height() + 8);
  setStatusBar(StatusVAH);
  // The cut-line view needs the chart, so it is made after ChartVAH and before the menus and chart
  // signals that use it.
  cutView_ = std::make_unique<CutLineView>(Cuts, *ChartVAH);

  BuildMenus();
  BuildProbeParts();
  ConnectChart();
  OpenDialogCSV.filter = "CSV files|*.csv";
  OpenDialogDat.filter = "DAT files|*.dat";
  move(114, 118);
  // The menu bar and status bar heights are added so that the space between them is 811 pixels.
  resize(736, 811 + menuBar()->sizeHint().height() + StatusVAH->sizeHint().height());
}

TFrmVAH::~TFrmVAH() = default;

void TFrmVAH::BuildMenus() {
  // Turns a member handler into a callable with no arguments that calls it on this window.
  auto cmd = [this](void (TFrmVAH::*handler)()) { return [this, handler] { (this->*handler)(); }; };
  N1 = menuBar()->addMenu("Файл");
  N4 = AddCommand(N1, "Обработать и открыть", cmd(&TFrmVAH::N4Click));
  N7 = AddCommand(N1, "Обработать и добавить", cmd(&TFrmVAH::N7Click));
  N9 = AddCommand(N1, "Открыть обработанное", cmd(&TFrmVAH::N9Click));
  N10 = AddCommand(N1, "Добавить обработанное", cmd(&TFrmVAH::N10Click));
  dat1 = AddCommand(N1, "Обработать новый формат (*.dat) и добавить", cmd(&TFrmVAH::dat1Click));
  N13 = AddCommand(N1, "Сохранить как картинку", cmd(&TFrmVAH::N13Click));
  N16 = AddCommand(N1, "Сохранить всё", cmd(&TFrmVAH::N16Click));
  N3 = N1->addSeparator();
  N2 = AddCommand(N1, "Выход", cmd(&TFrmVAH::N2Click));

  N5 = menuBar()->addMenu("Опции");
  N19 = AddCommand(N5, "Плоский вид", cmd(&TFrmVAH::N19Click));
  N12 = AddCommand(N5, "Линейный МНК", cmd(&TFrmVAH::N12Click));
  N17 = AddCommand(N5, "Первая производная", cmd(&TFrmVAH::N17Click));
  N6 = AddCommand(N5, "Двойное дифференцирование", cmd(&TFrmVAH::N6Click));
  N14 = AddCommand(N5, "Развернуть", cmd(&TFrmVAH::N14Click));
  N21 = AddCommand(N5, "Сравнить с эталоном", cmd(&TFrmVAH::N21Click));
  N15 = N5->addSeparator();
  X1 = AddCommand(N5, "Логарифмическая ось X", cmd(&TFrmVAH::X1Click));
  Y1 = AddCommand(N5, "Логарифмическая ось Y", cmd(&TFrmVAH::Y1Click));
  N8 = AddCommand(N5, "Очистить", cmd(&TFrmVAH::N8Click));

  N11 = menuBar()->addMenu("Корректировка данных");
  N18 = AddCommand(N11, "Показать отсечки", cmd(&TFrmVAH::N18Click));
  N20 = AddCommand(N11, "Обрезать", cmd(&TFrmVAH::N20Click));

  // The ticks follow the state they show; each handler sets its own from that state.
  for (QAction* a : {N19, X1, Y1, N18}) a->setCheckable(true);
}

void TFrmVAH::ConnectChart() {
  ConnectGuarded(
      ChartVAH, &Chart::ClickSeries, this,
      [this](int s, int, Qt::MouseButton b, Qt::KeyboardModifiers, QPoint) { ChartVAHClickSeries(s, b); });
  ConnectGuarded(ChartVAH, &Chart::MouseDown, this,
                 [this](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint p) { ChartVAHMouseDown(b, p); });
  ConnectGuarded(ChartVAH, &Chart::MouseMove, this,
                 [this](Qt::KeyboardModifiers, QPoint p) { ChartVAHMouseMove(p); });
  ConnectGuarded(ChartVAH, &Chart::MouseUp, this,
                 [this](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint p) { ChartVAHMouseUp(b, p); });
  ConnectGuarded(ChartVAH, &Chart::MouseLeave, this, [this] { ChartVAHMouseLeave(); });
}

// ---- loading ----

TPointFloatList TFrmVAH::LoadAndFilterData(const std::string& filename) {
  return varnel::LoadAndFilterData(filename);
}

TPointFloatList TFrmVAH::LoadAndFilterDatFileData(const std::string& filename) {
  return varnel::LoadAndFilterDatFileData(filename);
}

void TFrmVAH::SavePointClassList(const TPointFloatList& list, const std::string& filename) {
  varnel::SavePointClassList(list, filename);
}

// The chart is cleared when the command replaces or when it holds computed results; for example,
// "Обработать и добавить" after a derivative starts a fresh chart. Processed is reset in both
// cases.
void TFrmVAH::ClearForLoad(bool replace) {
  if (replace || Processed) {
    ChartVAH->RemoveAllSeries();
    sweepsOf_.clear();
    ChartVAH->Repaint();
  }
  Processed = false;
}

void TFrmVAH::AddRecording(FileDialogState& dialog, IvRecordingKind kind, bool replace) {
  if (!Prompts::Current().OpenFile(dialog)) {
    // The command makes room for the new curve whether or not one is chosen; only a file
    // that is chosen but cannot be read leaves the chart as it was.
    ClearForLoad(replace);
    ShowStatus("Файл не выбран");
    ShowVahMessage(kVahNoFileChosen);
    return;
  }
  const std::string path = dialog.fileName;
  RecordingRead read;
  {
    // The progress indicator lives only for the read, so it is gone before any message is shown.
    BusyProgress busy(StatusVAH, "Обработка " + FileNameOf(path));
    read = ReadRecording(path, kind);
  }
  if (!read.points) {
    // A missing file says so; a file that is there but cannot be read says why, as the
    // status line does. The chart keeps what it had.
    const std::string why = FileNameOf(path) + ": " + read.reason;
    StatusVAH->SetPanelText(0, why);
    std::error_code ec;
    // The error_code overload keeps exists from throwing; a path that cannot be checked counts as
    // missing.
    if (!std::filesystem::exists(path, ec))
      ShowVahMessage(kVahFileNotFound);
    else
      Prompts::Current().Message(kVahRecordingNotRead.text + why, kVahRecordingNotRead.icon);
    return;
  }
  // The chart is cleared only after the recording has been read successfully.
  ClearForLoad(replace);
  const std::string title = RecordingTitle(path, kind);
  const std::string filtered = FilteredFileName(path, kind);
  std::string loaded = PointCountText(title, read.points->size());
  // The count of a curve of this title loaded before is not this one's.
  sweepsOf_.erase(title);
  // With AllSweeps set and AddAveragedSweeps reporting success, its curves take the place of the
  // single curve; in every other case the points just read are added.
  if (!(Probe.AllSweeps && AddAveragedSweeps(path, kind, title, loaded))) AddSeries(*read.points, title);
  StatusVAH->SetPanelText(0, loaded);
  {
    BusyProgress busy(StatusVAH, "Запись " + FileNameOf(filtered));
    // The filtered file is written from the same points after the chart is updated, under its own
    // progress indicator.
    SavePointClassList(*read.points, filtered);
  }
  StatusVAH->SetPanelText(0, loaded + "; записан файл " + FileNameOf(filtered));
}

void TFrmVAH::N7Click() {
  AddRecording(OpenDialogCSV, IvRecordingKind::Csv, false);
}

void TFrmVAH::dat1Click() {
  AddRecording(OpenDialogDat, IvRecordingKind::Dat, false);
}

void TFrmVAH::N4Click() {
  AddRecording(OpenDialogCSV, IvRecordingKind::Csv, true);
}

// Same order as AddRecording: no file chosen clears as the command would, a file that cannot be
// read returns before clearing.
void TFrmVAH::AddFiltered(bool replace) {
  if (!Prompts::Current().OpenFile(OpenDialogCSV)) {
    ClearForLoad(replace);
    ShowStatus("Файл не выбран");
    ShowVahMessage(kVahNoFileChosen);
    return;
  }
  const std::string filename = OpenDialogCSV.fileName;
  std::optional<XYPoints> points = ReadFiltered(filename);
  // ReadFiltered has already reported why there are no points.
  if (!points) return;
  ClearForLoad(replace);
  AddFilteredSeries(filename, std::move(*points));
}

void TFrmVAH::N10Click() {
  AddFiltered(false);
}

void TFrmVAH::N9Click() {
  AddFiltered(true);
}

std::optional<XYPoints> TFrmVAH::ReadFiltered(const std::string& filename) {
  std::optional<XYPoints> points;
  try {
    BusyProgress busy(StatusVAH, "Чтение " + FileNameOf(filename));
    // CheckFileSize runs before the file is read.
    CheckFileSize(filename);
    points = ReadFilteredFile(filename);
  } catch (const EConvertError& e) {
    // The text of a damaged line may be long or binary: the message names it, shortened,
    // and says where it is.
    EConvertError shortened(StatusLineText(e.what(), 200));
    shortened.SetFile(filename);
    shortened.SetLine(e.Line());
    // The EConvertError handler comes first, so such an error takes this path rather than the
    // general one.
    throw shortened;
  } catch (ErrorPlace& e) {
    // Caught by non-const reference so that SetFile changes the thrown object, which the bare
    // throw passes on unchanged.
    e.SetFile(filename);
    throw;
  }
  if (!points) {
    // As for a recording, the status line gives the reader's reason.
    StatusVAH->SetPanelText(0, FileNameOf(filename) + ": File not found");
    ShowVahMessage(kVahFileNotFound);
  }
  return points;
}

void TFrmVAH::AddFilteredSeries(const std::string& filename, XYPoints&& points) {
  const std::string title = RecordingTitle(filename, IvRecordingKind::Csv);
  const std::size_t n = points.x.size();
  // As with a recording, an earlier count stored for this title is not kept.
  sweepsOf_.erase(title);
  ChartSeries& s = ChartVAH->AddSeries(SeriesKind::FastLine, title);
  // Filtered curves carry kIvFilteredTag rather than kIvCurveTag.
  s.SetTag(kIvFilteredTag);
  s.AddPoints(std::move(points.x), std::move(points.y));
  ChartVAH->Repaint();
  StatusVAH->SetPanelText(0, title + ": точек — " + std::to_string(n));
}

// Adds to the chart without any clearing.
void TFrmVAH::AddSeriesFromFilteredFile(const std::string& filename) {
  if (std::optional<XYPoints> points = ReadFiltered(filename))
    AddFilteredSeries(filename, std::move(*points));
}

void TFrmVAH::AddSeries(const TPointFloatList& list, const std::string& title) {
  std::vector<double> x(list.size()), y(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    x[i] = list[i].x;
    y[i] = list[i].y;
  }
  AddSeries(x, y, title);
}

void TFrmVAH::AddSeries(const TDoublrArr& X, const TDoublrArr& Y, const std::string& title) {
  // Point i is (X[i], Y[i]) for every index of X; a shorter Y is an error, not a read past its end.
  if (Y.size() < X.size()) throw EArgumentError("AddSeries: fewer y values than x values");
  ChartSeries& s = ChartVAH->AddSeries(SeriesKind::FastLine, title);
  s.SetTag(kIvCurveTag);
  // Y is cut to X's length, so any extra y values are ignored.
  s.AddPoints(std::span<const double>(X), std::span<const double>(Y).first(X.size()));
  ChartVAH->Repaint();
}

// ---- saving, closing, view ----

void TFrmVAH::N13Click() {
  const bool saved = SaveChartPictureWithDialog(*ChartVAH, Dialogs.SaveChartDialog, "ChartVAHCurves");
  ShowStatus(saved ? "Картинка записана: " + FileNameOf(Dialogs.SaveChartDialog.fileName)
                   : "Картинка не сохранена");
}

void TFrmVAH::N16Click() {
  // Nothing is written when the chart is empty; the status text says so.
  if (ChartVAH->SeriesCount() > 0) SaveChartSeriesCsv(*ChartVAH, "_SVD");
  ShowStatus(ChartVAH->SeriesCount() > 0 ? "Сохранить всё" : "Сохранить всё: на графике нет кривых");
}

void TFrmVAH::N2Click() {
  close();
}

// Processed stays as it is, so the chart is cleared and its curves are gone, but the next load
// still clears as if results were shown.
void TFrmVAH::N8Click() {
  ChartVAH->RemoveAllSeries();
  sweepsOf_.clear();
  ChartVAH->Repaint();
  ShowStatus("График очищен");
}

void TFrmVAH::ShowStatus(const std::string& what) {
  // Every status message ends with the current curve and point counts.
  StatusVAH->SetPanelText(0, what + " — " + ChartSummary());
}

std::string TFrmVAH::ChartSummary() const {
  return "кривых на графике: " + Count(static_cast<std::size_t>(ChartVAH->SeriesCount())) +
         ", точек: " + Count(PointCount(*ChartVAH));
}

void TFrmVAH::SetFlat(bool flat) {
  // The 3D view is the opposite of flat, and the menu tick follows `flat`.
  ChartVAH->SetView3D(!flat);
  N19->setChecked(flat);
}

void TFrmVAH::N19Click() {
  // Passing the current View3D toggles the view: a 3D chart turns flat, and a flat chart turns 3D.
  SetFlat(ChartVAH->View3D());
  ShowStatus(ChartVAH->View3D() ? "Объёмный вид" : "Плоский вид");
}

void TFrmVAH::X1Click() {
  const bool log = !ChartVAH->BottomAxisLog();
  ChartVAH->SetBottomAxisLog(log);
  X1->setChecked(log);
  ChartVAH->Repaint();
  ShowStatus(log ? "Ось X логарифмическая" : "Ось X линейная");
}

void TFrmVAH::Y1Click() {
  const bool log = !ChartVAH->LeftAxisLog();
  // The counts before and after give the number of points removed, shown in the status line.
  const std::size_t before = PointCount(*ChartVAH);
  // A logarithmic axis has no place for negative values: they go for good.
  if (log) DropNegativePoints(*ChartVAH);
  const std::size_t after = PointCount(*ChartVAH);
  // The points are dropped before the axis turns logarithmic, so no negative point is ever drawn
  // on it.
  ChartVAH->SetLeftAxisLog(log);
  Y1->setChecked(log);
  ChartVAH->Repaint();
  ShowStatus(log ? "Ось Y логарифмическая, удалено точек с y < 0: " + Count(before - after) : "Ось Y линейная");
}

// ---- cut lines ----

int TFrmVAH::GetCut1() const {
  return cutView_->GetCut1();
}

int TFrmVAH::GetCut2() const {
  return cutView_->GetCut2();
}

const std::vector<std::string>& TFrmVAH::CutLabels() const {
  return cutView_->Labels();
}

void TFrmVAH::N18Click() {
  // ToggleShown returns the new state, and the tick follows it.
  const bool shown = Cuts.ToggleShown();
  N18->setChecked(shown);
  // Showing the cuts also makes the chart flat, and hiding them brings back the 3D view.
  SetFlat(shown);
  ChartVAH->Repaint();
  ShowStatus(shown ? "Отсечки показаны: " + cutView_->Readout() : "Отсечки скрыты");
}

void TFrmVAH::ChartVAHAfterDraw(QPainter& p) {
  cutView_->Paint(p);
}

void TFrmVAH::ChartVAHMouseDown(Qt::MouseButton, QPoint pos) {
  cutView_->Press(pos.x());
}

void TFrmVAH::ChartVAHMouseMove(QPoint pos) {
  // The drag state is read before Move, and the readout is shown only when a drag was under way at
  // that point.
  const bool dragging = Cuts.DraggingCut1 || Cuts.DraggingCut2;
  cutView_->Move(pos.x());
  // Where the lines stand, at every step of a drag (the status line, not the chart, is redrawn).
  if (dragging) StatusVAH->SetPanelText(0, "Отсечки: " + cutView_->Readout());
}

void TFrmVAH::ChartVAHMouseUp(Qt::MouseButton, QPoint) {
  cutView_->Release();
}

void TFrmVAH::ChartVAHMouseLeave() {
  cutView_->Leave();
}

void TFrmVAH::N20Click() {
  if (ChartVAH->SeriesCount() == 0) {
    ShowStatus("Обрезать: нечего обрезать");
    return;
  }
  // Without bounds the cuts are not shown, as the status message tells the user.
  const std::optional<TrimBounds> bounds = cutView_->Trim();
  if (!bounds) {
    ShowStatus("Обрезать: сначала покажите отсечки");
    return;
  }
  TrimAllSeries(*ChartVAH, *bounds);
  ChartVAH->Repaint();
  // The bounds are shown with up to 6 significant digits and 2 after the point.
  ShowStatus("Обрезано по CH1 от " + FormatGeneral(bounds->c, 6, 2) + " до " + FormatGeneral(bounds->d, 6, 2));
}

void TFrmVAH::ChartVAHClickSeries(int seriesIndex, Qt::MouseButton button) {
  if (button != Qt::RightButton) return;
  // Indices that are not a series of the chart are ignored.
  if (seriesIndex < 0 || seriesIndex >= ChartVAH->SeriesCount()) return;
  const std::string title = ChartVAH->Series(seriesIndex).Title();
  ChartVAH->RemoveSeries(seriesIndex);
  ChartVAH->Repaint();
  ShowStatus("Удалена кривая «" + title + "»");
}

// ---- analysis ----

void TFrmVAH::N12Click() {
  // Without curves the command does nothing, not even a status message.
  if (ChartVAH->SeriesCount() == 0) return;
  BusyProgress busy(StatusVAH, "Линейный МНК");
  // The lines of an earlier run are not fitted; they go once the new ones are computed.
  const std::vector<int> curves = CurveIndicesWithoutFitLines(*ChartVAH);
  std::vector<IvCurve> lines = LinearFitLines(CurveViews(*ChartVAH, curves));
  std::vector<QColor> colours;
  for (const IvCurve& l : lines)
    colours.push_back(ChartVAH->Series(curves[static_cast<size_t>(l.source)]).Color());
  // Only series tagged kIvFitLineTag go; series with other tags, such as kIvLogFitLineTag, stay.
  DeleteFitSeries(*ChartVAH, kIvFitLineTag);
  for (size_t i = 0; i < lines.size(); ++i)
    AppendSeries(*ChartVAH, std::move(lines[i]), kIvFitLineTag, colours[i]).SetPenWidth(kIvFitLinePenWidth);
  ChartVAH->Repaint();
  Processed = true;
  ShowStatus("Линейный МНК: прямых — " + Count(lines.size()));
}

void TFrmVAH::Derive(int order, const char* task) {
  if (ChartVAH->SeriesCount() == 0) return;
  BusyProgress busy(StatusVAH, task);
  // Every series is derived, fit lines included; the callback advances the progress indicator as
  // curves are done.
  std::vector<IvCurve> derived = DerivedCurves(
      CurveViews(*ChartVAH), order, [&](size_t done, size_t total) { busy.Step(done, total); },
      Probe.Settings.Window);
  // Each derived curve keeps the colour of the series it came from.
  ReplaceAllSeries(*ChartVAH, std::move(derived), true);
  ChartVAH->Repaint();
  Processed = true;
  ShowStatus(task);
}

void TFrmVAH::N17Click() {
  Derive(1, "Первая производная");
}

void TFrmVAH::N6Click() {
  Derive(2, "Двойное дифференцирование");
}

// Said when "Развернуть" or "Сравнить с эталоном" has nothing to work on.
constexpr const char* kNeedsProcessed = ": нужны результаты обработки (МНК, производная или сравнение)";

void TFrmVAH::N14Click() {
  if (ChartVAH->SeriesCount() == 0 || !Processed) {
    ShowStatus(std::string("Развернуть") + kNeedsProcessed);
    return;
  }
  // Reflected curves take fresh colours; Processed keeps its value, so a second "Развернуть" is
  // allowed.
  ReplaceAllSeries(*ChartVAH, ReflectedCurves(CurveViews(*ChartVAH)), false);
  ChartVAH->Repaint();
  ShowStatus("Кривые развёрнуты");
}

void TFrmVAH::N21Click() {
  if (ChartVAH->SeriesCount() == 0 || !Processed) {
    ShowStatus(std::string("Сравнить с эталоном") + kNeedsProcessed);
    return;
  }
  // Every curve is checked before any is scaled.
  ReferenceComparison plan = CompareWithReference(CurveViews(*ChartVAH));
  // The comparison always switches to the flat view.
  SetFlat(true);
  for (int i = 0; i < ChartVAH->SeriesCount(); ++i)
    ChartVAH->Series(i).ScaleY(plan.factors[static_cast<size_t>(i)]);
  // The reference curve is added after the scaling, so it keeps its own values.
  AppendSeries(*ChartVAH, std::move(plan.theory), kIvCurveTag, QColor::fromRgb(kTheoryRgb))
      .SetPenWidth(kTheoryPenWidth);
  ChartVAH->Repaint();
  Processed = true;
  ShowStatus("Сравнение с эталоном");
}

}  // namespace varnel
