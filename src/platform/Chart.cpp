#include "platform/Chart.h"

#include <QBoxLayout>
#include <QEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <qcustomplot.h>

namespace varnel {

// Draws one series straight from its arrays. Large series are reduced per pixel column
// (first, min, max, last), which keeps the polyline's look at a fraction of the cost.
class SeriesPlottable : public QCPAbstractPlottable {
 public:
  SeriesPlottable(ChartSeries* s, QCPAxis* keyAxis, QCPAxis* valueAxis)
      : QCPAbstractPlottable(keyAxis, valueAxis), s_(s) {
    setSelectable(QCP::stNone);
    setAntialiased(false);
  }

  double selectTest(const QPointF&, bool, QVariant*) const override { return -1; }

  QCPRange getKeyRange(bool& found, QCP::SignDomain dom) const override {
    return Range(s_->x_, found, dom, s_->kind_ == SeriesKind::Line);
  }
  QCPRange getValueRange(bool& found, QCP::SignDomain dom, const QCPRange&) const override {
    return Range(s_->y_, found, dom, false);
  }

 protected:
  void draw(QCPPainter* painter) override {
    const auto& xs = s_->x_;
    const auto& ys = s_->y_;
    const size_t n = xs.size();
    if (n == 0) return;
    QCPAxis* kx = mKeyAxis.data();
    QCPAxis* vy = mValueAxis.data();
    size_t begin = 0, end = n;
    if (s_->kind_ == SeriesKind::Line) {
      const QCPRange r = kx->range();
      begin = static_cast<size_t>(std::lower_bound(xs.begin(), xs.end(), r.lower) - xs.begin());
      end = static_cast<size_t>(std::upper_bound(xs.begin(), xs.end(), r.upper) - xs.begin());
      if (begin > 0) --begin;
      if (end < n) ++end;
    }
    QVector<QPointF> line;
    const int width = std::max(1, mKeyAxis->axisRect()->width());
    if (end - begin <= static_cast<size_t>(4 * width)) {
      line.reserve(static_cast<int>(end - begin));
      for (size_t k = begin; k < end; ++k) line.append(QPointF(kx->coordToPixel(xs[k]), vy->coordToPixel(ys[k])));
    } else {
      Reduce(xs, ys, begin, end, kx, vy, line);
    }
    QPen pen(s_->color_, s_->penWidth_);
    // A cosmetic pen takes the raster engine's fast line path instead of the stroker.
    pen.setCosmetic(true);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    if (line.size() == 1)
      painter->drawPoint(line[0]);
    else
      painter->drawPolyline(line.constData(), static_cast<int>(line.size()));
    if (s_->pointer_ && end - begin <= 5000) {
      painter->setBrush(s_->color_);
      painter->setPen(QPen(Qt::black, 1));
      for (size_t k = begin; k < end; ++k) {
        const QPointF p(kx->coordToPixel(xs[k]), vy->coordToPixel(ys[k]));
        painter->drawRect(QRectF(p.x() - 2.5, p.y() - 2.5, 5, 5));
      }
    }
  }

  void drawLegendIcon(QCPPainter* painter, const QRectF& rect) const override {
    painter->setPen(QPen(s_->color_, 2));
    painter->drawLine(QLineF(rect.left(), rect.center().y(), rect.right(), rect.center().y()));
  }

 private:
  static QCPRange Range(const std::vector<double>& v, bool& found, QCP::SignDomain dom, bool sorted) {
    found = false;
    double lo = 0, hi = 0;
    auto take = [&](double a) {
      if (!std::isfinite(a)) return;
      if (dom == QCP::sdPositive && a <= 0) return;
      if (dom == QCP::sdNegative && a >= 0) return;
      if (!found) {
        lo = hi = a;
        found = true;
      } else {
        lo = std::min(lo, a);
        hi = std::max(hi, a);
      }
    };
    if (sorted && dom == QCP::sdBoth) {
      if (!v.empty()) {
        take(v.front());
        take(v.back());
      }
    } else {
      for (double a : v) take(a);
    }
    return QCPRange(lo, hi);
  }

