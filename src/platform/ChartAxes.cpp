// Titles, axes, the look of the chart and the automatic axis ranges.
#include <QListWidget>
#include <algorithm>
#include <cmath>

#include "platform/ChartLayers.h"

namespace varnel {

void Chart::SetTitle(const std::string& text) {
  title_->setText(QString::fromStdString(text));
  title_->setVisible(!text.empty());
}
std::string Chart::Title() const {
  return title_->text().toStdString();
}

void Chart::SetBottomAxisTitle(const std::string& text) {
  plot_->xAxis->setLabel(QString::fromStdString(text));
}
void Chart::SetLeftAxisTitle(const std::string& text, const QString& fontFamily) {
  if (!fontFamily.isEmpty()) {
    QFont f = plot_->yAxis->labelFont();
    f.setFamily(fontFamily);
    plot_->yAxis->setLabelFont(f);
  }
  leftTitle_ = text;
  const QString q = QString::fromStdString(text);
  const QFontMetrics fm(plot_->yAxis->labelFont());
  leftTitleUpright_ = !q.isEmpty() && fm.horizontalAdvance(q) <= fm.height();
  // An upright title is drawn by its own layerable; the axis keeps the room of a turned one.
  plot_->yAxis->setLabel(leftTitleUpright_ ? QStringLiteral(" ") : q);
  if (!uprightTitle_) {
    uprightTitle_ = new UprightTitleLayerable(plot_, this);
    uprightTitle_->setLayer(plot_->layer("axes"));
  }
}

void UprightTitleLayerable::draw(QCPPainter* painter) {
  if (!chart_->leftTitleUpright_) return;
  const QCPAxis* axis = mParentPlot->yAxis;
  const QRect outer = mParentPlot->axisRect()->outerRect();
  const QRect inner = mParentPlot->axisRect()->rect();
  const QFont font = axis->labelFont();
  painter->setFont(font);
  painter->setPen(axis->labelColor());
  const QFontMetrics fm(font, painter->device());
  // The strip a turned title would take: the outermost line height of the left margin.
  const QRect strip(outer.left(), inner.top(), fm.height() + 2, inner.height());
  painter->drawText(strip, Qt::AlignCenter, QString::fromStdString(chart_->leftTitle_));
}
std::string Chart::BottomAxisTitle() const {
  return plot_->xAxis->label().toStdString();
}
std::string Chart::LeftAxisTitle() const {
  return leftTitle_;
}

namespace {
void SetAxisLog(QCPAxis* axis, bool log) {
  axis->setScaleType(log ? QCPAxis::stLogarithmic : QCPAxis::stLinear);
  axis->setTicker(log ? QSharedPointer<QCPAxisTicker>(new QCPAxisTickerLog)
                      : QSharedPointer<QCPAxisTicker>(new QCPAxisTicker));
}
}  // namespace

void Chart::FitTickCounts() {
  // About one bottom label per 90 pixels and one left label per 40, at most the usual
  // five: in a small window the labels of an axis never run into each other.
  const QRect r = plot_->axisRect()->rect();
  const int across = r.width() > 0 ? r.width() : plot_->width();
  const int down = r.height() > 0 ? r.height() : plot_->height();
  plot_->xAxis->ticker()->setTickCount(std::clamp(across / 90, 2, 5));
  plot_->yAxis->ticker()->setTickCount(std::clamp(down / 40, 2, 5));
}

void Chart::SetLeftAxisLog(bool log) {
  SetAxisLog(plot_->yAxis, log);
  rangeDirty_ = true;
}
void Chart::SetBottomAxisLog(bool log) {
  SetAxisLog(plot_->xAxis, log);
  rangeDirty_ = true;
}
bool Chart::LeftAxisLog() const {
  return plot_->yAxis->scaleType() == QCPAxis::stLogarithmic;
}
bool Chart::BottomAxisLog() const {
  return plot_->xAxis->scaleType() == QCPAxis::stLogarithmic;
}

void Chart::SetView3D(bool on) {
  view3D_ = on;
  // The raised look: a grey panel around a white plotting area with a shadowed frame.
  panel_ = on ? QColor(236, 236, 236) : QColor(Qt::white);
  plot_->setBackground(QBrush(panel_));
  // The legend lies on the chart's own light panel; its text gets a colour to match rather
  // than the desktop's, which is light on a dark desktop.
  QPalette pal = legend_->palette();
  pal.setColor(QPalette::Base, panel_);
  pal.setColor(QPalette::Window, panel_);
  pal.setColor(QPalette::Text, Qt::black);
  pal.setColor(QPalette::WindowText, Qt::black);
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

namespace {
// The extent of finite values (only positive ones for a logarithmic axis).
struct Extent {
  bool found = false;
  double lo = 0, hi = 0;
  void Take(double a, bool log) {
    if (!std::isfinite(a) || (log && a <= 0)) return;
    if (!found) {
      lo = hi = a;
      found = true;
    } else {
      lo = std::min(lo, a);
      hi = std::max(hi, a);
    }
  }
  void TakeAll(std::span<const double> v, bool log) {
    for (double a : v) Take(a, log);
  }
};
}  // namespace

void Chart::UpdateRange() {
  if (zoomed_ || !rangeDirty_) return;
  rangeDirty_ = false;
  const bool xLog = BottomAxisLog(), yLog = LeftAxisLog();
  Extent x, y;
  bool markers = false;
  for (const auto& s : series_) {
    if (!s->visible_ || s->x_.empty()) continue;
    markers = markers || s->pointer_;
    const double first = s->x_.front(), last = s->x_.back();
    // Sorted points: the ends are the extent.
    if (s->kind_ == SeriesKind::Line && !xLog && std::isfinite(first) && std::isfinite(last)) {
      x.Take(first, false);
      x.Take(last, false);
    } else {
      x.TakeAll(s->x_, xLog);
    }
    y.TakeAll(s->y_, yLog);
  }
  if (!x.found || !y.found) {
    // An emptied chart goes back to the axes it started with, not those of its last data.
    if (series_.empty()) {
      plot_->xAxis->setRange(kInitialRangeLower, kInitialRangeUpper);
      plot_->yAxis->setRange(kInitialRangeLower, kInitialRangeUpper);
    }
    return;
  }
  if (x.hi > x.lo && markers && !xLog) {
    // Room for the point markers at both ends.
    const double pad = (x.hi - x.lo) * 0.02;
    plot_->xAxis->setRange(x.lo - pad, x.hi + pad);
  } else if (x.hi > x.lo) {
    plot_->xAxis->setRange(x.lo, x.hi);
  } else {
    plot_->xAxis->setRange(xLog ? x.lo / 2 : x.lo - 1, xLog ? x.hi * 2 : x.hi + 1);
  }
  if (yLog) {
    plot_->yAxis->setRange(y.hi > y.lo ? y.lo : y.lo / 2, y.hi > y.lo ? y.hi : y.hi * 2);
  } else {
    // A little room below the data and more above it, where the highest peak's label goes.
    const double size = y.hi - y.lo;
    const double pad = size > 0 ? size * 0.05 : std::max(1.0, std::fabs(y.lo) * 0.05);
    plot_->yAxis->setRange(y.lo - pad, y.hi + 2.5 * pad);
  }
}

}  // namespace varnel
