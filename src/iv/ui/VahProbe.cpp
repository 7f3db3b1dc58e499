// The I-V window's probe analysis: "Анализ зонда" with its results panel, the drawing over
// the chart and the EEDF chart; "Логарифмический МНК"; the probe settings, the derivative
// window and the averaging of every rising sweep of a recording.
#include <QAction>
#include <QDockWidget>
#include <QMenu>
#include <QSettings>
#include <filesystem>

#include "charttools/ui/SeriesAdapters.h"
#include "iv/ProbeAnalysis.h"
#include "iv/ProbeSweeps.h"
#include "iv/RecordingLoad.h"
#include "iv/ui/CutLineView.h"
#include "iv/ui/IvChart.h"
#include "iv/ui/ProbeOverlay.h"
#include "iv/ui/ProbeTablePanel.h"
#include "iv/ui/VAH_tool.h"
#include "platform/BusyProgress.h"
#include "platform/Chart.h"
#include "platform/Commands.h"
#include "platform/StatusBar.h"
#include "text/CsvText.h"
#include "text/NumberText.h"
#include "text/Version.h"

namespace varnel {

namespace {

// Pen width that NLogFitClick gives every log-fit line it appends to the I-V chart.
constexpr int kLogFitPenWidth = 2;

// Builds the text the derivative-window input box starts with. A window of 501 samples gives
// "501", a window in volts gives the number followed by " В", and Auto breaks out of the switch to
// the closing "авто", which any other kind value reaches too.
std::string WindowInputText(const DeriveWindow& w) {
  switch (w.kind) {
    case DeriveWindow::Kind::Samples:
      return FormatInteger(static_cast<long long>(w.value));
    case DeriveWindow::Kind::Volts:
      return FormatGeneral(w.value, 6, 0) + " В";
    case DeriveWindow::Kind::Auto:
      break;
  }
  return "авто";
}

}  // namespace

// Must run after N5 and ChartVAH exist, because the commands go into N5 and the overlay draws on
// ChartVAH. cmd wraps a member handler into a callable bound to this window. Both docks start
// hidden, and NProbeClick shows them.
void TFrmVAH::BuildProbeParts() {
  auto cmd = [this](void (TFrmVAH::*handler)()) { return [this, handler] { (this->*handler)(); }; };
  N22 = N5->addSeparator();
  NProbe = AddCommand(N5, "Анализ зонда", cmd(&TFrmVAH::NProbeClick));
  NLogFit = AddCommand(N5, "Логарифмический МНК", cmd(&TFrmVAH::NLogFitClick));
  NProbeSettings = AddCommand(N5, "Параметры зонда...", cmd(&TFrmVAH::NProbeSettingsClick));
  NDeriveWindow = AddCommand(N5, "Окно производной...", cmd(&TFrmVAH::NDeriveWindowClick));
  NAllSweeps = AddCommand(N5, "Усреднять все подъёмы записи", cmd(&TFrmVAH::NAllSweepsClick));
  NAllSweeps->setCheckable(true);

  ProbeTable = new ProbeTablePanel(Dialogs.SaveDataDialog, this);
  // Evaluated each time the panel asks, so it reflects the settings and rows at that moment.
  // Averaged is true when any row averaged more than one sweep; for example, rows with 1 and 3
  // sweeps give true.
  ProbeTable->Provenance = [this] {
    ProbeProvenance p;
    p.Version = ProgramVersion();
    p.Date = ProvenanceNow();
    p.Settings = Probe.Settings;
    for (const ProbeTableRow& r : ProbeTable->Rows()) p.Averaged = p.Averaged || r.Sweeps > 1;
    return p;
  };
  DockProbe = new QDockWidget("Анализ зонда", this);
  DockProbe->setObjectName("DockProbe");
  DockProbe->setWidget(ProbeTable);
  addDockWidget(Qt::BottomDockWidgetArea, DockProbe);
  DockProbe->hide();

  ChartEEDF = new Chart(this);
  ChartEEDF->SetTitle("ФРЭЭ (Дрювестейн)");
  ChartEEDF->SetBottomAxisTitle("ε, эВ");
  ChartEEDF->SetLeftAxisTitle("f(ε)/n, 1/эВ");
  ChartEEDF->SetView3D(false);
  ChartEEDF->SetLegendPosition(LegendPosition::Top);
  ChartEEDF->SetLegendFitsTitles(true);
  ChartEEDF->setMinimumWidth(320);
  DockEEDF = new QDockWidget("ФРЭЭ", this);
  DockEEDF->setObjectName("DockEEDF");
  DockEEDF->setWidget(ChartEEDF);
  addDockWidget(Qt::RightDockWidgetArea, DockEEDF);
  DockEEDF->hide();

  probeOverlay_ = std::make_unique<ProbeOverlay>(*ChartVAH);
}

// A null settings object keeps the current Probe options and turns StoreProbeOptions into a no-op.
// The check mark is synced in either case.
void TFrmVAH::RememberProbeOptions(QSettings* settings) {
  probeSettings_ = settings;
  if (settings) LoadProbeOptions(*settings, Probe);
  NAllSweeps->setChecked(Probe.AllSweeps);
}

void TFrmVAH::StoreProbeOptions() {
  if (probeSettings_) SaveProbeOptions(*probeSettings_, Probe);
}

// The options are written back only when the dialog reports a change; the status line reports
// either outcome.
void TFrmVAH::NProbeSettingsClick() {
  const bool changed = EditProbeOptions(Probe, this);
  if (changed) StoreProbeOptions();
  ShowStatus(changed ? "Параметры зонда изменены" : "Параметры зонда не изменены");
}

// The input box edits text in place, starting from the current window. Cancelling changes nothing.
// Text that does not parse leaves the window as it was and shows the warning below.
void TFrmVAH::NDeriveWindowClick() {
  std::string text = WindowInputText(Probe.Settings.Window);
  if (!Prompts::Current().InputBox(
          "Окно производной",
          "Точек (например 501), вольт (например 0,8 В) или «авто» (501 точка для производных, для анализа "
          "зонда — по Te):",
          text))
    return;
  const std::optional<DeriveWindow> w = ParseDeriveWindow(text);
  if (!w) {
    Prompts::Current().Message("Окно производной не изменено: нужно число точек не меньше 5, ширина в вольтах "
                               "(например 0,8 В) или «авто»",
                               MessageIcon::Warning);
    return;
  }
  Probe.Settings.Window = *w;
  StoreProbeOptions();
  StatusVAH->SetPanelText(0, "Окно производной: " + DeriveWindowText(*w));
}

// Only flips the stored option and the check mark; curves already on the chart are not touched
// here.
void TFrmVAH::NAllSweepsClick() {
  Probe.AllSweeps = !Probe.AllSweeps;
  NAllSweeps->setChecked(Probe.AllSweeps);
  StoreProbeOptions();
  ShowStatus(Probe.AllSweeps ? "Подъёмы записей усредняются" : "Берётся первый подъём записи");
}

// The BusyProgress lives inside the try block, so the cursor is restored before any warning
// appears. Only EProbeError is caught, and other errors reach the caller. On failure nothing is
// added, and neither sweepsOf_ nor status changes. On success the sweep count is filed under the
// title so NProbeClick can show it; for example, status reads "name: усреднено подъёмов — 4, точек
// — 1200".
bool TFrmVAH::AddAveragedSweeps(const std::string& path, IvRecordingKind kind, const std::string& title,
                                std::string& status) {
  ProbeRecording rec;
  try {
    BusyProgress busy(StatusVAH, "Усреднение подъёмов " + std::filesystem::path(path).filename().string());
    CheckFileSize(path);
    rec = ReadProbeRecording(path, kind == IvRecordingKind::Csv ? ProbeFileKind::RawCsv : ProbeFileKind::RawDat,
                             SweepChoice::Averaged, DecimalSeparator(), LocaleDecimalSeparator());
  } catch (const EProbeError& e) {
    Prompts::Current().Message(title + ": " + e.what() + ". Добавлен первый подъём, как без усреднения",
                               MessageIcon::Warning);
    return false;
  }
  AddSeries(rec.v, rec.i, title);
  sweepsOf_[title] = rec.sweeps;
  status = title + ": усреднено подъёмов — " + FormatInteger(static_cast<long long>(rec.sweeps)) + ", точек — " +
           FormatInteger(static_cast<long long>(rec.v.size()));
  return true;
}

// Analyses every curve except fit lines, each on its own. A curve that throws gets its error text
// in its row and is counted as failed, and the remaining curves still run. The settings are a
// copy, so the cut-line region applies to this run only and is never stored.
void TFrmVAH::NProbeClick() {
  const std::vector<int> curves = CurveIndicesWithoutFitLines(*ChartVAH);
  if (curves.empty()) return;
  BusyProgress busy(StatusVAH, "Анализ зонда");
  ProbeSettings s = Probe.Settings;
  // Shown cut lines give the exponential region.
  if (const auto cut = cutView_->ShownRange()) {
    s.RegionFrom = cut->first;
    s.RegionTo = cut->second;
  }
  std::vector<ProbeTableRow> rows;
  std::vector<ProbeDrawing> drawings;
  std::size_t failed = 0;
  for (std::size_t k = 0; k < curves.size(); ++k) {
    busy.Step(k, curves.size());
    const ChartSeries& series = ChartVAH->Series(curves[k]);
    ProbeTableRow row;
    row.Title = series.Title();
    // A title missing from sweepsOf_ keeps the row's default sweep count.
    if (const auto it = sweepsOf_.find(row.Title); it != sweepsOf_.end()) row.Sweeps = it->second;
    try {
      row.Result = AnalyseProbe(series.Xs(), series.Ys(), s);
      // The signature and colour tie each result's drawing to its curve, for both the overlay and
      // the EEDF chart.
      drawings.push_back({SeriesSignature::Of(series), series.Color(), *row.Result});
    } catch (const std::exception& e) {
      row.Error = e.what();
      ++failed;
    }
    rows.push_back(std::move(row));
  }
  ProbeTable->SetRows(std::move(rows));
  // The EEDF chart is rebuilt from scratch each run. Results without EEDF energies add no series,
  // and the EEDF dock is shown only if at least one series was added.
  ChartEEDF->RemoveAllSeries();
  for (const ProbeDrawing& d : drawings) {
    const ProbeResult& r = d.result;
    if (r.EedfEnergy.empty()) continue;
    std::string title = d.series.title;
    if (r.TeEedf) title += ": Te= " + FormatGeneral(*r.TeEedf, 4, 0) + " эВ";
    ChartSeries& e = ChartEEDF->AddSeries(SeriesKind::FastLine, title);
    e.SetColor(d.color);
    e.SetPenWidth(2);
    e.AddPoints(r.EedfEnergy, r.EedfNorm);
  }
  ChartEEDF->ResetZoom();
  ChartEEDF->Repaint();
  probeOverlay_->SetDrawings(std::move(drawings));
  DockProbe->show();
  if (ChartEEDF->SeriesCount() > 0) DockEEDF->show();
  // Only the drawing over the curves changes (docks that appear resize the chart, and that
  // draws it whole).
  ChartVAH->RepaintOverlay();
  // For example, 3 curves with 1 failure give "Анализ зонда: кривых — 3, без результата — 1"; the
  // failure part is left out when nothing failed.
  StatusVAH->SetPanelText(0, "Анализ зонда: кривых — " + FormatInteger(static_cast<long long>(curves.size())) +
                                 (failed ? ", без результата — " + FormatInteger(static_cast<long long>(failed)) : ""));
}

// Each colour is pushed only after its line succeeds, so lines[i] and colours[i] always belong to
// the same curve. The old log-fit lines are deleted only after every new line has been computed.
// The tag lets the next run find and replace them. Errors are collected and shown once, after the
// status line.
void TFrmVAH::NLogFitClick() {
  const std::vector<int> curves = CurveIndicesWithoutFitLines(*ChartVAH);
  if (curves.empty()) return;
  BusyProgress busy(StatusVAH, "Логарифмический МНК");
  const std::optional<std::pair<double, double>> cut = cutView_->ShownRange();
  std::vector<XYSeries> lines;
  std::vector<QColor> colours;
  std::string problems;
  for (std::size_t k = 0; k < curves.size(); ++k) {
    busy.Step(k, curves.size());
    const ChartSeries& series = ChartVAH->Series(curves[k]);
    try {
      // Without the cut lines, the region the probe analysis chooses.
      lines.push_back(LogFitLine(series.Xs(), series.Ys(), cut, Probe.Settings.Window));
      colours.push_back(series.Color());
    } catch (const std::exception& e) {
      problems += "\n" + series.Title() + ": " + e.what();
    }
  }
  DeleteFitSeries(*ChartVAH, kIvLogFitLineTag);
  for (std::size_t i = 0; i < lines.size(); ++i)
    AppendSeries(*ChartVAH, std::move(lines[i]), kIvLogFitLineTag, colours[i]).SetPenWidth(kLogFitPenWidth);
  ChartVAH->Repaint();
  Processed = true;
  ShowStatus("Логарифмический МНК: прямых — " + FormatInteger(static_cast<long long>(lines.size())));
  if (!problems.empty())
    Prompts::Current().Message("Логарифмический МНК не выполнен:" + problems, MessageIcon::Warning);
}

}  // namespace varnel
