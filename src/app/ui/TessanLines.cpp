// The main window's options for real spectra: the dark spectrum, the automatic baseline and
// its width, the baseline on the chart, the peak vertex, the flags of the labels, the status
// of it all, and "Lines.csv".
#include <QAction>
#include <QMenu>
#include <QPainter>
#include <algorithm>
#include <filesystem>
#include <unordered_map>

#include "app/LineTableFile.h"
#include "app/ui/LineTable.h"
#include "app/ui/Tessan.h"
#include "curves/LinesFile.h"
#include "curves/ui/CalcCurve.h"
#include "curves/ui/Settings.h"
#include "platform/Chart.h"
#include "platform/Commands.h"
#include "platform/StatusBar.h"
#include "text/NumberText.h"
#include "text/TextFile.h"

namespace varnel {

namespace {
constexpr const char* kNotSavedText = "Сохранение не произведено!";
// Followed by the reason the dark spectrum was rejected: either the text set for an empty file or
// the message of the exception thrown while reading.
constexpr const char* kDarkNotRead = "Темновой спектр не прочитан: ";
}  // namespace

// Adds the line commands to the Файл and Опции menus, using the existing actions N13 and N16 as
// anchors, so those must already be in the menus. The action pointers kept here are what the click
// handlers later re-check.
void TFrmMAIN::BuildLineMenus(QMenu* file, QMenu* opts) {
  // Turns a member handler into a callable with no arguments for AddCommand, capturing `this` and
  // the member pointer by value so it stays valid after this method returns.
  auto cmd = [this](void (TFrmMAIN::*handler)()) { return [this, handler] { (this->*handler)(); }; };
  // An action added at the end of `menu`, then put before `before`.
  auto place = [](QMenu* menu, QAction* a, QAction* before) {
    // AddCommand has appended the action at the end, so it is taken out first and put back before
    // `before`, leaving it in the menu once.
    menu->removeAction(a);
    menu->insertAction(before, a);
    return a;
  };
  // Файл: after the peak files.
  NLinesCsv = place(file, AddCommand(file, "Сохранить линии (Lines.csv)", cmd(&TFrmMAIN::NLinesCsvClick)), N13);
  // Опции: after the tolerance, a submenu of the baseline and the vertex.
  NBaseline = new QMenu("Базовая линия", opts);
  opts->insertMenu(N16, NBaseline);
  NDark = AddCommand(NBaseline, "Вычитать темновой спектр...", cmd(&TFrmMAIN::NDarkClick));
  NDark->setCheckable(true);
  NAutoBaseline = AddCommand(NBaseline, "Автоматическая базовая линия", cmd(&TFrmMAIN::NAutoBaselineClick));
  NAutoBaseline->setCheckable(true);
  NBaselineWidth = AddCommand(NBaseline, "Ширина базовой линии...", cmd(&TFrmMAIN::NBaselineWidthClick));
  NShowBaseline = AddCommand(NBaseline, "Показывать базовую линию", cmd(&TFrmMAIN::NShowBaselineClick));
  NShowBaseline->setCheckable(true);
  NRefinePeaks = place(opts, AddCommand(opts, "Вершина пика по трём точкам", cmd(&TFrmMAIN::NRefinePeaksClick)), N16);
  NRefinePeaks->setCheckable(true);
}

// ---- options ----

void TFrmMAIN::NDarkClick() {
  LineAnalysisOptions& o = ws.LineOptions;
  // The command works as a toggle: with a dark spectrum held, it clears it; without one, it asks
  // for a file.
  if (o.HasDark()) {
    o.DarkX.clear();
    o.DarkY.clear();
    ws.DarkFile.clear();
  } else {
    // A copy, so the title and filter set here leave the shared open dialog unchanged.
    FileDialogState dlg = OpenFileDialog;
    dlg.title = "Выберите темновой спектр";
    dlg.filter = "Текстовые файлы (*.txt)|*.txt";
    dlg.filterIndex = 1;
    if (Prompts::Current().OpenFile(dlg)) {
      std::string fault;
      try {
        if (!ReadDarkSpectrum(dlg.fileName, o)) fault = "в файле нет ни одной точки";
      } catch (const std::exception& e) {
        fault = e.what();
      }
      if (!fault.empty()) {
        Prompts::Current().Message(kDarkNotRead + fault, MessageIcon::Warning);
        // On a failed read, the method returns before LineOptionsChanged, so nothing is
        // recomputed; the check mark Qt just set is removed.
        NDark->setChecked(false);
        return;
      }
      ws.DarkFile = dlg.fileName;
    }
  }
  // Also runs when the file dialog is cancelled, undoing Qt's automatic toggle so the mark matches
  // whether a dark spectrum is held.
  NDark->setChecked(o.HasDark());
  LineOptionsChanged();
}

void TFrmMAIN::NAutoBaselineClick() {
  ws.LineOptions.AutoBaseline = !ws.LineOptions.AutoBaseline;
  NAutoBaseline->setChecked(ws.LineOptions.AutoBaseline);
  LineOptionsChanged();
}

void TFrmMAIN::NBaselineWidthClick() {
  // The current width is offered as the default text of the input box.
  std::string text = FormatGeneral(ws.LineOptions.BaselineWidthNm, 15, 0);
  if (!Prompts::Current().InputBox("Ширина базовой линии",
                                   "Самая широкая деталь спектра, которая ещё считается линией, нм", text))
    return;
  double v = 0;
  // `!(v > 0)` rejects zero and negative numbers, and also NaN, because any comparison with NaN is
  // false.
  if (!TryParseNumber(text, v) || !(v > 0)) {
    Prompts::Current().Message("Ширина должна быть числом больше нуля", MessageIcon::Warning);
    return;
  }
  ws.LineOptions.BaselineWidthNm = v;
  LineOptionsChanged();
}

void TFrmMAIN::NShowBaselineClick() {
  // Only the drawing depends on this flag, so the overlay is repainted without searching the peaks
  // again, unlike the other options.
  showBaseline_ = !showBaseline_;
  NShowBaseline->setChecked(showBaseline_);
  ChartOut->RepaintOverlay();
}

void TFrmMAIN::NRefinePeaksClick() {
  ws.LineOptions.RefinePeaks = !ws.LineOptions.RefinePeaks;
  NRefinePeaks->setChecked(ws.LineOptions.RefinePeaks);
  LineOptionsChanged();
}

void TFrmMAIN::LineOptionsChanged() {
  // Drops the baselines cached by DrawBaselines so that they are rebuilt with the new options.
  shownBaselines_.clear();
  ShowLineStatus();
  if (ws.PeakIndexList.empty())
    ChartOut->RepaintOverlay();
  else
    N14Click();  // draws the labels and the overlay
}

// ---- what the peaks show ----

const std::vector<LineResult>* TFrmMAIN::LinesOfSeries(int tag) const {
  const auto it = seriesLines_.find(tag);
  // seriesLines_ is keyed by series tag; a series without line results gives nullptr.
  return it == seriesLines_.end() ? nullptr : &it->second.lines;
}

const LineResult* TFrmMAIN::LineOfSeries(int tag, int line) const {
  if (const std::vector<LineResult>* lines = LinesOfSeries(tag))
    for (const LineResult& r : *lines)
      if (r.Line == line) return &r;
  return nullptr;
}

void TFrmMAIN::ForEachLineAt(int tag, int valueIndex, const std::function<void(int)>& f) const {
  // rec.Indices and rec.Lines are parallel: the j-th index is the value index of the peak of line
  // rec.Lines[j]. f runs once for each line whose peak sits at valueIndex, which may be several
  // lines or none.
  ws.PeakIndexList.ForEachOfTag(tag, [&](const PeakIndexRec& rec) {
    for (size_t j = 0; j < rec.Indices.size(); ++j)
      if (rec.Indices[j] == valueIndex) f(rec.Lines[j]);
  });
}

PeakVertex TFrmMAIN::PeakAt(const ChartSeries& series, int k) const {
  const auto it = seriesLines_.find(series.Tag());
  // The searched values are used only when they have one value per point. Otherwise the series'
  // own Y values are used.
  const bool searchedKept = it != seriesLines_.end() && it->second.searched.size() == static_cast<size_t>(series.Count());
  const std::span<const double> y = searchedKept ? std::span<const double>(it->second.searched) : series.Ys();
  // Refinement applies only to series that have line results; otherwise the vertex is the sample
  // point itself.
  if (ws.LineOptions.RefinePeaks && it != seriesLines_.end()) return GaussianPeakVertex(series.Xs(), y, k);
  return {series.X(k), y[static_cast<size_t>(k)]};
}

CurvePeaks TFrmMAIN::SeriesPeaks(const ChartSeries& s, const PeakIndexRec& rec) const {
  CurvePeaks cp;
  cp.points.reserve(rec.Indices.size());
  for (size_t j = 0; j < rec.Indices.size(); ++j) {
    const PeakVertex v = PeakAt(s, rec.Indices[j]);
    cp.points.push_back({v.x, v.y, rec.Lines[j]});
  }
  // Each peak carries its line's flags.
  for (PeakPos& p : cp.points)
    if (const LineResult* r = LineOfSeries(s.Tag(), p.line)) p.flags = r->Flags;
  return cp;
}

std::uint32_t TFrmMAIN::MarkFlags(const ChartSeries& series, int valueIndex) const {
  std::uint32_t flags = 0;
  ForEachLineAt(series.Tag(), valueIndex, [&](int line) {
    // The flags of every line at the point are OR-ed together; for example, lines with flags 1 and
    // 4 give 5.
    if (const LineResult* r = LineOfSeries(series.Tag(), line)) flags |= r->Flags;
  });
  return flags;
}

std::string TFrmMAIN::MarkToolTip(QPoint pos) const {
  std::string tip;
  for (int i = 0; i < ChartOut->SeriesCount(); ++i) {
    const ChartSeries& s = ChartOut->Series(i);
    const int p = ChartOut->MarkAt(i, pos);
    // A negative MarkAt result means series i has no mark under pos.
    if (p < 0) continue;
    ForEachLineAt(s.Tag(), p, [&](int line) {
      // Only flagged lines produce a tip. Each one found overwrites the previous tip, so the last
      // flagged line of the last series wins.
      if (const LineResult* r = LineOfSeries(s.Tag(), line); r && r->Flags != 0)
        tip = s.Title() + ", линия " + FormatInteger(r->Line) + ": " + LineFlagsText(r->Flags);
    });
  }
  return tip;
}

std::string TFrmMAIN::LineStatusText() const {
  std::vector<std::string> parts;
  const LineAnalysisOptions& o = ws.LineOptions;
  if (o.Subtracts())
    parts.push_back("Базовая линия: " +
                    BaselineStateText(o, std::filesystem::path(ws.DarkFile).filename().string()));
  if (o.RefinePeaks) parts.push_back("вершина пика по трём точкам");
  // The advice for the first spectrum it concerns; a range that does not parse has none.
  try {
    // ParseActiveLines can throw on a range that does not parse. The catch below then drops only
    // the advice and keeps the parts already collected.
    const ActiveLines lines =
        ParseActiveLines(ValueListSpectr->Values(), ws.RangeFirst, ws.RangeLast, DecimalSeparator());
    for (int i = 0; i < ChartOut->SeriesCount(); ++i) {
      const ChartSeries& s = ChartOut->Series(i);
      const std::string advice = ToleranceAdvice(s.Xs(), lines.lambdas, lines.lines, ws.PeakTolerance);
      if (!advice.empty()) {
        parts.push_back("Внимание: " + advice);
        break;
      }
    }
  } catch (const std::exception&) {
  }
  std::string text;
  // The parts are joined with "; ", for example "A; B"; with no parts the text is empty.
  for (const std::string& p : parts) text += (text.empty() ? "" : "; ") + p;
  return text;
}

void TFrmMAIN::ShowLineStatus() {
  StatusMain->SetPanelText(3, LineStatusText());
}

void TFrmMAIN::DrawBaselines(QPainter& p) {
  if (!showBaseline_) return;
  const QRect r = ChartOut->PlotRect();
  // Clipping keeps baselines that stray outside the plot from being drawn over the axes.
  p.setClipRect(r);
  for (int i = 0; i < ChartOut->SeriesCount(); ++i) {
    const ChartSeries& s = ChartOut->Series(i);
    if (!s.Visible() || s.Count() < 2) continue;
    // The level taken off (the series less what the search ran on), or (with nothing taken
    // off) the baseline the flags measure from, made once.
    const auto it = seriesLines_.find(s.Tag());
    const std::vector<double>* searched =
        it != seriesLines_.end() && it->second.searched.size() == static_cast<size_t>(s.Count()) ? &it->second.searched
                                                                                               : nullptr;
    const std::vector<double>* shown = nullptr;
    if (!searched) {
      // try_emplace adds an empty entry only for a new tag, and the baseline is computed only
      // then. The cached value lasts until LineOptionsChanged clears the cache.
      auto [cached, made] = shownBaselines_.try_emplace(s.Tag());
      if (made) cached->second = BaselineUnder(s.Xs(), s.Ys(), ws.LineOptions);
      shown = &cached->second;
    }
    auto base = [&](int k) {
      const auto i = static_cast<size_t>(k);
      // With searched data, the baseline is what was taken off: the series value minus the value
      // the search ran on.
      return searched ? s.Y(k) - (*searched)[i] : (*shown)[i];
    };
    // One vertex per pixel column is all a smooth baseline needs.
    const int columns = std::max(2, r.width());
    // For example, 4000 points in an 800-pixel plot give a step of 5, about 800 vertices. A plot
    // of zero width still counts as 2 columns.
    const int step = std::max(1, s.Count() / columns);
    QPolygonF line;
    for (int k = 0; k < s.Count(); k += step)
      line << QPointF(ChartOut->XValueToPixel(s.X(k)), ChartOut->YValueToPixel(base(k)));
    // The last point is always added, so the line reaches the end even when the step skips it.
    line << QPointF(ChartOut->XValueToPixel(s.X(s.Count() - 1)), ChartOut->YValueToPixel(base(s.Count() - 1)));
    p.setPen(QPen(s.Color(), 1, Qt::DashLine));
    p.drawPolyline(line);
  }
}

// ---- Lines.csv ----

void TFrmMAIN::NLinesCsvClick() {
  // The file needs both the found peaks and the line results.
  if (ws.CurvePeaksList.empty() || seriesLines_.empty()) {
    Prompts::Current().Message(kNoPeakData, MessageIcon::Information);
    return;
  }
  // The data dialog's folder, with a title and file type of its own.
  FileDialogState dlg = Dialogs.SaveDataDialog;
  dlg.title = "Сохранить линии как";
  dlg.filter = "CSV (*.csv)|*.csv";
  dlg.defaultExt = "*.csv";
  dlg.filterIndex = 1;
  dlg.fileName = "Lines.csv";
  const bool chosen = Prompts::Current().SaveFile(dlg);
  Dialogs.SaveDataDialog.folder = dlg.folder;
  if (!chosen) {
    Prompts::Current().Message(kNotSavedText, MessageIcon::Information);
    return;
  }
  // The spectra of the peaks list, in its order, with their lines and what the group fits
  // of the curves window (its ranges and exclusions, the first ones while it is not made)
  // use of them.
  const TFrmCurves* curves = FrmCurves.Made();
  // Made() gives null while the curves window has not been created; the default ranges and
  // exclusions are used then.
  const GroupRanges groups = curves ? curves->Ranges : GroupRanges{};
  const FitExclusionOptions exclusions = curves ? curves->Exclusions : FitExclusionOptions{};
  // Static, so the reference below stays valid when the settings window has not been created.
  static const TCoeffTable kNoTable{};
  const TCoeffTable& table = FrmSettings.Made() ? FrmSettings.Made()->Table : kNoTable;
  const FitProvenance prov = WorkspaceFitProvenance(ws, groups, exclusions, ValueListSpectr->Values(), &table);
  std::unordered_map<int, int> seriesOfTag;  // chart index of each tag
  // emplace keeps the first chart index if two series share a tag.
  for (int i = 0; i < ChartOut->SeriesCount(); ++i) seriesOfTag.emplace(ChartOut->Series(i).Tag(), i);
  std::vector<LinesFileSpectrum> spectra;
  for (const PeakIndexRec& rec : ws.PeakIndexList) {
    const auto it = seriesOfTag.find(rec.SeriesTag);
    if (it == seriesOfTag.end()) continue;
    const ChartSeries& s = ChartOut->Series(it->second);
    if (const std::vector<LineResult>* lines = LinesOfSeries(s.Tag())) {
      LinesFileSpectrum f{s.Title(), *lines, {}, {}};
      // The fit is given the peaks as PeakAt returns them, so the vertex refinement option changes
      // the fitted lines too.
      const GroupLines used = FittedGroupLines(SeriesPeaks(s, rec), ws.RangeFirst, ws.FirstK, table, groups,
                                               exclusions, ws.LineOptions.Subtracts());
      f.FittedCold = used.Cold;
      f.FittedHot = used.Hot;
      spectra.push_back(std::move(f));
    }
  }
  // The whole CSV text is built from the provenance and the spectra before anything is written.
  WriteFileAtomic(dlg.fileName, LinesCsv(prov, spectra));
}

}  // namespace varnel
