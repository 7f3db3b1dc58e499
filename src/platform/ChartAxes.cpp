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
  plot_->yAxis->setLabel(QString::fromStdString(text));
  if (!fontFamily.isEmpty()) {
    QFont f = plot_->yAxis->labelFont();
    f.setFamily(fontFamily);
    plot_->yAxis->setLabelFont(f);
  }
}
std::string Chart::BottomAxisTitle() const {
  return plot_->xAxis->label().toStdString();
}
std::string Chart::LeftAxisTitle() const {
  return plot_->yAxis->label().toStdString();
}

namespace {
void SetAxisLog(QCPAxis* axis, bool log) {
  axis->setScaleType(log ? QCPAxis::stLogarithmic : QCPAxis::stLinear);
  axis->setTicker(log ? QSharedPointer<QCPAxisTicker>(new QCPAxisTickerLog)
                      : QSharedPointer<QCPAxisTicker>(new QCPAxisTicker));
}
}  // namespace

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
  QPalette pal = legend_->palette();
  pal.setColor(QPalette::Base, panel_);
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
  if (!x.found || !y.found) return;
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
