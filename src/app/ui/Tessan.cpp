#include "app/ui/Tessan.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <malloc.h>

#include "app/ui/LineTable.h"
#include "app/LineTableFile.h"
#include "app/PeakSearch.h"
#include "app/ui/RangeDrag.h"
#include "app/ui/SpectrumColors.h"
#include "app/ui/StatsSplitter.h"
#include "app/StatsTable.h"
#include "container/SpectrsReader.h"
#include "curves/ui/CalcCurve.h"
#include "iv/ui/VAH_tool.h"
#include "platform/Chart.h"
#include "platform/ChartTracer.h"
#include "platform/Commands.h"
#include "platform/ErrorGuard.h"
#include "platform/FileDrop.h"
#include "platform/StatusBar.h"
#include "platform/StringGrid.h"
#include "text/Errors.h"
#include "text/NumberText.h"
#include "text/ScopeExit.h"
#include "text/TextFile.h"

namespace varnel {

const char* const kMainCaption = "Установка \"Тарвен\". Обработчик спектров";
const char* const kLineTableFile = "TableValues.txt";
const char* const kInputCancelled = "Ввод отменен";

namespace {
constexpr const char* kNoFileChosen = "Файл не выбран!";
constexpr const char* kSpectraLoaded = "Спектров загружено: ";
constexpr const char* kTolerance = "Погрешность: ";
constexpr int kDesignFontPixels = 13;
constexpr int kComboExtraPixels = 3;  // 16 pixels, 12 points, at the design font
// The smallest chart and window that still show their texts apart.
constexpr int kChartMinHeight = 180;
constexpr int kStatusBarHeight = 21;
constexpr int kMinWidth = 480, kMinHeight = 360;
constexpr const char* kCloseWithoutSaving = "Таблица линий не сохранена. Закрыть программу без сохранения?";
}  // namespace

TFrmMAIN::TFrmMAIN(SaveDialogs& dialogs, QWidget* parent) : QMainWindow(parent), Dialogs(dialogs) {
  setWindowTitle(QString::fromUtf8(kMainCaption));
  // The design's 13 pixels, or the desktop's font when it is larger.
  QFont f = font();
  f.setPixelSize(std::max(kDesignFontPixels, QFontInfo(QApplication::font()).pixelSize()));
  setFont(f);
  BuildLayout();
  BuildMenus();
  // Files dropped on the chart are added as "Добавить" adds them.
  new FileDrop(ChartOut,
               [this](const std::vector<std::string>& paths) { ErrorGuard([&] { AddFiles(paths); }); });
  resize(959, 752 + menuBar()->sizeHint().height());
  setMinimumSize(kMinWidth, kMinHeight);

  OpenFileDialog.title = "Выберите файл спектра";
  OpenFileDialog.filter = "Текстовые файлы (*.txt)|*.txt|Файлы спектра (*.spectrs)|*.spectrs";
  OpenFileDialog.defaultExt = "*.txt";
  // A campaign is chosen at once: every file selected loads, in the order the dialog lists them.
  OpenFileDialog.multiple = true;
  OpenFileDialog.onTypeChange = [this](int i) { ErrorGuard([&] { OpenFileDialogTypeChange(i); }); };
}

TFrmMAIN::~TFrmMAIN() = default;

void TFrmMAIN::BuildLayout() {
  auto* upper = new QWidget(this);
  auto* upperLayout = new QHBoxLayout(upper);
  upperLayout->setContentsMargins(0, 0, 0, 0);
  upperLayout->setSpacing(2);
  // The table takes its width from its font (139 pixels at the design font).
  ValueListSpectr = new TValueListEditor(upper);
  upperLayout->addWidget(ValueListSpectr);
  Panel1 = new QWidget(upper);
  auto* p1 = new QVBoxLayout(Panel1);
  p1->setContentsMargins(0, 0, 0, 0);
  ChartOut = new Chart(Panel1);
  ChartOut->SetTitle("Спектры");
  ChartOut->SetBottomAxisTitle("Дл.волны, нм");
  ChartOut->SetLeftAxisTitle("I", "Perpetua Titling MT");
  ChartOut->SetLegendPosition(LegendPosition::Top);
  p1->addWidget(ChartOut);
  upperLayout->addWidget(Panel1, 1);

  Panel2 = new QWidget(this);
  auto* p2 = new QVBoxLayout(Panel2);
  p2->setContentsMargins(0, 0, 0, 0);
  SGStats = new StringGrid(Panel2);
  SGStats->SetDefaultColWidth(75);
  SGStats->SetRowCount(2);
  SGStats->SetColCount(5);
  SGStats->SetFixedRows(1);
  SGStats->setSelectionBehavior(QAbstractItemView::SelectRows);
  SGStats->setSelectionMode(QAbstractItemView::SingleSelection);
  SGStats->setContextMenuPolicy(Qt::CustomContextMenu);
  SGStats->setMouseTracking(true);
  p2->addWidget(SGStats);

  // The chart gets the space first; the statistics panel gives way down to its minimum
  // (the header, one line row and the input row; set with the rows' height at creation).
  Separator = new StatsSplitter(this);
  Separator->setHandleWidth(4);
  Separator->setChildrenCollapsible(false);
  Separator->addWidget(upper);
  Separator->addWidget(Panel2);
  Separator->setStretchFactor(0, 1);
  Separator->setStretchFactor(1, 0);
  upper->setMinimumHeight(kChartMinHeight);
  Separator->setSizes({560, StatsSplitter::kStatsStart});
  setCentralWidget(Separator);

  // The design's 21 pixels, or more for a larger font; fixed, so that the window's layout is
  // the same before and after it is first shown (the remembered splitter sizes fit exactly).
  // Panel 3 shows the baseline, the peak vertex and the advice on the tolerance.
  StatusMain = new PanelStatusBar({150, 200, 50, 200}, this);
  StatusMain->setFixedHeight(std::max(kStatusBarHeight, StatusMain->fontMetrics().height() + 6));
  setStatusBar(StatusMain);
  ShowSpectraCount();

  ValueListSpectr->RangeRows = [this] { return std::pair<int, int>(ws.RangeFirst, ws.RangeLast); };
  ValueListSpectr->OnKeyPress = [this](QChar c) {
    bool accept = false;
    ErrorGuard([&] { accept = ValueListSpectrKeyPress(c); });
    return accept;
  };
  ValueListSpectr->OnValidate = [this] { ErrorGuard([&] { ValueListSpectrValidate(); }); };
  ConnectGuarded(ValueListSpectr, &TValueListEditor::MouseDown, this,
                 [this](Qt::MouseButton b, QPoint p) { ValueListSpectrMouseDown(b, p); });
  ConnectGuarded(ValueListSpectr, &TValueListEditor::MouseMove, this,
                 [this](QPoint p) { ValueListSpectrMouseMove(p); });
  ConnectGuarded(ValueListSpectr, &TValueListEditor::MouseUp, this,
                 [this](Qt::MouseButton b, QPoint p) { ValueListSpectrMouseUp(b, p); });
  ConnectGuarded(ValueListSpectr, &TValueListEditor::MouseLeft, this, [this] { CMMouseLeave(); });

  ConnectGuarded(ChartOut, &Chart::ClickSeries, this,
                 [this](int s, int p, Qt::MouseButton b, Qt::KeyboardModifiers, QPoint) {
                   ChartOutClickSeries(s, p, b);
                 });
  ConnectGuarded(ChartOut, &Chart::MouseDown, this,
                 [this](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint p) { ChartOutMouseDown(b, p); });
  ConnectGuarded(ChartOut, &Chart::MouseMove, this,
                 [this](Qt::KeyboardModifiers, QPoint p) { ChartOutMouseMove(p); });
  ConnectGuarded(ChartOut, &Chart::MouseUp, this,
                 [this](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint p) { ChartOutMouseUp(b, p); });
  ConnectGuarded(ChartOut, &Chart::MouseLeave, this, [this] {
    tracer_->MouseLeave();
    ChartOutMouseLeave();
  });
  ConnectGuarded(ChartOut, &Chart::ClickLegend, this,
                 [this](int, Qt::MouseButton b) { ChartOutClickLegend(b); });
  ChartOut->AddOverlayPainter([this](QPainter& p) { DrawDragLine(p); });
  ChartOut->AddOverlayPainter([this](QPainter& p) { DrawBaselines(p); });
  tracer_ = std::make_unique<ChartTracer>(*ChartOut, [](int, double x, double y) { return TraceText(x, y); });
}

void TFrmMAIN::BuildMenus() {
  auto cmd = [this](void (TFrmMAIN::*handler)()) { return [this, handler] { (this->*handler)(); }; };
  QMenu* file = menuBar()->addMenu("Файл");
  N3 = AddCommand(file, "Открыть", cmd(&TFrmMAIN::N3Click));
  N11 = AddCommand(file, "Добавить", cmd(&TFrmMAIN::N11Click));
  N4 = AddCommand(file, "Сохранить пики", cmd(&TFrmMAIN::N4Click));
  Origin1 = AddCommand(file, "Экспорт пиков в Origin", cmd(&TFrmMAIN::Origin1Click));
  N13 = AddCommand(file, "Сохранить картинку", cmd(&TFrmMAIN::N13Click));
  file->addSeparator();
  N1 = AddCommand(file, "Выход", cmd(&TFrmMAIN::N1Click));

  QMenu* opts = menuBar()->addMenu("Опции");
  N8 = AddCommand(opts, "Калькулятор", cmd(&TFrmMAIN::N8Click));
  N23 = AddCommand(opts, "Плоский вид", cmd(&TFrmMAIN::N23Click));
  N23->setCheckable(true);
  N9 = AddCommand(opts, "Скрыть таблицу линий", cmd(&TFrmMAIN::N9Click));
  N10 = AddCommand(opts, "Скрыть легенду", cmd(&TFrmMAIN::N10Click));
  N18 = AddCommand(opts, "Скрыть статистику", cmd(&TFrmMAIN::N18Click));
  N21 = AddCommand(opts, "Трассировка значений", cmd(&TFrmMAIN::N21Click));
  N21->setCheckable(true);
  N12 = AddCommand(opts, "Очистить", cmd(&TFrmMAIN::N12Click));
  N24 = AddCommand(opts, "Сбросить всё", cmd(&TFrmMAIN::N24Click));
  N14 = AddCommand(opts, "Выделить максимумы", cmd(&TFrmMAIN::N14Click));
  N15 = AddCommand(opts, "Изменить погрешность пиков", cmd(&TFrmMAIN::N15Click));
  N16 = AddCommand(opts, "Рассчитать температурные кривые", cmd(&TFrmMAIN::N16Click));
  N17 = AddCommand(opts, "Настройки", cmd(&TFrmMAIN::N17Click));
  BuildLineMenus(file, opts);

  QMenu* modules = menuBar()->addMenu("Модули");
  N26 = AddCommand(modules, "Обработка ВАХ", cmd(&TFrmMAIN::N26Click));
  QMenu* about = menuBar()->addMenu("О программе");
  N7 = AddCommand(about, "Справка", cmd(&TFrmMAIN::N7Click));

  PopupMenuStats = new QMenu(this);
  N19 = AddCommand(PopupMenuStats, "Удалить выделение", cmd(&TFrmMAIN::N19Click));
  N22 = AddCommand(PopupMenuStats, "Сортировать", cmd(&TFrmMAIN::N22Click));
  Origin2 = AddCommand(PopupMenuStats, "Экспортировать в Origin", cmd(&TFrmMAIN::Origin2Click));
  N20 = AddCommand(PopupMenuStats, "Обновить", cmd(&TFrmMAIN::N20Click));
  connect(SGStats, &QWidget::customContextMenuRequested, this,
          [this](QPoint p) { PopupMenuStats->popup(SGStats->viewport()->mapToGlobal(p)); });
}

// ---- life cycle ----

void TFrmMAIN::FormCreate() {
  try {
    LoadLineTable();
  } catch (const std::exception& e) {
    // The rows read before the bad token stay; the rest of the creation runs.
    lineTableFile_.SetPartlyRead();
    ShowGeneralError(e);
  }
  ws.PeakTolerance = 0.075;
  ws.PeakIndexList.clear();
  ws.CurvePeaksList.clear();
  ws.NextSeriesTag = 0;
  ws.FirstK = 1.5f;
  ShowTolerance();
  ShowSpectraCount();
  SGStats->SetCell(0, 0, kStatsFirstHeader);
  ComboN = new QComboBox(Panel2);
  // Size 12 at the design font, larger with a larger desktop font.
  QFont cf = ComboN->font();
  cf.setPixelSize(font().pixelSize() + kComboExtraPixels);
  ComboN->setFont(cf);
  ComboN->setEditable(true);
  ComboN->hide();
  SGStats->verticalHeader()->setDefaultSectionSize(ComboN->sizeHint().height());
  // At least the header, one line row and the input row stay in view.
  Panel2->setMinimumHeight(3 * ComboN->sizeHint().height() + 2 * SGStats->frameWidth());
  ws.RangeFirst = 1;
  ws.RangeLast = ValueListSpectr->RowCountN();
  FillLineCombo();
  state.TraceOn = false;
  state.RangeDragging = false;
  state.RangeDragEnd = 2;
  state.RangeDragOrigin = -1;
  ws.StatColumnCount = 0;
  state.HintRow = 0;
  state.HintCol = 0;
  state.MarkMoving = false;
  state.MovingSeries = -1;
  state.MovingPoint = -1;
  ConnectStats();
}

bool TFrmMAIN::FormClose() {
  if (closed_) return true;
  try {
    SaveLineTable();
  } catch (const std::exception& e) {
    // Staying keeps the table and the spectra as they are, so the user can make room and close again.
    if (!Prompts::Current().Question(std::string(e.what()) + "\n\n" + kCloseWithoutSaving)) return false;
  }
  closed_ = true;
  ws.ClearPeakIndex();
  ws.ClearCurvePeaks();
  ChartOut->RemoveAllSeries();
  if (TFrmCurves* curves = FrmCurves.Made()) curves->ClearCurves();
  return true;
}

void TFrmMAIN::closeEvent(QCloseEvent* ev) {
  bool close = true;
  ErrorGuard([&] { close = FormClose(); });
  if (!close) {
    ev->ignore();
    return;
  }
  ev->accept();
  QApplication::quit();
}

// ---- status ----

void TFrmMAIN::ShowSpectraCount() {
  StatusMain->SetPanelText(1, kSpectraLoaded + FormatInteger(ChartOut->SeriesCount()));
  ShowLineStatus();
}

void TFrmMAIN::ShowTolerance() {
  StatusMain->SetPanelText(0, kTolerance + FormatGeneral(ws.PeakTolerance, 15, 0));
}

// ---- reset ----

void TFrmMAIN::N12Click() {
  seriesLines_.clear();
  shownBaselines_.clear();
  ChartOut->RemoveAllSeries();
  ChartOut->Repaint();
  ws.NextSeriesTag = 0;
  ws.StatColumnCount = 0;
  ws.ClearPeakIndex();
  ShowSpectraCount();
}

void TFrmMAIN::N24Click() {
  ws.ClearCurvePeaks();
  N12Click();
  ws.RangeFirst = 1;
  ws.RangeLast = ValueListSpectr->RowCountN();
  ValueListSpectr->viewport()->update();
  SGStats->SetRowCount(2);
  SGStats->SetColCount(5);
  SGStats->ClearCells();
  SGStats->SetCell(0, 0, kStatsFirstHeader);
}

// ---- loading ----

// The reader is chosen by the file type picked in the dialog, not by the file's name.
std::vector<SpectrumFileRef> TFrmMAIN::ChosenFiles(const FileDialogState& dlg) {
  const SpectrumFileKind kind = dlg.filterIndex == 1 ? SpectrumFileKind::Text : SpectrumFileKind::Container;
  std::vector<SpectrumFileRef> files;
  for (const std::string& path : dlg.fileNames) files.push_back({path, kind});
  if (files.empty()) files.push_back({dlg.fileName, kind});
  return files;
}

void TFrmMAIN::LoadSpectrumFile(const SpectrumFileRef& file) {
  if (file.kind == SpectrumFileKind::Text)
    LoadTextSpectrum(file.path);
  else
    LoadSpectrsFile(file.path);
}

void TFrmMAIN::N3Click() {
  if (!Prompts::Current().OpenFile(OpenFileDialog)) {
    Prompts::Current().Message(kNoFileChosen, MessageIcon::Information);
    return;
  }
  N24Click();
  ChartOut->RemoveAllSeries();
  const std::vector<SpectrumFileRef> files = ChosenFiles(OpenFileDialog);
  if (files.size() > 1) {
    // Several files load as "Добавить" loads them into the empty workspace: a bad one is
    // reported with its name and the others still load.
    AddSpectrumFiles(files);
    return;
  }
  // The counter shows the spectra on the chart also when the file fails.
  const ScopeExit count([this] { ShowSpectraCount(); });
  LoadSpectrumFile(files.front());
  RefreshStats();
}

void TFrmMAIN::N11Click() {
  if (!Prompts::Current().OpenFile(OpenFileDialog)) {
    Prompts::Current().Message(kNoFileChosen, MessageIcon::Information);
    return;
  }
  AddSpectrumFiles(ChosenFiles(OpenFileDialog));
}

void TFrmMAIN::SetupSpectrumSeries(ChartSeries& s, bool fromContainer) {
  s.SetMarksVisible(true);
  s.SetMarksFontSize(8);
  s.MarkText = [this](const ChartSeries& series, int i) { return OnGetMarkText(series, i); };
  // Only the peak points of the series' record can have a label.
  s.MarkPoints = [this](const ChartSeries& series) {
    std::vector<int> out;
    ws.PeakIndexList.ForEachOfTag(series.Tag(), [&](const PeakIndexRec& rec) {
      out.insert(out.end(), rec.Indices.begin(), rec.Indices.end());
    });
    return out;
  };
  s.MarkFlagged = [this](const ChartSeries& series, int i) { return MarkFlags(series, i) != 0; };
  s.SetTag(ws.NextSeriesTag++);
  s.SetColor(fromContainer ? ContainerSpectrumColor(s.Color(), s.Tag()) : SpectrumColor(s.Color(), s.Tag()));
}

void TFrmMAIN::LoadTextSpectrum(const std::string& fileName) {
  // A missing file adds nothing, silently; a FIFO, a device or a folder is reported.
  if (const std::string notRegular = NotRegularFileText(fileName); !notRegular.empty())
    throw EInOutError(notRegular);
  if (!FileExists(fileName)) return;
  // The whole file is read before the series exists, so a bad file adds nothing.
  std::vector<double> xs, ys;
  {
    TextFileReader reader(fileName);
    reader.ReadPairs(xs, ys);
  }
  ChartSeries& s = ChartOut->AddSeries(SeriesKind::Line, std::filesystem::path(fileName).filename().string());
  s.AddPoints(std::move(xs), std::move(ys));
  SetupSpectrumSeries(s, false);
  ChartOut->Repaint();
}

void TFrmMAIN::LoadSpectrsFile(const std::string& fileName) {
  // The chart is repainted also when reading fails; spectra made before the failure stay.
  // The small blocks of the reader's attribute records lie between the chart's arrays, so
  // the pages they held are handed back to the system explicitly once the reader is gone.
  const ScopeExit repaint([this] {
    ChartOut->Repaint();
    ::malloc_trim(0);
  });
  TSpectrsReader reader;
  reader.Read(fileName);
  // Every title is made before the first spectrum is added: a container whose attribute
  // texts cannot be made is refused whole, as a damaged one is.
  std::vector<std::string> titles;
  titles.reserve(static_cast<size_t>(reader.CurveCount()));
  for (int c = 0; c < reader.CurveCount(); ++c) {
    try {
      titles.push_back(reader.Curve(c).attribs.GetAttributesString(reader.Formats()));
    } catch (ErrorPlace& e) {
      e.SetFile(fileName);
      throw;
    }
  }
  // Each curve's floats are widened straight into the chart's arrays; the part of the file
  // already taken goes back to the system as the loading goes on.
  for (int c = 0; c < reader.CurveCount(); ++c) {
    const TCurveData& data = reader.Curve(c).data;
    const std::string& title = titles[static_cast<size_t>(c)];
    const size_t layers = data.YValues().size();
    for (size_t l = 0; l < layers; ++l) {
      ChartSeries& s = ChartOut->AddSeries(SeriesKind::Line, title);
      s.AddPoints(data.XValues().Widened(), data.YValues()[l].Widened());
      SetupSpectrumSeries(s, true);
    }
    reader.DropPoints(c);
  }
}

void TFrmMAIN::OpenFileDialogTypeChange(int filterIndex) {
  if (filterIndex != 1 && filterIndex != 2) throw EArgumentError("Assertion failure");
}

void TFrmMAIN::ChartOutClickSeries(int seriesIndex, int, Qt::MouseButton button) {
  if (button != Qt::RightButton) return;
  if (seriesIndex < 0 || seriesIndex >= ChartOut->SeriesCount()) return;
  ws.PeakIndexList.EraseFirstOfTag(ChartOut->Series(seriesIndex).Tag());
  seriesLines_.erase(ChartOut->Series(seriesIndex).Tag());
  shownBaselines_.erase(ChartOut->Series(seriesIndex).Tag());
  ChartOut->RemoveSeries(seriesIndex);
  ChartOut->Repaint();
  ShowSpectraCount();
}

// ---- peaks ----

std::string TFrmMAIN::OnGetMarkText(const ChartSeries& series, int valueIndex) const {
  bool peak = false;
  ForEachLineAt(series.Tag(), valueIndex, [&](int) { peak = true; });
  if (!peak) return {};
  return FormatGeneral(static_cast<double>(RoundToInteger(PeakValueAt(series, valueIndex))), 15, 0);
}

void TFrmMAIN::N14Click() {
  ws.ClearPeakIndex();
  const int n = ValueListSpectr->RowCountN();
  if (n < 1) return;
  const ActiveLines lines =
      ParseActiveLines(ValueListSpectr->Values(), ws.RangeFirst, ws.RangeLast, DecimalSeparator());
  seriesLines_.clear();
  const LineAnalysisOptions& o = ws.LineOptions;
  std::vector<NonFiniteLines> nonFinite;
  for (int i = 0; i < ChartOut->SeriesCount(); ++i) {
    const ChartSeries& s = ChartOut->Series(i);
    // The peaks of the plain search when the options are off, and every line's flags always.
    SeriesLines& kept = seriesLines_[s.Tag()];
    SpectrumLines found = AnalyseSpectrumLines(s.Xs(), s.Ys(), lines, ws.PeakTolerance, o, &kept.searched);
    PeakIndexRec rec = FoundPeakIndices(found);
    rec.SeriesTag = s.Tag();
    ws.PeakIndexList.push_back(std::move(rec));
    kept.lines = std::move(found.Lines);
    if (found.PassedOverNonFinite)
      if (const std::vector<int> bad = LinesWithNonFiniteSamples(s.Xs(), s.Ys(), lines.lambdas, ws.PeakTolerance);
          !bad.empty()) {
        nonFinite.push_back({s.Title(), {}});
        for (int j : bad) nonFinite.back().lines.push_back(lines.lines[static_cast<size_t>(j)]);
      }
  }
  ShowLineStatus();
  // The labels and the baselines changed, the data did not.
  ChartOut->RepaintMarks();
  BuildCurvePeaks();
  PruneStatRows();
  RefreshStats();
  if (!nonFinite.empty()) Prompts::Current().Message(NonFiniteSamplesMessage(nonFinite), MessageIcon::Warning);
}

void TFrmMAIN::BuildCurvePeaks() {
  ws.ClearCurvePeaks();
  // The series of each tag in chart order (one each, as tags are given out once), so that
  // every record finds its series without a scan of the chart.
  std::vector<std::pair<int, int>> byTag;  // (tag, chart index)
  byTag.reserve(static_cast<size_t>(ChartOut->SeriesCount()));
  for (int i = 0; i < ChartOut->SeriesCount(); ++i) byTag.emplace_back(ChartOut->Series(i).Tag(), i);
  std::sort(byTag.begin(), byTag.end());
  ws.CurvePeaksList.reserve(ws.PeakIndexList.size());
  for (const auto& rec : ws.PeakIndexList) {
    const auto first = std::lower_bound(byTag.begin(), byTag.end(), std::pair<int, int>(rec.SeriesTag, -1));
    for (auto it = first; it != byTag.end() && it->first == rec.SeriesTag; ++it) {
      const ChartSeries& s = ChartOut->Series(it->second);
      CurvePeaks cp = SeriesPeaks(s, rec);
      cp.Title = s.Title();
      cp.color = s.Color().rgb() & 0xFFFFFFu;
      ws.CurvePeaksList.push_back(std::move(cp));
    }
  }
}

void TFrmMAIN::N15Click() {
  std::string text = FormatGeneral(ws.PeakTolerance, 15, 0);
  const bool confirmed =
      Prompts::Current().InputBox("Погрешность определения пика", "Введите используемую погрешность", text);
  // A text that is not a number changes nothing, and the user is told so rather than
  // told of a success.
  double v = 0;
  const bool applied = confirmed && TryParseNumber(text, v);
  Prompts::Current().Message(applied ? "Успешно изменено" : kInputCancelled, MessageIcon::Information);
  if (applied) ws.PeakTolerance = v;
  ShowTolerance();
  ShowLineStatus();
}

void TFrmMAIN::N26Click() {
  // Shown beside this window, not modally; both stay usable.
  if (!FrmVAH) return;
  FrmVAH->show();
  FrmVAH->raise();
  FrmVAH->activateWindow();
}

void TFrmMAIN::ChartOutMouseDown(Qt::MouseButton, QPoint pos) {
  for (int i = 0; i < ChartOut->SeriesCount(); ++i) {
    const int p = ChartOut->MarkAt(i, pos);
    if (p < 0) continue;
    state.MovingSeries = i;
    state.MovingPoint = p;
    state.MarkMoving = true;
    StatusMain->SetPanelText(2, "mark moving");
  }
  if (!state.MarkMoving) return;
  // Dragging a label is not a zoom, and the dragged label stays drawn over any other.
  ChartOut->CancelZoomDrag();
  ChartOut->SetLeadingMark(state.MovingSeries, state.MovingPoint);
}

void TFrmMAIN::ChartOutMouseMove(QPoint pos) {
  if (ChartOut->SeriesCount() == 0) return;
  if (state.MarkMoving) DragMark(pos);
  // A flagged label tells its flags under the mouse.
  if (const std::string tip = state.MarkMoving ? std::string() : MarkToolTip(pos); !tip.empty())
    QToolTip::showText(ChartOut->mapToGlobal(pos), QString::fromStdString(tip), ChartOut);
  else
    QToolTip::hideText();
  if (state.TraceOn) tracer_->MouseMove(pos);
}

void TFrmMAIN::DragMark(QPoint pos) {
  if (state.MovingSeries >= 0 && state.MovingSeries < ChartOut->SeriesCount()) {
    const ChartSeries& s = ChartOut->Series(state.MovingSeries);
    // The record is the series' own, found by its tag: its place in the list need not be
    // the series' place in the chart.
    int* q = nullptr;
    ws.PeakIndexList.ForEachOfTag(s.Tag(), [&](PeakIndexRec& rec) {
      const auto it = std::find(rec.Indices.begin(), rec.Indices.end(), state.MovingPoint);
      if (!q && it != rec.Indices.end()) q = &*it;
    });
    if (q && s.Count() > 0) {
      const double xm = ChartOut->XPixelToValue(pos.x());
      int k = *q;
      const int last = s.Count() - 1;
      // The label moves along the points and stops at the series' ends.
      if (s.X(k) < xm) {
        while (k < last && s.X(k) < xm) ++k;
      } else {
        while (k > 0 && s.X(k) > xm) --k;
      }
      *q = k;
      state.MovingPoint = k;
      ChartOut->SetLeadingMark(state.MovingSeries, k);
    }
  }
  dragLineX_ = pos.x();
  ChartOut->RepaintMarks();
}

void TFrmMAIN::DrawDragLine(QPainter& p) {
  if (!state.MarkMoving || dragLineX_ < 0) return;
  const QRect r = ChartOut->PlotRect();
  p.setPen(QPen(Qt::red, 1, Qt::DotLine));
  p.drawLine(dragLineX_, r.top(), dragLineX_, r.bottom());
}

void TFrmMAIN::ChartOutMouseUp(Qt::MouseButton, QPoint) {
  ChartOutMouseLeave();
}

void TFrmMAIN::ChartOutMouseLeave() {
  const bool wasMoving = state.MarkMoving;
  state.MovingSeries = -1;
  state.MovingPoint = -1;
  state.MarkMoving = false;
  dragLineX_ = -1;
  ChartOut->SetLeadingMark(-1, -1);
  StatusMain->SetPanelText(2, "");
  // Only the marks and the overlay changed; the data layer needs no new drawing.
  if (wasMoving) ChartOut->RepaintMarks();
  BuildCurvePeaks();
}

// ---- line table ----

void TFrmMAIN::LoadLineTable() {
  // The rows read before a bad token are shown too.
  std::vector<std::string> values;
  const ScopeExit show([&] { ValueListSpectr->SetValues(values); });
  LoadLineTableFile(kLineTableFile, values);
}

void TFrmMAIN::SaveLineTable() {
  // A table file that could not be read whole is kept aside before it is replaced, so the
  // lines after the bad one are not lost; without that copy it is not replaced at all.
  const std::string notice =
      lineTableFile_.Save([&] { SaveLineTableFile(kLineTableFile, ValueListSpectr->Values()); });
  if (!notice.empty()) Prompts::Current().Message(notice, MessageIcon::Information);
}

bool TFrmMAIN::ValueListSpectrKeyPress(QChar c) {
  const char16_t u = c.unicode();
  if (u == 8) {
    const QModelIndex cur = ValueListSpectr->currentIndex();
    if (cur.isValid() && cur.column() == 0) {
      ValueListSpectr->DeleteRow(cur.row() + 1);
      ClampRangeToRows(ws, ValueListSpectr->RowCountN());
      ValueListSpectr->viewport()->update();
    }
    return true;
  }
  if (u == 13) {
    ValueListSpectr->RenumberLines();
    return true;
  }
  if (u < 32) return true;  // other control keys keep their usual editing meaning
  return u == ',' || u == '.' || (u >= '0' && u <= '9');
}

void TFrmMAIN::ValueListSpectrValidate() {
  ValueListSpectr->RenumberLines();
}

void TFrmMAIN::ValueListSpectrMouseDown(Qt::MouseButton button, QPoint pos) {
  ValueListSpectr->viewport()->update();
  RangeDragDown(ws, state, ValueListSpectr->DataRowAt(pos), button == Qt::LeftButton);
}

void TFrmMAIN::ValueListSpectrMouseMove(QPoint pos) {
  if (!state.RangeDragging) return;
  if (RangeDragMove(ws, state, ValueListSpectr->DataRowAt(pos), ValueListSpectr->RowCountN()))
    ValueListSpectr->viewport()->update();
}

void TFrmMAIN::ValueListSpectrMouseUp(Qt::MouseButton, QPoint pos) {
  if (!state.RangeDragging) return;
  const bool commit = RangeDragUp(ws, state, ValueListSpectr->DataRowAt(pos), ValueListSpectr->RowCountN());
  ValueListSpectr->viewport()->update();
  if (commit) N14Click();
}

void TFrmMAIN::CMMouseLeave() {
  if (!state.RangeDragging) return;
  RangeDragCancel(ws, state);
  ValueListSpectr->viewport()->update();
}

}  // namespace varnel
