/*
 * Shows one temperature curve per spectrum of the workspace's peak list and draws straight
 * least-squares lines over unit ranges of those curves. RecalcTemperarureCurves rebuilds the curve
 * series and records each series' line-table rows in lines_, which Origin1Click exports along with
 * every series' points. Each fit command first deletes the lines carrying its own tag, then adds
 * FastLine series after the curves. The fit loops skip FastLine series, so a fit line is never
 * fitted again. Tracing is switched through tracer_, with TraceEnabled and the N2 check mark kept
 * in step with it.
 */
#include "curves/CalcCurve.h"

#include <QCloseEvent>
#include <QDialog>
#include <QMenuBar>

#include "app/Workspace.h"
#include "charttools/SeriesAdapters.h"
#include "curves/Coeffs.h"
#include "curves/CurvePoints.h"
#include "curves/CurvesFile.h"
#include "curves/IntervalSetter.h"
#include "platform/Chart.h"
#include "platform/ChartPicture.h"
#include "platform/ChartPrint.h"
#include "platform/ChartTracer.h"
#include "platform/Commands.h"
#include "platform/Prompts.h"
#include "platform/SaveDialogs.h"
#include "text/Errors.h"
#include "text/NumberText.h"
#include "text/ScopeExit.h"

namespace varnel {

const char* const kCurvesCaption = "Температурные кривые";
const char* const kNoPeakData = "Отсутствуют данные пиков";
const char* const kFixRanges = "Исправьте диапазоны";
const char* const kRangesChanged = "Диапазоны изменены";
const char* const kRangesNotChanged = "Ввод отменен или данные не годятся";

namespace {
constexpr int kClientWidth = 587;
constexpr int kClientHeight = 462;
constexpr const char* kPictureName = "ChartTemperatureCurves";
constexpr const char* kCurvesFileName = "Curves.txt";

// The tag lets the same command's DeleteFitSeries find these lines again, and the FastLine kind
// makes every fit loop skip them.
void AddFitLine(Chart& chart, FitLine&& line, const QColor& color, std::uint8_t tag) {
  ChartSeries& s = chart.AddSeries(SeriesKind::FastLine, line.Title);
  s.SetColor(color);
  s.SetTag(tag);
  s.SetPenWidth(2);  // drawn over the curve's own line, so a little wider
  s.AddPoints(std::move(line.x), std::move(line.y));
}
}  // namespace

TFrmCurves::TFrmCurves(SaveDialogs& dialogs, const Workspace& ws, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs), ws_(ws) {
  setWindowTitle(QString::fromUtf8(kCurvesCaption));
  QFont f("DejaVu Sans");
  f.setPixelSize(13);
  setFont(f);

  ChartCurves = new Chart(this);
  ChartCurves->SetTitle(kCurvesCaption);
  ChartCurves->SetBottomAxisTitle("F(K)");
  ChartCurves->SetLeftAxisTitle("Ln Z");
  ChartCurves->SetView3D(false);
  ChartCurves->SetLegendPosition(LegendPosition::Top);
  // The fit lines' titles carry the values the user is after: never cut them.
  ChartCurves->SetLegendFitsTitles(true);
  setCentralWidget(ChartCurves);
  BuildMenus();
  // The menu bar's height is added, so the area left for the chart keeps the client size.
  resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());

  // Every series is traced with the same text; the series index is ignored.
  tracer_ =
      std::make_unique<ChartTracer>(*ChartCurves, [](int, double x, double y) { return TraceText(x, y); });
  ConnectGuarded(ChartCurves, &Chart::MouseMove, this,
                 [this](Qt::KeyboardModifiers, QPoint p) { ChartCurvesMouseMove(p); });
  ConnectGuarded(ChartCurves, &Chart::MouseLeave, this, [this] { ChartCurvesMouseLeave(); });
  ConnectGuarded(
      ChartCurves, &Chart::ClickSeries, this,
      [this](int s, int, Qt::MouseButton b, Qt::KeyboardModifiers, QPoint) { ChartCurvesClickSeries(s, b); });
}

TFrmCurves::~TFrmCurves() = default;

void TFrmCurves::BuildMenus() {
  // Wraps a member handler in a callable bound to this window, so each menu item runs its handler
  // on this window.
  auto cmd = [this](void (TFrmCurves::*handler)()) { return [this, handler] { (this->*handler)(); }; };
  N3 = menuBar()->addMenu("Файл");
  Origin1 = AddCommand(N3, "Экспорт данных в Origin", cmd(&TFrmCurves::Origin1Click));
  N6 = AddCommand(N3, "Сохранить как картинку", cmd(&TFrmCurves::N6Click));
  N11 = AddCommand(N3, "Печать", cmd(&TFrmCurves::N11Click));
  N3->addSeparator();
  N4 = AddCommand(N3, "Закрыть", cmd(&TFrmCurves::N4Click));

  N1 = menuBar()->addMenu("Опции");
  N2 = AddCommand(N1, "Трассировка значений", cmd(&TFrmCurves::N2Click));
  N2->setCheckable(true);
  N7 = AddCommand(N1, "Обработать МНК видимое", cmd(&TFrmCurves::N7Click));
  N1910231 = AddCommand(N1, "Стандартная обработка МНК", cmd(&TFrmCurves::N1910231Click));
  N9 = AddCommand(N1, "Обработать горячую группу", cmd(&TFrmCurves::N9Click));
  N10 = AddCommand(N1, "Очистить все МНК", cmd(&TFrmCurves::N10Click));
  N8 = AddCommand(N1, "Настройки диапазонов", cmd(&TFrmCurves::N8Click));
}