  static void Reduce(const std::vector<double>& xs, const std::vector<double>& ys, size_t begin, size_t end,
                     QCPAxis* kx, QCPAxis* vy, QVector<QPointF>& out) {
    out.reserve(4 * kx->axisRect()->width() + 8);
    long col = 0;
    double colX = 0, firstY = 0, minY = 0, maxY = 0, lastY = 0;
    size_t minK = 0, maxK = 0;
    bool open = false;
    auto flush = [&] {
      out.append(QPointF(colX, firstY));
      if (minK < maxK) {
        out.append(QPointF(colX, minY));
        out.append(QPointF(colX, maxY));
      } else {
        out.append(QPointF(colX, maxY));
        out.append(QPointF(colX, minY));
      }
      out.append(QPointF(colX, lastY));
    };
    for (size_t k = begin; k < end; ++k) {
      const double px = kx->coordToPixel(xs[k]);
      const double py = vy->coordToPixel(ys[k]);
      const long c = static_cast<long>(std::floor(px));
      if (open && c == col) {
        if (py < minY) {
          minY = py;
          minK = k;
        }
        if (py > maxY) {
          maxY = py;
          maxK = k;
        }
        lastY = py;
        continue;
      }
      if (open) flush();
      open = true;
      col = c;
      colX = px;
      firstY = minY = maxY = lastY = py;
      minK = maxK = k;
    }
    if (open) flush();
  }

  ChartSeries* s_;
};

// Draws the point marks of every series on their own buffered layer, so that moving a
// mark redraws the marks and not the data.
class MarksLayerable : public QCPLayerable {
 public:
  MarksLayerable(QCustomPlot* plot, Chart* chart) : QCPLayerable(plot), chart_(chart) {}

 protected:
  void applyDefaultAntialiasingHint(QCPPainter* painter) const override { painter->setAntialiasing(false); }
  QRect clipRect() const override { return mParentPlot->axisRect()->rect(); }

  void draw(QCPPainter* painter) override {
    QCPAxis* kx = mParentPlot->xAxis;
    QCPAxis* vy = mParentPlot->yAxis;
    const QRect area = mParentPlot->axisRect()->rect();
    for (const auto& sp : chart_->series_) {
      ChartSeries& s = *sp;
      s.markRects_.clear();
      if (!s.marksVisible_ || !s.visible_ || !s.MarkText || s.x_.empty()) continue;
      QFont font = painter->font();
      font.setPointSize(s.marksFontSize_);
      painter->setFont(font);
      const QFontMetrics fm(font);
      auto drawOne = [&](int i) {
        if (i < 0 || i >= s.Count()) return;
        const std::string text = s.MarkText(s, i);
        if (text.empty()) return;
        const QPointF p(kx->coordToPixel(s.X(i)), vy->coordToPixel(s.Y(i)));
        if (!area.contains(p.toPoint())) return;
        const QString qt = QString::fromStdString(text);
        const int w = fm.horizontalAdvance(qt) + 6;
        const int h = fm.height() + 2;
        QRect box(static_cast<int>(p.x()) - w / 2, static_cast<int>(p.y()) - 10 - h, w, h);
        painter->setPen(QPen(QColor(96, 96, 96), 1));
        painter->drawLine(QPointF(p.x(), p.y() - 1), QPointF(p.x(), box.bottom() + 1));
        painter->setBrush(QColor(255, 255, 225));
        painter->drawRect(box);
        painter->setPen(Qt::black);
        painter->drawText(box, Qt::AlignCenter, qt);
        s.markRects_.emplace_back(box.adjusted(-1, -1, 1, 1), i);
      };
      if (s.MarkPoints) {
        for (int i : s.MarkPoints(s)) drawOne(i);
      } else {
        for (int i = 0; i < s.Count(); ++i) drawOne(i);
      }
    }
  }

 private:
  Chart* chart_;
};

// Draws the zoom rectangle and the chart's after-draw hook on the overlay layer.
class OverlayLayerable : public QCPLayerable {
 public:
  OverlayLayerable(QCustomPlot* plot, Chart* chart) : QCPLayerable(plot), chart_(chart) {}

