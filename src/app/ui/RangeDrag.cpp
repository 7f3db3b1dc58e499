/*
 * Handles dragging a range end as a small state machine over MainWindowState. Down records which
 * end moves and its starting row. Move retargets that end while the row is inside the table. Up
 * commits and orders the ends. Cancel puts the end back.
 */
#include "app/ui/RangeDrag.h"

#include <algorithm>
#include <utility>

namespace varnel {

namespace {
int& DraggedEnd(Workspace& ws, const MainWindowState& st) {
  // RangeDragEnd 0 selects RangeFirst; any other value selects RangeLast.
  return st.RangeDragEnd == 0 ? ws.RangeFirst : ws.RangeLast;
}
bool IsDataRow(int r, int n) {
  return r >= 1 && r <= n;
}
}  // namespace

bool RangeDragDown(Workspace& ws, MainWindowState& st, int r, bool leftButton) {
  if (!leftButton || (r != ws.RangeFirst && r != ws.RangeLast)) return false;
  st.RangeDragging = true;
  st.RangeDragEnd = r == ws.RangeFirst ? 0 : 1;
  st.RangeDragOrigin = r;
  return true;
}

void RangeDragCancel(Workspace& ws, MainWindowState& st) {
  if (st.RangeDragEnd != 2 && st.RangeDragOrigin != -1) DraggedEnd(ws, st) = st.RangeDragOrigin;
  st.RangeDragging = false;
  st.RangeDragOrigin = -1;
  st.RangeDragEnd = 2;
}

bool RangeDragMove(Workspace& ws, MainWindowState& st, int r, int n) {
  if (!st.RangeDragging) return false;
  if (IsDataRow(r, n)) {
    DraggedEnd(ws, st) = r;
    return true;
  }
  RangeDragCancel(ws, st);
  return false;
}

bool RangeDragUp(Workspace& ws, MainWindowState& st, int r, int n) {
  if (!st.RangeDragging) return false;
  st.RangeDragging = false;
  // Move has already put the end on r. With first 3 and last 7, dropping the last end on row 3
  // makes the ends equal, so the drag cancels and last returns to 7.
  if (IsDataRow(r, n) && ws.RangeFirst != ws.RangeLast) {
    DraggedEnd(ws, st) = r;
    st.RangeDragOrigin = -1;
    st.RangeDragEnd = 2;
    // With first dragged to 9 and last at 7, the result is first 7 and last 9.
    if (ws.RangeFirst > ws.RangeLast) std::swap(ws.RangeFirst, ws.RangeLast);
    return true;
  }
  RangeDragCancel(ws, st);
  return false;
}

void ClampRangeToRows(Workspace& ws, int n) {
  n = std::max(n, 1);
  // With n = 4, a range of 6..8 becomes 1..4, while 2..8 becomes 2..4.
  if (std::min(ws.RangeFirst, ws.RangeLast) > n) {
    ws.RangeFirst = 1;
    ws.RangeLast = n;
    return;
  }
  ws.RangeFirst = std::clamp(ws.RangeFirst, 1, n);
  ws.RangeLast = std::clamp(ws.RangeLast, 1, n);
}

}  // namespace varnel
