/*
 * Main window of the temperature curves. It draws one curve per peak set of the workspace and
 * least-squares lines over the cold group, the hot group or the whole of each curve, and it feeds
 * the resulting fit rows to a docked table and to a temperature plot. curves_ maps each curve
 * series to its line-table rows, flags and spectrum number, and fits_ maps each fit line series to
 * its table row. Commands that add or remove series end in FitsChanged, which rebuilds the rows
 * from the series still on the chart. The exclusion options route fits through FitGroupExcluding
 * and redo whichever fit kinds are shown.
 */
#include "curves/ui/CalcCurve.h"

#include <QCloseEvent>
#include <QDialog>
#include <QDockWidget>
#include <QMenuBar>
#include <QScreen>
#include <QToolTip>
#include <algorithm>
#include <optional>

#include "app/LineFlagNames.h"
#include "app/Workspace.h"
#include "charttools/ui/SeriesAdapters.h"
#include "curves/Coeffs.h"
#include "curves/CurvePoints.h"
#include "curves/CurvesFile.h"
#include "curves/RobustFits.h"
#include "curves/ui/FitTablePanel.h"
#include "curves/ui/IntervalSetter.h"
#include "curves/ui/TemperaturePlot.h"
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
// The smallest chart that still shows its title, axes and a few rows of the legend.
constexpr int kChartMinWidth = 300, kChartMinHeight = 240;
constexpr const char* kPictureName = "ChartTemperatureCurves";
constexpr const char* kCurvesFileName = "Curves.txt";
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
  ChartCurves->setMinimumSize(kChartMinWidth, kChartMinHeight);
  setCentralWidget(ChartCurves);
  BuildMenus();
  // The client size excludes the menu bar, so the menu bar's height is added.
  resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());

  FitTable = new FitTablePanel(dialogs_.SaveDataDialog, this);
  // The table calls back for provenance each time it needs it, so it sees the ranges and
  // exclusions current at that moment.
  FitTable->Provenance = [this] { return Provenance(); };
  DockFits = new QDockWidget("Таблица аппроксимаций", this);
  DockFits->setObjectName("DockFits");
  DockFits->setWidget(FitTable);
  DockFits->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                        QDockWidget::DockWidgetFloatable);
  addDockWidget(Qt::BottomDockWidgetArea, DockFits);
  DockFits->hide();
  // Its close button hides it; the menu's check mark follows.
  connect(DockFits, &QDockWidget::visibilityChanged, this,
          [this](bool) { N13->setChecked(!DockFits->isHidden()); });
  // Held through a unique_ptr and not given this window as parent.
  FrmTemperatures = std::make_unique<TFrmTemperatures>(dialogs_);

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
  // Wraps a member handler in a callable with no arguments for AddCommand.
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
  N1->addSeparator();
  N15 = AddCommand(N1, "Исключать отмеченные линии", cmd(&TFrmCurves::N15Click));
  N15->setCheckable(true);
  N16 = AddCommand(N1, "Отбраковывать выбросы (3σ)", cmd(&TFrmCurves::N16Click));
  N16->setCheckable(true);

  N12 = menuBar()->addMenu("Вид");
  N13 = AddCommand(N12, "Таблица аппроксимаций", cmd(&TFrmCurves::N13Click));
  N13->setCheckable(true);
  N14 = AddCommand(N12, "Температурный график", cmd(&TFrmCurves::N14Click));
}

// Turns tracing off and resets the group ranges to cold 1..9 and hot 10..23, the same values as
// the GroupRanges defaults.
void TFrmCurves::FormCreate() {
  TraceEnabled = false;
  tracer_->SetOn(false);
  N2->setChecked(false);
  Ranges = GroupRanges{1, 9, 10, 23};
}

// ---- curves ----

void TFrmCurves::ClearCurves() {
  // Both maps are keyed by series addresses, so they are cleared together with the series;
  // FitsChanged then empties the table and the plot.
  ChartCurves->RemoveAllSeries();
  curves_.clear();
  fits_.clear();
  ChartCurves->Repaint();
  FitsChanged();
}