// Switches tracing off in the flag, the tracer and the check mark together, and sets the default
// group ranges.
void TFrmCurves::FormCreate() {
  TraceEnabled = false;
  tracer_->SetOn(false);
  N2->setChecked(false);
  Ranges = GroupRanges{1, 9, 10, 23};
}

// ---- curves ----

void TFrmCurves::ClearCurves() {
  ChartCurves->RemoveAllSeries();
  // lines_ is keyed by series address, so it is emptied together with the series and no key
  // outlives its series.
  lines_.clear();
  ChartCurves->Repaint();
}

// With no peaks it returns false and leaves an empty chart. Otherwise it adds one Line series per
// spectrum in list order. Without a coefficient table, CurvePoints gets an empty one.
bool TFrmCurves::RecalcTemperarureCurves() {
  ClearCurves();
  if (ws_.CurvePeaksList.empty()) return false;
  static const TCoeffTable kNoTable{};
  const TCoeffTable& table = CoeffTable ? *CoeffTable : kNoTable;
  Chart& chart = *ChartCurves;
  // The curves finished before an error stay drawn.
  ScopeExit repaint([&] { chart.ResetZoom(); });
  for (const CurvePeaks& e : ws_.CurvePeaksList) {
    TemperatureCurve curve = CurvePoints(e, ws_.RangeFirst, ws_.FirstK, table);
    ChartSeries& s = chart.AddSeries(SeriesKind::Line, e.Title);
    s.SetColor(QColor(static_cast<QRgb>(e.color)));
    s.SetPointerVisible(true);
    s.AddPoints(std::move(curve.x), std::move(curve.y));
    // Records the line-table rows behind the series' points. Origin1Click writes them out, and
    // they must be erased whenever the series is removed.
    lines_[&s] = std::move(curve.line);
  }
  return true;
}

// Series not in lines_, such as fit lines, get a shared empty list. It is static because a
// reference to it is returned.
const std::vector<int>& TFrmCurves::LinesOf(const ChartSeries& series) const {
  static const std::vector<int> kNone;
  const auto it = lines_.find(&series);
  return it == lines_.end() ? kNone : it->second;
}

// ---- group fits ----

void TFrmCurves::N1910231Click() {
  Chart& chart = *ChartCurves;
  // Old standard lines are removed first, so running the command again replaces them instead of
  // adding copies.
  DeleteFitSeries(chart, kStandardFitTag);
  ScopeExit repaint([&] { chart.Repaint(); });
  const int n = chart.SeriesCount();  // the lines added below are not visited
  for (int p = 0; p < n; ++p) {
    const ChartSeries& curve = chart.Series(p);
    // FastLine series are fit lines, so only curves are fitted.
    if (curve.IsFastLine()) continue;
    TLineFit cold, hot;
    try {
      // Both groups are fitted before any line is added, so a curve gets both lines or neither. On
      // a failure the repaint still runs through ScopeExit.
      FitSeriesLineRange(chart, p, Ranges.ColdFrom, Ranges.ColdTo, cold);
      FitSeriesLineRange(chart, p, Ranges.HotFrom, Ranges.HotTo, hot);
    } catch (const EArgumentError&) {
      // A group that does not fit this curve; the lines of the curves before it stay.
      Prompts::Current().Message(kFixRanges, MessageIcon::Error);
      return;
    }
    // Each line is built from its fit and the curve's X values, over the same range that was
    // fitted.
    FitLine coldLine = MakeFitLine(kColdFitPrefix, cold, curve.Xs(), Ranges.ColdFrom, Ranges.ColdTo);
    FitLine hotLine = MakeFitLine(kHotFitPrefix, hot, curve.Xs(), Ranges.HotFrom, Ranges.HotTo);
    AddFitLine(chart, std::move(coldLine), curve.Color(), kStandardFitTag);
    AddFitLine(chart, std::move(hotLine), curve.Color(), kStandardFitTag);
  }
}