 protected:
  void applyDefaultAntialiasingHint(QCPPainter* painter) const override { painter->setAntialiasing(false); }
  QRect clipRect() const override { return mParentPlot->viewport(); }
  void draw(QCPPainter* painter) override {
    if (chart_->zooming_) {
      painter->setPen(QPen(Qt::black, 1, Qt::DashLine));
      painter->setBrush(Qt::NoBrush);
      painter->drawRect(QRect(chart_->zoomStart_, chart_->zoomEnd_).normalized());
    }
    if (chart_->OnAfterDraw) chart_->OnAfterDraw(*painter);
  }

 private:
  Chart* chart_;
};

// ---- ChartSeries ----

ChartSeries::ChartSeries(Chart* chart, SeriesKind kind) : chart_(chart), kind_(kind) {}

void ChartSeries::SetTitle(const std::string& title) {
  title_ = title;
  if (chart_) chart_->UpdateLegendItem(chart_->IndexOf(this));
}

void ChartSeries::SetColor(const QColor& c) {
  color_ = c;
  if (chart_) chart_->UpdateLegendItem(chart_->IndexOf(this));
}

void ChartSeries::SetVisible(bool v) {
  if (visible_ == v) return;
  visible_ = v;
  if (plottable_) plottable_->setVisible(v);
  if (chart_) {
    chart_->UpdateLegendItem(chart_->IndexOf(this));
    chart_->rangeDirty_ = true;
  }
}

double ChartSeries::MaxX() const {
  if (x_.empty()) return 0;
  return kind_ == SeriesKind::Line ? x_.back() : *std::max_element(x_.begin(), x_.end());
}
double ChartSeries::MinX() const {
  if (x_.empty()) return 0;
  return kind_ == SeriesKind::Line ? x_.front() : *std::min_element(x_.begin(), x_.end());
}
double ChartSeries::MaxY() const { return y_.empty() ? 0 : *std::max_element(y_.begin(), y_.end()); }
double ChartSeries::MinY() const { return y_.empty() ? 0 : *std::min_element(y_.begin(), y_.end()); }

int ChartSeries::Add(double x, double y) {
  if (chart_) chart_->rangeDirty_ = true;
  if (kind_ == SeriesKind::FastLine || x_.empty() || x >= x_.back()) {
    x_.push_back(x);
    y_.push_back(y);
    return Count() - 1;
  }
  const auto pos = std::upper_bound(x_.begin(), x_.end(), x);
  const auto at = pos - x_.begin();
  x_.insert(pos, x);
  y_.insert(y_.begin() + at, y);
  return static_cast<int>(at);
}

void ChartSeries::AddPoints(std::span<const double> xs, std::span<const double> ys) {
  const size_t n = std::min(xs.size(), ys.size());
  if (n == 0) return;
  if (chart_) chart_->rangeDirty_ = true;
  const size_t old = x_.size();
  x_.insert(x_.end(), xs.begin(), xs.begin() + static_cast<std::ptrdiff_t>(n));
  y_.insert(y_.end(), ys.begin(), ys.begin() + static_cast<std::ptrdiff_t>(n));
  if (kind_ == SeriesKind::FastLine) return;
  if (std::is_sorted(x_.begin() + static_cast<std::ptrdiff_t>(old > 0 ? old - 1 : 0), x_.end())) return;
  // Rare: points out of order. A stable sort by x keeps equal x in arrival order.
  std::vector<size_t> idx(x_.size());
  std::iota(idx.begin(), idx.end(), size_t{0});
  std::stable_sort(idx.begin(), idx.end(), [&](size_t a, size_t b) { return x_[a] < x_[b]; });
  std::vector<double> nx(idx.size()), ny(idx.size());
  for (size_t i = 0; i < idx.size(); ++i) {
    nx[i] = x_[idx[i]];
    ny[i] = y_[idx[i]];
  }
  x_.swap(nx);
  y_.swap(ny);
}

void ChartSeries::AddPoints(std::vector<double>&& xs, std::vector<double>&& ys) {
  if (!x_.empty() || xs.size() != ys.size() ||
      (kind_ == SeriesKind::Line && !std::is_sorted(xs.begin(), xs.end()))) {
    AddPoints(std::span<const double>(xs), std::span<const double>(ys));
    return;
  }
  x_ = std::move(xs);
  y_ = std::move(ys);
  if (chart_) chart_->rangeDirty_ = true;
}

void ChartSeries::Delete(int i) {
  x_.erase(x_.begin() + i);
  y_.erase(y_.begin() + i);
  if (chart_) chart_->rangeDirty_ = true;
}

void ChartSeries::Clear() {
  x_.clear();
  y_.clear();
  if (chart_) chart_->rangeDirty_ = true;
}

// ---- Chart ----

namespace {
// The automatic palette; series take the first colour no other series has.
const QColor kPalette[] = {
    QColor(255, 0, 0),     QColor(0, 128, 0),   QColor(0, 0, 255),     QColor(230, 140, 0),
    QColor(255, 255, 255), QColor(128, 128, 128), QColor(255, 0, 255), QColor(0, 128, 128),
    QColor(0, 0, 128),     QColor(128, 0, 0),   QColor(0, 200, 0),     QColor(128, 128, 0),
    QColor(128, 0, 128),   QColor(0, 160, 220), QColor(0, 0, 0),       QColor(160, 82, 45),
};

QPixmap Swatch(const QColor& c) {
  QPixmap pm(14, 10);
  pm.fill(c);
  QPainter p(&pm);
  p.setPen(QColor(80, 80, 80));
  p.drawRect(0, 0, 13, 9);
  return pm;
}
}  // namespace

QColor Chart::PaletteColor(int i) { return kPalette[static_cast<size_t>(i) % std::size(kPalette)]; }
int Chart::PaletteSize() { return static_cast<int>(std::size(kPalette)); }

Chart::Chart(QWidget* parent) : QWidget(parent) {
  layout_ = new QBoxLayout(QBoxLayout::TopToBottom, this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  legend_ = new QListWidget(this);
  legend_->setUniformItemSizes(true);
  legend_->setSelectionMode(QAbstractItemView::NoSelection);
  legend_->setFocusPolicy(Qt::NoFocus);
  legend_->setFrameShape(QFrame::NoFrame);
  legend_->viewport()->installEventFilter(this);
  plot_ = new QCustomPlot(this);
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
  plot_->xAxis->setRange(0, 1);
  plot_->yAxis->setRange(0, 1);

  plot_->addLayer("marks", plot_->layer("legend"), QCustomPlot::limAbove);
  marksLayer_ = plot_->layer("marks");
  marksLayer_->setMode(QCPLayer::lmBuffered);
  overlayLayer_ = plot_->layer("overlay");
  overlayLayer_->setMode(QCPLayer::lmBuffered);
  marks_ = new MarksLayerable(plot_, this);
  marks_->setLayer(marksLayer_);
  overlay_ = new OverlayLayerable(plot_, this);
  overlay_->setLayer(overlayLayer_);

  connect(legend_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    const int i = legend_->row(item);
    if (i < 0 || i >= SeriesCount()) return;
    const bool on = item->checkState() == Qt::Checked;
    if (Series(i).Visible() == on) return;
    Series(i).SetVisible(on);
    emit SeriesVisibilityChanged(i, on);
    Repaint();
  });
  SetView3D(true);
}

Chart::~Chart() {
  // Series point at plottables the plot owns; drop them before the plot goes.
  for (auto& s : series_) s->chart_ = nullptr;
}

int Chart::IndexOf(const ChartSeries* s) const {
  for (size_t i = 0; i < series_.size(); ++i)
    if (series_[i].get() == s) return static_cast<int>(i);
  return -1;
}

QColor Chart::NextFreeColor() const {
  for (const QColor& c : kPalette) {
    bool used = false;
    for (const auto& s : series_)
      if (s->color_ == c) {
        used = true;
        break;
      }
    if (!used) return c;
  }
  return PaletteColor(SeriesCount());
}

ChartSeries& Chart::AddSeries(SeriesKind kind, const std::string& title) {
  auto s = std::unique_ptr<ChartSeries>(new ChartSeries(this, kind));
  s->title_ = title;
  s->color_ = NextFreeColor();
  s->plottable_ = new SeriesPlottable(s.get(), plot_->xAxis, plot_->yAxis);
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
  plot_->removePlottable(series_[static_cast<size_t>(i)]->plottable_);
  series_.erase(series_.begin() + i);
  delete legend_->takeItem(i);
  rangeDirty_ = true;
  UpdateLegendGeometry();
}

void Chart::RemoveAllSeries() {
  plot_->clearPlottables();
  series_.clear();
  legend_->clear();
  rangeDirty_ = true;
  UpdateLegendGeometry();
}

void Chart::UpdateLegendItem(int i) {
  if (i < 0 || i >= legend_->count()) return;
  const ChartSeries& s = Series(i);
  legend_->blockSignals(true);
  QListWidgetItem* item = legend_->item(i);
  item->setText(QString::fromStdString(s.title_));
  item->setIcon(QIcon(Swatch(s.color_)));
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
  item->setCheckState(s.visible_ ? Qt::Checked : Qt::Unchecked);
  legend_->blockSignals(false);
}

void Chart::SetTitle(const std::string& text) {
  title_->setText(QString::fromStdString(text));
  title_->setVisible(!text.empty());
}
std::string Chart::Title() const { return title_->text().toStdString(); }

void Chart::SetBottomAxisTitle(const std::string& text) { plot_->xAxis->setLabel(QString::fromStdString(text)); }
void Chart::SetLeftAxisTitle(const std::string& text, const QString& fontFamily) {
  plot_->yAxis->setLabel(QString::fromStdString(text));
  if (!fontFamily.isEmpty()) {
    QFont f = plot_->yAxis->labelFont();
    f.setFamily(fontFamily);
    plot_->yAxis->setLabelFont(f);
  }
}
std::string Chart::BottomAxisTitle() const { return plot_->xAxis->label().toStdString(); }
std::string Chart::LeftAxisTitle() const { return plot_->yAxis->label().toStdString(); }

void Chart::SetLegendVisible(bool v) {
  legendWanted_ = v;
  UpdateLegendGeometry();
}
bool Chart::LegendVisible() const { return legendWanted_; }

void Chart::resizeEvent(QResizeEvent* ev) {
  QWidget::resizeEvent(ev);
  UpdateLegendGeometry();
}

void Chart::UpdateLegendGeometry() {
  const bool show = legendWanted_ && legend_->count() > 0;
  legend_->setVisible(show);
  if (!show || legendPos_ != LegendPosition::Top) return;
  const QSize cell = legend_->gridSize();
  const int scrollBar = legend_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int perRow = std::max(1, (width() - scrollBar - 4) / std::max(1, cell.width()));
  const int needed = (legend_->count() + perRow - 1) / perRow;
  const int rows = std::clamp(needed, 1, 3);
  // Whole rows only; more than three scroll.
  legend_->setVerticalScrollBarPolicy(needed > rows ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  legend_->setFixedHeight(rows * cell.height() + 2 * legend_->frameWidth());
}

void Chart::SetLegendPosition(LegendPosition p) {
  legendPos_ = p;
  const int rowHeight = legend_->fontMetrics().height() + 6;
  if (p == LegendPosition::Top) {
    layout_->setDirection(QBoxLayout::TopToBottom);
    legend_->setFlow(QListView::LeftToRight);
    legend_->setWrapping(true);
    legend_->setResizeMode(QListView::Adjust);
    legend_->setMinimumWidth(0);
    legend_->setMaximumWidth(QWIDGETSIZE_MAX);
    legend_->setGridSize(QSize(150, rowHeight));
  } else {
    layout_->setDirection(QBoxLayout::RightToLeft);
    legend_->setFlow(QListView::TopToBottom);
    legend_->setWrapping(false);
    legend_->setMinimumHeight(0);
    legend_->setMaximumHeight(QWIDGETSIZE_MAX);
    legend_->setFixedWidth(170);
    legend_->setGridSize(QSize());
  }
  UpdateLegendGeometry();
}

void Chart::SetLeftAxisLog(bool log) {
  plot_->yAxis->setScaleType(log ? QCPAxis::stLogarithmic : QCPAxis::stLinear);
  plot_->yAxis->setTicker(log ? QSharedPointer<QCPAxisTicker>(new QCPAxisTickerLog)
                              : QSharedPointer<QCPAxisTicker>(new QCPAxisTicker));
  rangeDirty_ = true;
}
void Chart::SetBottomAxisLog(bool log) {
  plot_->xAxis->setScaleType(log ? QCPAxis::stLogarithmic : QCPAxis::stLinear);
  plot_->xAxis->setTicker(log ? QSharedPointer<QCPAxisTicker>(new QCPAxisTickerLog)
                              : QSharedPointer<QCPAxisTicker>(new QCPAxisTicker));
  rangeDirty_ = true;
}
bool Chart::LeftAxisLog() const { return plot_->yAxis->scaleType() == QCPAxis::stLogarithmic; }
bool Chart::BottomAxisLog() const { return plot_->xAxis->scaleType() == QCPAxis::stLogarithmic; }

void Chart::SetView3D(bool on) {
  view3D_ = on;
  // The raised look: a grey panel around a white plotting area with a shadowed frame.
  const QColor panel = on ? QColor(236, 236, 236) : QColor(Qt::white);
  plot_->setBackground(QBrush(panel));
  QPalette pal = legend_->palette();
  pal.setColor(QPalette::Base, panel);
  legend_->setPalette(pal);
  plot_->axisRect()->setBackground(QBrush(Qt::white));
  for (QCPAxis* a : {plot_->xAxis, plot_->yAxis}) {
    a->grid()->setPen(QPen(QColor(210, 210, 210), 1, Qt::DotLine));
  }
  plot_->xAxis2->setVisible(on);
  plot_->yAxis2->setVisible(on);
  plot_->xAxis2->setTicks(false);
  plot_->yAxis2->setTicks(false);
  plot_->xAxis2->setTickLabels(false);
  plot_->yAxis2->setTickLabels(false);
  Repaint();
}

void Chart::CancelZoomDrag() {
  if (!zooming_) return;
  zooming_ = false;
  RepaintOverlay();
}

void Chart::ResetZoom() {
  zoomed_ = false;
  rangeDirty_ = true;
  Repaint();
}

void Chart::UpdateRange() {
  if (zoomed_ || !rangeDirty_) return;
  rangeDirty_ = false;
  bool any = false;
  for (const auto& s : series_)
    if (s->visible_ && !s->x_.empty()) any = true;
  if (!any) return;
  plot_->rescaleAxes(true);
  // A little room below the data and more above it, where the highest peak's label goes.
  QCPRange y = plot_->yAxis->range();
  if (!LeftAxisLog()) {
    const double pad = y.size() > 0 ? y.size() * 0.05 : std::max(1.0, std::fabs(y.lower) * 0.05);
    plot_->yAxis->setRange(y.lower - pad, y.upper + 2.5 * pad);
  }
  QCPRange x = plot_->xAxis->range();
  if (x.size() == 0) plot_->xAxis->setRange(x.lower - 1, x.upper + 1);
}

void Chart::Repaint() {
  UpdateRange();
  plot_->replot(QCustomPlot::rpQueuedReplot);
}

void Chart::RepaintNow() {
  UpdateRange();
  plot_->replot(QCustomPlot::rpImmediateRefresh);
}

void Chart::RepaintMarks() {
  marksLayer_->replot();
  overlayLayer_->replot();
}

void Chart::RepaintOverlay() { overlayLayer_->replot(); }

double Chart::XPixelToValue(double px) const { return plot_->xAxis->pixelToCoord(px); }
double Chart::YPixelToValue(double py) const { return plot_->yAxis->pixelToCoord(py); }
double Chart::XValueToPixel(double x) const { return plot_->xAxis->coordToPixel(x); }
double Chart::YValueToPixel(double y) const { return plot_->yAxis->coordToPixel(y); }
QRect Chart::PlotRect() const { return plot_->axisRect()->rect(); }

int Chart::MarkAt(int seriesIndex, QPoint pos) const {
  if (seriesIndex < 0 || seriesIndex >= SeriesCount()) return -1;
  const auto& rects = Series(seriesIndex).markRects_;
  for (auto it = rects.rbegin(); it != rects.rend(); ++it)
    if (it->first.contains(pos)) return it->second;
  return -1;
}

Chart::SeriesHit Chart::SeriesAt(QPoint pos) const {
  constexpr double kNear = 4.0;
  auto segDist = [](QPointF p, QPointF a, QPointF b) {
    const QPointF d = b - a;
    const double len2 = d.x() * d.x() + d.y() * d.y();
    double t = len2 > 0 ? ((p.x() - a.x()) * d.x() + (p.y() - a.y()) * d.y()) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF q = a + t * d - p;
    return std::sqrt(q.x() * q.x() + q.y() * q.y());
  };
  if (!PlotRect().contains(pos)) return {};
  const QPointF p(pos);
  for (int si = SeriesCount() - 1; si >= 0; --si) {
    const ChartSeries& s = Series(si);
    if (!s.visible_ || s.x_.empty()) continue;
    size_t lo = 0, hi = s.x_.size();
    if (s.kind_ == SeriesKind::Line && !BottomAxisLog()) {
      double a = XPixelToValue(p.x() - kNear), b = XPixelToValue(p.x() + kNear);
      if (a > b) std::swap(a, b);
      lo = static_cast<size_t>(std::lower_bound(s.x_.begin(), s.x_.end(), a) - s.x_.begin());
      hi = static_cast<size_t>(std::upper_bound(s.x_.begin(), s.x_.end(), b) - s.x_.begin());
      if (lo > 0) --lo;
      if (hi < s.x_.size()) ++hi;
    }
    auto px = [&](size_t k) { return QPointF(XValueToPixel(s.x_[k]), YValueToPixel(s.y_[k])); };
    for (size_t k = lo; k < hi; ++k) {
      const QPointF a = px(k);
      const bool hit = (k + 1 < hi) ? segDist(p, a, px(k + 1)) <= kNear : segDist(p, a, a) <= kNear;
      if (!hit) continue;
      size_t best = k;
      if (k + 1 < hi) {
        const QPointF b = px(k + 1);
        if (std::hypot(b.x() - p.x(), b.y() - p.y()) < std::hypot(a.x() - p.x(), a.y() - p.y())) best = k + 1;
      }
      return {si, static_cast<int>(best)};
    }
  }
  return {};
}

bool Chart::eventFilter(QObject* obj, QEvent* ev) {
  if (obj == legend_->viewport() && ev->type() == QEvent::MouseButtonPress) {
    auto* me = static_cast<QMouseEvent*>(ev);
    QListWidgetItem* item = legend_->itemAt(me->position().toPoint());
    if (item) emit ClickLegend(legend_->row(item), me->button());
    return false;
  }
  if (obj != plot_) return QWidget::eventFilter(obj, ev);
  switch (ev->type()) {
    case QEvent::MouseButtonPress: {
      auto* me = static_cast<QMouseEvent*>(ev);
      const QPoint pos = me->position().toPoint();
      if (me->button() == Qt::LeftButton && zoomEnabled_ && PlotRect().contains(pos)) {
        zooming_ = true;
        zoomStart_ = zoomEnd_ = pos;
      }
      const SeriesHit hit = SeriesAt(pos);
      if (hit.series >= 0) emit ClickSeries(hit.series, hit.point, me->button(), me->modifiers(), pos);
      emit MouseDown(me->button(), me->modifiers(), pos);
      return true;
    }
    case QEvent::MouseMove: {
      auto* me = static_cast<QMouseEvent*>(ev);
      const QPoint pos = me->position().toPoint();
      if (zooming_) {
        zoomEnd_ = pos;
        RepaintOverlay();
      }
      emit MouseMove(me->modifiers(), pos);
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* me = static_cast<QMouseEvent*>(ev);
      const QPoint pos = me->position().toPoint();
      if (zooming_ && me->button() == Qt::LeftButton) {
        zooming_ = false;
        zoomEnd_ = pos;
        const QPoint d = zoomEnd_ - zoomStart_;
        if (d.x() > 4 && d.y() > 4) {
          // Dragging right and down zooms into the rectangle.
          plot_->xAxis->setRange(XPixelToValue(zoomStart_.x()), XPixelToValue(zoomEnd_.x()));
          plot_->yAxis->setRange(YPixelToValue(zoomEnd_.y()), YPixelToValue(zoomStart_.y()));
          zoomed_ = true;
          Repaint();
        } else if (d.x() < -4 || d.y() < -4) {
          // Dragging back undoes the zoom.
          ResetZoom();
        } else {
          RepaintOverlay();
        }
      }
      emit MouseUp(me->button(), me->modifiers(), pos);
      return true;
    }
    case QEvent::Leave:
      if (zooming_) CancelZoomDrag();
      emit MouseLeave();
      return false;
    default:
      return false;
  }
}

}  // namespace varnel