bool TFrmCurves::RecalcTemperarureCurves() {
  ClearCurves();
  // With no peaks the chart stays empty, and false tells the caller that nothing was drawn.
  if (ws_.CurvePeaksList.empty()) return false;
  static const TCoeffTable kNoTable{};
  // Without a coefficient table, a default-constructed one is used.
  const TCoeffTable& table = CoeffTable ? *CoeffTable : kNoTable;
  Chart& chart = *ChartCurves;
  // The curves finished before an error stay drawn.
  ScopeExit repaint([&] { chart.ResetZoom(); });
  // number counts from 1 in workspace order and becomes the spectrum number of the curve's fit
  // rows.
  int number = 0;
  for (const CurvePeaks& e : ws_.CurvePeaksList) {
    ++number;
    TemperatureCurve curve = CurvePoints(e, ws_.RangeFirst, ws_.FirstK, table, ws_.LineOptions.Subtracts());
    ChartSeries& s = chart.AddSeries(SeriesKind::Line, e.Title);
    s.SetColor(QColor(static_cast<QRgb>(e.color)));
    s.SetPointerVisible(true);
    // A point is drawn hollow when its line carries any flag; the flags are looked up by series on
    // every call, so they follow curves_.
    s.PointHollow = [this](const ChartSeries& series, int i) {
      const std::vector<std::uint32_t>& f = FlagsOf(series);
      return static_cast<size_t>(i) < f.size() && f[static_cast<size_t>(i)] != 0;
    };
    // x and y are moved into the series, and only the lines, flags and number are kept in curves_.
    s.AddPoints(std::move(curve.x), std::move(curve.y));
    curves_[&s] = CurveOrigin{std::move(curve.line), std::move(curve.flags), number};
  }
  return true;
}

const std::vector<int>& TFrmCurves::LinesOf(const ChartSeries& series) const {
  // Series not made from peaks, fit lines among them, get an empty list.
  static const std::vector<int> kNone;
  const auto it = curves_.find(&series);
  return it == curves_.end() ? kNone : it->second.lines;
}

const std::vector<std::uint32_t>& TFrmCurves::FlagsOf(const ChartSeries& series) const {
  static const std::vector<std::uint32_t> kNone;
  const auto it = curves_.find(&series);
  return it == curves_.end() ? kNone : it->second.flags;
}

std::string TFrmCurves::PointToolTip(QPoint pos) const {
  // Every series under the cursor is tried, and the first flagged point with a known line gives
  // the tip.
  for (const Chart::SeriesHit& hit : ChartCurves->SeriesAllAt(pos)) {
    if (hit.series < 0 || hit.series >= ChartCurves->SeriesCount() || hit.point < 0) continue;
    const ChartSeries& s = ChartCurves->Series(hit.series);
    const std::vector<std::uint32_t>& f = FlagsOf(s);
    const std::vector<int>& l = LinesOf(s);
    const auto i = static_cast<size_t>(hit.point);
    if (i < f.size() && f[i] != 0 && i < l.size())
      return s.Title() + ", линия " + FormatInteger(l[i]) + ": " + LineFlagsText(f[i]);
  }
  return {};
}

// ---- group fits ----

void TFrmCurves::RefitCurves(std::uint8_t tag, const std::function<bool(int, const ChartSeries&)>& fitCurve) {
  // The old lines of this tag are removed first, so each command replaces only its own lines.
  Chart& chart = *ChartCurves;
  DeleteFitSeries(chart, tag);
  // The repaint and the table refresh run on an early return too.
  ScopeExit repaint([&] {
    chart.Repaint();
    FitsChanged();
  });
  const int n = chart.SeriesCount();  // the lines added below are not visited
  for (int p = 0; p < n; ++p) {
    const ChartSeries& curve = chart.Series(p);
    // Fit lines are skipped, and a false from fitCurve ends the loop for the remaining curves.
    if (!curve.IsFastLine() && !fitCurve(p, curve)) return;
  }
}

bool TFrmCurves::FitRange(int p, int first, int last, RangeFit& out) {
  // out is reset so that neither a failure nor an excluding fit keeps values from an earlier call.
  out = RangeFit{};
  try {
    // With any exclusion on, the group fit is kept in out.group for the table row.
    if (Exclusions.Any()) {
      const ChartSeries& c = ChartCurves->Series(p);
      out.group = FitGroupExcluding(c.Xs(), c.Ys(), LinesOf(c), FlagsOf(c), first, last, Exclusions);
      // Fewer than 2 points give no line: none makes GroupLine draw an empty line that is still
      // titled.
      out.none = out.group->Points.size() < 2;
      if (!out.none) out.fit = out.group->Fit;
      return true;
    }
    // Plain path: the chart fits the range itself and no group is kept, so AddFitLine computes the
    // row.
    FitSeriesLineRange(*ChartCurves, p, first, last, out.fit);
    return true;
  } catch (const EArgumentError&) {
    // A group that does not fit this curve; the lines of the curves before it stay.
    Prompts::Current().Message(kFixRanges, MessageIcon::Error);
    return false;
  }
}

