#pragma once
// The splitter between the chart (above) and the statistics panel (below). The chart gets
// the space first: when the window grows the chart takes the gain; when it shrinks the
// statistics panel gives up its height first, down to its minimum, so the chart keeps a
// useful size. The panel's height chosen by the user (dragging the bar, or the remembered
// desk) is what it returns to when there is room again.
#include <QSplitter>

namespace varnel {

// The statistics panel's height in a splitter of `total` pixels (bar excluded): the wanted
// height, less whatever would leave the chart below `chartWanted`, never below `statsMin`
// and never more than the total.
int StatsPaneHeight(int total, int wanted, int statsMin, int chartWanted);

class StatsSplitter : public QSplitter {
  Q_OBJECT
 public:
  // The chart's part is widget 0, the statistics panel widget 1 (added by the caller).
  explicit StatsSplitter(QWidget* parent = nullptr);

  // The chart's height below which the statistics panel starts to give way.
  static constexpr int kChartWanted = 320;
  // The statistics panel's height at the start, until the user moves the bar.
  static constexpr int kStatsStart = 170;

  int WantedStatsHeight() const { return wanted_; }
  // Takes the statistics panel's present height as the wanted one (after sizes were
  // restored from the desk).
  void RememberStatsHeight();

 protected:
  void resizeEvent(QResizeEvent* ev) override;

 private:
  void Arrange();
  int wanted_ = kStatsStart;
};

}  // namespace varnel
