/*
 * Sizes the statistics pane below the chart. A drag of the bar stores the pane's height in
 * wanted_, and each resize calls Arrange, which recomputes the pane height with StatsPaneHeight
 * and gives the rest to the chart.
 */
#include "app/ui/StatsSplitter.h"

#include <algorithm>

namespace varnel {

int StatsPaneHeight(int total, int wanted, int statsMin, int chartWanted) {
  if (total <= statsMin) return std::max(total, 0);
  // For example, with total 400, chartWanted 320 and statsMin 90, room is max(90, 80) = 90, so a
  // wanted 170 clamps to 90; at total 600, room is 280 and 170 stays.
  const int room = std::max(statsMin, total - chartWanted);
  return std::clamp(wanted, statsMin, room);
}

StatsSplitter::StatsSplitter(QWidget* parent) : QSplitter(Qt::Vertical, parent) {
  // A drag of the bar sets the height the statistics panel keeps.
  connect(this, &QSplitter::splitterMoved, this, [this] { RememberStatsHeight(); });
}

void StatsSplitter::RememberStatsHeight() {
  if (count() < 2) return;
  const int h = sizes().value(1);
  if (h > 0) wanted_ = h;
}

void StatsSplitter::resizeEvent(QResizeEvent* ev) {
  QSplitter::resizeEvent(ev);
  Arrange();
}

void StatsSplitter::Arrange() {
  if (count() < 2 || widget(1)->isHidden()) return;
  const QList<int> now = sizes();
  const int total = now[0] + now[1];
  if (total <= 0) return;
  const QWidget* pane = widget(1);
  const int statsMin = std::max(pane->minimumHeight(), pane->minimumSizeHint().height());
  const int stats = StatsPaneHeight(total, wanted_, statsMin, kChartWanted);
  if (stats != now[1]) setSizes({total - stats, stats});
}

}  // namespace varnel