XYSeries TFrmCurves::GroupLine(std::string_view prefix, const RangeFit& f, std::span<const double> xs, int first,
                               int last) {
  // none is tested before the stretch, because an excluding fit with too few points still has a
  // valid stretch.
  if (!f.none) return MakeFitLine(prefix, f.fit, xs, first, last);
  XYSeries line;
  line.title = std::string(prefix) + std::string(kNoPointsFitText);
  return line;
}

void TFrmCurves::N1910231Click() {
  RefitCurves(kStandardFitTag, [this](int p, const ChartSeries& curve) {
    RangeFit cold, hot;
    // Cold is fitted before hot. A failing cold range stops before hot is tried, so this curve
    // gets neither line.
    if (!FitRange(p, Ranges.ColdFrom, Ranges.ColdTo, cold) || !FitRange(p, Ranges.HotFrom, Ranges.HotTo, hot))
      return false;
    XYSeries coldLine = GroupLine(kColdFitPrefix, cold, curve.Xs(), Ranges.ColdFrom, Ranges.ColdTo);
    XYSeries hotLine = GroupLine(kHotFitPrefix, hot, curve.Xs(), Ranges.HotFrom, Ranges.HotTo);
    // The lines are added only after both fits have succeeded.
    AddFitLine(curve, std::move(coldLine), kStandardFitTag, FitGroup::Cold, Ranges.ColdFrom, Ranges.ColdTo, &cold);
    AddFitLine(curve, std::move(hotLine), kStandardFitTag, FitGroup::Hot, Ranges.HotFrom, Ranges.HotTo, &hot);
    return true;
  });
}

void TFrmCurves::N9Click() {
  RefitCurves(kHotFitTag, [this](int p, const ChartSeries& curve) {
    RangeFit hot;
    if (!FitRange(p, Ranges.HotFrom, Ranges.HotTo, hot)) return false;
    AddFitLine(curve, GroupLine(kHotFitPrefix, hot, curve.Xs(), Ranges.HotFrom, Ranges.HotTo), kHotFitTag,
               FitGroup::Hot, Ranges.HotFrom, Ranges.HotTo, &hot);
    return true;
  });
}

void TFrmCurves::N7Click() {
  RefitCurves(kWholeFitTag, [this](int p, const ChartSeries& curve) {
    // Hidden curves are fitted too. A curve without points gets a line without points
    // whose title says so, never the values of another curve.
    RangeFit whole;
    // An excluding fit needs at least one point, because FitRange over 1..0 would raise "bad
    // borders"; an empty curve takes the plain path and gets the titled line without points.
    if (Exclusions.Any() && curve.Count() > 0) {
      if (!FitRange(p, 1, curve.Count(), whole)) return false;
    } else {
      FitSeriesLine(*ChartCurves, p, whole.fit);
    }
    AddFitLine(curve, GroupLine(kWholeFitPrefix, whole, curve.Xs(), 1, curve.Count()), kWholeFitTag,
               FitGroup::Whole, 1, curve.Count(), &whole);
    return true;
  });
}

void TFrmCurves::N10Click() {
  // AllSeriesTag removes every fit line, whichever command drew it.
  DeleteFitSeries(*ChartCurves, AllSeriesTag);
  ChartCurves->Repaint();
  FitsChanged();
}

void TFrmCurves::N15Click() {
  // The table's header is switched before the refit, and RefitShown redoes only the fit kinds that
  // are on the chart.
  Exclusions.ExcludeFlagged = !Exclusions.ExcludeFlagged;
  N15->setChecked(Exclusions.ExcludeFlagged);
  FitTable->SetExclusions(Exclusions.Any());
  RefitShown();
}

void TFrmCurves::N16Click() {
  // Same as N15Click, for outlier rejection.
  Exclusions.RejectOutliers = !Exclusions.RejectOutliers;
  N16->setChecked(Exclusions.RejectOutliers);
  FitTable->SetExclusions(Exclusions.Any());
  RefitShown();
}

