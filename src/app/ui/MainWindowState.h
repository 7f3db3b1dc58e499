#pragma once
// What the main window remembers between mouse events: the drag of a line-range end, the
// tracing switch, a label being moved and the statistics cell under the mouse.
#include <cstdint>

namespace varnel {

struct MainWindowState {
  bool RangeDragging = false;
  std::uint8_t RangeDragEnd = 2;  // 0 first end, 1 last end, 2 none
  int RangeDragOrigin = -1;
  bool TraceOn = false;
  bool MarkMoving = false;
  int MovingSeries = -1;
  int MovingPoint = -1;
  int HintCol = 0;
  int HintRow = 0;
};

}  // namespace varnel
