// The chart's series list, its palette and its construction.
#include <QBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <algorithm>

#include "platform/ChartLayers.h"

namespace varnel {

namespace {
// The automatic palette; series take the first colour no other series has, and once every
// colour is taken they cycle through it (all but the first). Twelve colours that stay apart from each other
// (at least 25 CIELAB units) and stand out on the white plotting area (a contrast of at least
// 3:1); neither white nor black, which the spectrum colour rules replace.
const QColor kPalette[] = {
    QColor(255, 0, 0),   QColor(0, 128, 0),   QColor(0, 0, 255),  QColor(215, 100, 0),
    QColor(128, 0, 160), QColor(0, 140, 140), QColor(140, 70, 20), QColor(220, 0, 140),
    QColor(110, 120, 0), QColor(90, 90, 90),  QColor(0, 130, 220), QColor(0, 0, 128),
};

int PaletteIndex(const QColor& c) {
  for (size_t i = 0; i < std::size(kPalette); ++i)
    if (kPalette[i] == c) return static_cast<int>(i);
  return -1;
}
}  // namespace

QColor Chart::PaletteColor(int i) {
  return kPalette[static_cast<size_t>(i) % std::size(kPalette)];
}
int Chart::PaletteSize() {
  return static_cast<int>(std::size(kPalette));
}

Chart::Chart(QWidget* parent) : QWidget(parent), paletteUse_(std::size(kPalette), 0) {
  layout_ = new QBoxLayout(QBoxLayout::TopToBottom, this);
  layout_->setContentsMargins(1, 1, 1, 1);
  layout_->setSpacing(0);
  legend_ = new QListWidget(this);
  legend_->setSelectionMode(QAbstractItemView::NoSelection);
  legend_->setFocusPolicy(Qt::NoFocus);
  legend_->setFrameShape(QFrame::NoFrame);
  legend_->viewport()->installEventFilter(this);
  SetUpLegend();
  plot_ = new PlotWidget(this);
  plot_->setNoAntialiasingOnDrag(true);
  plot_->setMouseTracking(true);
  plot_->installEventFilter(this);
  layout_->addWidget(legend_);
  layout_->addWidget(plot_, 1);
  SetLegendPosition(LegendPosition::Top);

  plot_->plotLayout()->insertRow(0);
  title_ = new QCPTextElement(plot_, QString(), QFont("DejaVu Sans", 10, QFont::Bold));
  plot_->plotLayout()->addElement(0, 0, title_);
  // Our own legend lists the series; QCustomPlot's would cost O(n) per added series.
  plot_->legend->setVisible(false);
  plot_->setAutoAddPlottableToLegend(false);
  plot_->xAxis->setRange(kInitialRangeLower, kInitialRangeUpper);
  plot_->yAxis->setRange(kInitialRangeLower, kInitialRangeUpper);

  seriesLayer_ = new SeriesLayerable(plot_, this);
  seriesLayer_->setLayer(plot_->layer("main"));
  plot_->addLayer("marks", plot_->layer("legend"), QCustomPlot::limAbove);
  marksLayer_ = plot_->layer("marks");
  marksLayer_->setMode(QCPLayer::lmBuffered);
  overlayLayer_ = plot_->layer("overlay");
  overlayLayer_->setMode(QCPLayer::lmBuffered);
  marks_ = new MarksLayerable(plot_, this);
  marks_->setLayer(marksLayer_);
  overlay_ = new OverlayLayerable(plot_, this);
  overlay_->setLayer(overlayLayer_);

  // Every full drawing, whatever asked for it (a resize does too), draws the current data:
  // a Repaint still waiting is then done.
  connect(plot_, &QCustomPlot::beforeReplot, this, [this] {
    replotPending_ = false;
    UpdateRange();
  });

  connect(legend_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    const int i = legend_->row(item);
    if (i < 0 || i >= SeriesCount()) return;
    const bool on = item->checkState() == Qt::Checked;
    if (Series(i).Visible() == on) return;
    Series(i).SetVisible(on);
    emit SeriesVisibilityChanged(i, on);
    Repaint();
  });
  connect(plot_, &QCustomPlot::beforeReplot, this, [this] { FitTickCounts(); });
  SetView3D(true);
}

Chart::~Chart() {
  for (auto& s : series_) s->chart_ = nullptr;
}

int Chart::IndexOf(const ChartSeries* s) const {
  if (!s || s->chart_ != this) return -1;
  return s->index_;
}

void Chart::CountColor(const QColor& c, int delta) {
  const int i = PaletteIndex(c);
  if (i >= 0) paletteUse_[static_cast<size_t>(i)] += delta;
}

QColor Chart::NextFreeColor() const {
  for (size_t i = 0; i < paletteUse_.size(); ++i)
    if (paletteUse_[i] == 0) return kPalette[i];
  // Every colour taken: round the palette again, past its first colour, pure red, which the
  // spectrum colour rules would turn into a random (perhaps pale) colour on every round.
  const int n = PaletteSize();
  return PaletteColor(1 + (SeriesCount() - 1) % (n - 1));
}

ChartSeries& Chart::AddSeries(SeriesKind kind, const std::string& title) {
  auto s = std::unique_ptr<ChartSeries>(new ChartSeries(this, kind));
  s->title_ = title;
  s->color_ = NextFreeColor();
  s->index_ = SeriesCount();
  CountColor(s->color_, +1);
  series_.push_back(std::move(s));
  rangeDirty_ = true;
  auto* item = new QListWidgetItem();
  legend_->blockSignals(true);
  legend_->addItem(item);
  legend_->blockSignals(false);
  UpdateLegendItem(SeriesCount() - 1);
  UpdateLegendGeometry();
  return *series_.back();
}

void Chart::RemoveSeries(int i) {
  if (i < 0 || i >= SeriesCount()) return;
  SetLeadingMark(-1, -1);
  CountColor(series_[static_cast<size_t>(i)]->color_, -1);
  series_.erase(series_.begin() + i);
  for (size_t k = static_cast<size_t>(i); k < series_.size(); ++k) series_[k]->index_ = static_cast<int>(k);
  delete legend_->takeItem(i);
  legendFull_ = {};
  rangeDirty_ = true;
  // A zoom into data that is gone means nothing.
  if (series_.empty()) zoomed_ = false;
  UpdateLegendGeometry();
}

void Chart::RemoveAllSeries() {
  SetLeadingMark(-1, -1);
  series_.clear();
  std::fill(paletteUse_.begin(), paletteUse_.end(), 0);
  legend_->clear();
  legendFull_ = {};
  rangeDirty_ = true;
  zoomed_ = false;
  UpdateLegendGeometry();
}

void Chart::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(QColor::fromRgb(kChartFrameRgb));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void Chart::resizeEvent(QResizeEvent* ev) {
  QWidget::resizeEvent(ev);
  UpdateLegendGeometry();
}

}  // namespace varnel