void TFrmCurves::RefitShown() {
  bool shown[3] = {false, false, false};  // standard, hot group, whole curve
  for (int i = 0; i < ChartCurves->SeriesCount(); ++i) {
    const ChartSeries& s = ChartCurves->Series(i);
    // Only fit lines are looked at, and their tags tell which commands drew them.
    if (!s.IsFastLine()) continue;
    shown[0] = shown[0] || s.Tag() == kStandardFitTag;
    shown[1] = shown[1] || s.Tag() == kHotFitTag;
    shown[2] = shown[2] || s.Tag() == kWholeFitTag;
  }
  // Each command refreshes the table; the header that SetExclusions changed is shown already.
  if (shown[0]) N1910231Click();
  if (shown[1]) N9Click();
  if (shown[2]) N7Click();
}

void TFrmCurves::N8Click() {
  // Here only the message shown depends on the dialog's result.
  const int result = Prompts::Current().ExecModal(*FrmIntervals);
  if (result == QDialog::Accepted)
    Prompts::Current().Message(kRangesChanged, MessageIcon::Information);
  else
    Prompts::Current().Message(kRangesNotChanged, MessageIcon::Warning);
}

// ---- fit table and temperature plot ----

void TFrmCurves::AddFitLine(const ChartSeries& curve, XYSeries&& line, std::uint8_t tag, FitGroup group,
                            int first, int last, RangeFit* made) {
  // The row comes from the same single-precision points as the line's fit, so it shows the
  // values of the line's title. A curve without points has a line but no fit to show.
  std::optional<FitTableRow> row;
  // first > last happens for the whole-curve fit of an empty curve (1..0), which gets a line but
  // no row.
  if (first <= last) {
    int number = 0;
    // Curves made from peaks carry their spectrum number.
    if (const auto it = curves_.find(&curve); it != curves_.end()) {
      number = it->second.spectrum;
    } else {  // a curve not made from the peaks: its place among the curves
      // Counts the curve series before this one, then adds 1: the third curve series gets 3.
      for (int i = 0; i < ChartCurves->SeriesCount() && &ChartCurves->Series(i) != &curve; ++i)
        number += ChartCurves->Series(i).IsFastLine() ? 0 : 1;
      ++number;
    }
    // An excluding fit hands over its group, moved out of *made, so the row uses exactly the
    // points of the line; otherwise the row is computed again from the curve.
    row = made && made->group
              ? GroupFitTableRow(number, curve.Title(), group, first, last, std::move(*made->group))
              : MakeGroupFitTableRow(number, curve.Title(), group, curve.Xs(), curve.Ys(), LinesOf(curve),
                                     FlagsOf(curve), first, last, Exclusions);
  }
  ChartSeries& s = AppendSeries(*ChartCurves, std::move(line), tag, curve.Color());
  // The pen width is set on the new series only; the curve's own pen is unchanged.
  s.SetPenWidth(2);  // drawn over the curve's own line, so a little wider
  // Without a row, any entry under this series' address is dropped so that no stale row is shown.
  if (row)
    fits_[&s] = std::move(*row);
  else
    fits_.erase(&s);
}

std::vector<FitTableRow> TFrmCurves::FitRows() const {
  std::vector<FitTableRow> rows;
  // fits_ is rebuilt from the fit lines still on the chart, in chart order, dropping entries of
  // removed series; changing it from a const method needs fits_ to be mutable.
  std::unordered_map<const ChartSeries*, FitTableRow> live;
  for (int i = 0; i < ChartCurves->SeriesCount(); ++i) {
    const ChartSeries* s = &ChartCurves->Series(i);
    if (!s->IsFastLine()) continue;
    const auto it = fits_.find(s);
    if (it == fits_.end()) continue;
    rows.push_back(it->second);
    live.emplace(s, it->second);
  }
  // After the swap, fits_ holds only live series.
  fits_.swap(live);
  return rows;
}

void TFrmCurves::FitsChanged() {
  const std::vector<FitTableRow> rows = FitRows();
  // The table and the temperature plot get the same rows.
  FitTable->SetRows(rows);
  FrmTemperatures->SetRows(rows);
}

FitProvenance TFrmCurves::Provenance() const {
  // LineTableValues is optional; without it the provenance gets no values.
  const std::vector<std::string> values = LineTableValues ? LineTableValues() : std::vector<std::string>{};
  return WorkspaceFitProvenance(ws_, Ranges, Exclusions, values, CoeffTable);
}

