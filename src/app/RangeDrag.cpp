/*
 * Drags one end of the workspace's row range with the left mouse button. A press on the first or
 * last row picks that end, and moves set it to the row under the pointer. Release commits it,
 * swapping the ends if needed so first never exceeds last. RangeDragEnd (0 first, 1 last, 2 none)
 * and RangeDragOrigin (-1 none) carry the drag between calls.
 */
#include "app/RangeDrag.h"

#include <algorithm>
#include <utility>

namespace varnel {

namespace {
int& DraggedEnd(Workspace& ws) {
  return ws.RangeDragEnd == 0 ? ws.RangeFirst : ws.RangeLast;
}
bool IsDataRow(int r, int n) {
  return r >= 1 && r <= n;
}
}  // namespace

bool RangeDragDown(Workspace& ws, int r, bool leftButton) {
  if (!leftButton || (r != ws.RangeFirst && r != ws.RangeLast)) return false;
  ws.RangeDragging = true;
  ws.RangeDragEnd = r == ws.RangeFirst ? 0 : 1;
  ws.RangeDragOrigin = r;
  return true;
}

void RangeDragCancel(Workspace& ws) {
  // The guard keeps a cancel with no drag under way from writing anything back.
  if (ws.RangeDragEnd != 2 && ws.RangeDragOrigin != -1) DraggedEnd(ws) = ws.RangeDragOrigin;
  ws.RangeDragging = false;
  ws.RangeDragOrigin = -1;
  ws.RangeDragEnd = 2;
}

bool RangeDragMove(Workspace& ws, int r, int n) {
  if (!ws.RangeDragging) return false;
  if (IsDataRow(r, n)) {
    DraggedEnd(ws) = r;
    return true;
  }
  RangeDragCancel(ws);
  return false;
}

bool RangeDragUp(Workspace& ws, int r, int n) {
  if (!ws.RangeDragging) return false;
  ws.RangeDragging = false;
  // With first 3 and last 7, moves that bring last to 3 make both ends equal, so a release
  // restores 7.
  if (IsDataRow(r, n) && ws.RangeFirst != ws.RangeLast) {
    DraggedEnd(ws) = r;
    ws.RangeDragOrigin = -1;
    ws.RangeDragEnd = 2;
    if (ws.RangeFirst > ws.RangeLast) std::swap(ws.RangeFirst, ws.RangeLast);
    return true;
  }
  RangeDragCancel(ws);
  return false;
}

void ClampRangeToRows(Workspace& ws, int n) {
  n = std::max(n, 1);
  // With 5 rows, a range of 8..10 becomes 1..5, while 2..9 is clamped to 2..5.
  if (std::min(ws.RangeFirst, ws.RangeLast) > n) {
    ws.RangeFirst = 1;
    ws.RangeLast = n;
    return;
  }
  ws.RangeFirst = std::clamp(ws.RangeFirst, 1, n);
  ws.RangeLast = std::clamp(ws.RangeLast, 1, n);
}

}  // namespace varnel