// Works like the standard fit but only for the hot group, under its own tag, so standard lines are
// left in place.
void TFrmCurves::N9Click() {
  Chart& chart = *ChartCurves;
  DeleteFitSeries(chart, kHotFitTag);
  ScopeExit repaint([&] { chart.Repaint(); });
  const int n = chart.SeriesCount();
  for (int p = 0; p < n; ++p) {
    const ChartSeries& curve = chart.Series(p);
    if (curve.IsFastLine()) continue;
    TLineFit hot;
    try {
      FitSeriesLineRange(chart, p, Ranges.HotFrom, Ranges.HotTo, hot);
    } catch (const EArgumentError&) {
      Prompts::Current().Message(kFixRanges, MessageIcon::Error);
      return;
    }
    AddFitLine(chart, MakeFitLine(kHotFitPrefix, hot, curve.Xs(), Ranges.HotFrom, Ranges.HotTo),
               curve.Color(), kHotFitTag);
  }
}

// The range 1 to Count covers every point of the curve. Lines from the other commands are kept.
void TFrmCurves::N7Click() {
  Chart& chart = *ChartCurves;
  DeleteFitSeries(chart, kWholeFitTag);
  ScopeExit repaint([&] { chart.Repaint(); });
  const int n = chart.SeriesCount();
  for (int p = 0; p < n; ++p) {
    const ChartSeries& curve = chart.Series(p);
    if (curve.IsFastLine()) continue;
    // Hidden curves are fitted too. A curve without points gets a line without points
    // whose title says so, never the values of another curve.
    TLineFit fit;
    FitSeriesLine(chart, p, fit);
    AddFitLine(chart, MakeFitLine(kWholeFitPrefix, fit, curve.Xs(), 1, curve.Count()), curve.Color(),
               kWholeFitTag);
  }
}

void TFrmCurves::N10Click() {
  DeleteFitSeries(*ChartCurves, AllSeriesTag);
  ChartCurves->Repaint();
}

// Only reports whether the intervals dialog was accepted; this method itself reads no ranges.
void TFrmCurves::N8Click() {
  const int result = Prompts::Current().ExecModal(*FrmIntervals);
  if (result == QDialog::Accepted)
    Prompts::Current().Message(kRangesChanged, MessageIcon::Information);
  else
    Prompts::Current().Message(kRangesNotChanged, MessageIcon::Warning);
}

// ---- window commands ----

void TFrmCurves::N4Click() {
  close();
}

// The flag, the check mark and the tracer are changed together so they cannot disagree.
void TFrmCurves::N2Click() {
  TraceEnabled = !TraceEnabled;
  N2->setChecked(TraceEnabled);
  tracer_->SetOn(TraceEnabled);
}

std::string TFrmCurves::TraceText(double x, double y) {
  return "X= " + FormatGeneral(x, 6, 2) + "  Y= " + FormatGeneral(y, 4, 2);
}

const std::vector<std::string>& TFrmCurves::TraceTexts() const {
  return tracer_->Texts();
}

void TFrmCurves::ChartCurvesMouseMove(QPoint pos) {
  tracer_->MouseMove(pos);
}

void TFrmCurves::ChartCurvesMouseLeave() {
  tracer_->MouseLeave();
}

// A right click removes any series, a curve or a fit line; indexes outside the chart are ignored.
void TFrmCurves::ChartCurvesClickSeries(int seriesIndex, Qt::MouseButton button) {
  if (button != Qt::RightButton) return;
  if (seriesIndex < 0 || seriesIndex >= ChartCurves->SeriesCount()) return;
  // The lines_ entry is erased while the series' address is still the key, before the series is
  // removed.
  lines_.erase(&ChartCurves->Series(seriesIndex));
  ChartCurves->RemoveSeries(seriesIndex);
  ChartCurves->Repaint();
}

void TFrmCurves::N6Click() {
  SaveChartPictureWithDialog(*ChartCurves, dialogs_.SaveChartDialog, kPictureName);
}

void TFrmCurves::N11Click() {
  // Prints to a PDF named after the picture name.
  PrintChart(*ChartCurves, std::string(kPictureName) + ".pdf");
}

// Does nothing on an empty chart. A cancelled dialog only reports that nothing was saved.
// Otherwise every series is exported in chart order: fit lines are marked by their FastLine flag
// and have empty line lists.
void TFrmCurves::Origin1Click() {
  const Chart& chart = *ChartCurves;
  if (chart.SeriesCount() == 0) return;
  FileDialogState& dlg = dialogs_.SaveDataDialog;
  dlg.fileName = kCurvesFileName;
  // The default name is preset, and the name left in dlg after SaveFile is the one written.
  if (!Prompts::Current().SaveFile(dlg)) {
    Prompts::Current().Message(kNotSaved, MessageIcon::Information);
    return;
  }
  std::vector<CurvesFileSeries> series;
  series.reserve(static_cast<size_t>(chart.SeriesCount()));
  for (int i = 0; i < chart.SeriesCount(); ++i) {
    const ChartSeries& s = chart.Series(i);
    series.push_back({s.IsFastLine(), s.Xs(), s.Ys(), LinesOf(s)});
  }
  SaveCurvesFile(dlg.fileName, series);
}

}  // namespace varnel