void TFrmCurves::N13Click() {
  // The dock's visibility, not the check mark, decides which way the command toggles.
  if (!DockFits->isHidden()) {
    DockFits->hide();
    N13->setChecked(false);
    return;
  }
  DockFits->show();
  N13->setChecked(true);
  // The table shares the window with the chart, within the window's size: it takes the room
  // its rows need up to a third of the window and scrolls beyond; the chart keeps the rest,
  // never less than its minimum.
  const int wanted = std::min(FitTable->sizeHint().height(), height() / 3);
  // The height is at least the table's minimum hint, even where that exceeds a third of the
  // window.
  resizeDocks({DockFits}, {std::max(wanted, FitTable->minimumSizeHint().height())}, Qt::Vertical);
}

void TFrmCurves::N14Click() {
  FrmTemperatures->SetRows(FitRows());
  FrmTemperatures->show();
  FrmTemperatures->raise();
}

// ---- window commands ----

void TFrmCurves::N4Click() {
  close();
}

void TFrmCurves::N2Click() {
  // The flag, the check mark and the tracer are switched together.
  TraceEnabled = !TraceEnabled;
  N2->setChecked(TraceEnabled);
  tracer_->SetOn(TraceEnabled);
}

std::string TFrmCurves::TraceText(double x, double y) {
  // x is shown to 6 digits and y to 4.
  return "X= " + FormatGeneral(x, 6, 2) + "  Y= " + FormatGeneral(y, 4, 2);
}

const std::vector<std::string>& TFrmCurves::TraceTexts() const {
  return tracer_->Texts();
}

void TFrmCurves::ChartCurvesMouseMove(QPoint pos) {
  tracer_->MouseMove(pos);
  // The tip is shown only over a flagged point and hidden otherwise, so no earlier tip lingers.
  if (const std::string tip = PointToolTip(pos); !tip.empty())
    QToolTip::showText(ChartCurves->mapToGlobal(pos), QString::fromStdString(tip), ChartCurves);
  else
    QToolTip::hideText();
}

void TFrmCurves::ChartCurvesMouseLeave() {
  tracer_->MouseLeave();
}

void TFrmCurves::ChartCurvesClickSeries(int seriesIndex, Qt::MouseButton button) {
  // A right click deletes any series, curve or fit line.
  if (button != Qt::RightButton) return;
  if (seriesIndex < 0 || seriesIndex >= ChartCurves->SeriesCount()) return;
  const ChartSeries* gone = &ChartCurves->Series(seriesIndex);
  // The map entries are erased before RemoveSeries, while the address still belongs to a live
  // series.
  curves_.erase(gone);
  fits_.erase(gone);
  ChartCurves->RemoveSeries(seriesIndex);
  ChartCurves->Repaint();
  FitsChanged();
}

void TFrmCurves::N6Click() {
  // The dialog is opened with the picture name as the suggested file name.
  SaveChartPictureWithDialog(*ChartCurves, dialogs_.SaveChartDialog, kPictureName);
}

void TFrmCurves::N11Click() {
  // The file name passed is the picture name plus ".pdf".
  PrintChart(*ChartCurves, std::string(kPictureName) + ".pdf");
}

void TFrmCurves::Origin1Click() {
  const Chart& chart = *ChartCurves;
  // With nothing on the chart, nothing is exported and no dialog is shown.
  if (chart.SeriesCount() == 0) return;
  FileDialogState& dlg = dialogs_.SaveDataDialog;
  // The suggested name is set each time; a cancelled dialog reports that nothing was saved and
  // writes nothing.
  dlg.fileName = kCurvesFileName;
  if (!Prompts::Current().SaveFile(dlg)) {
    Prompts::Current().Message(kNotSaved, MessageIcon::Information);
    return;
  }
  std::vector<CurvesFileSeries> series;
  series.reserve(static_cast<size_t>(chart.SeriesCount()));
  for (int i = 0; i < chart.SeriesCount(); ++i) {
    const ChartSeries& s = chart.Series(i);
    // Every series is exported, with IsFastLine telling fit lines from curves; fit lines get an
    // empty list of lines.
    series.push_back({s.IsFastLine(), s.Xs(), s.Ys(), LinesOf(s)});
  }
  SaveCurvesFile(dlg.fileName, series);
}

}  // namespace varnel
