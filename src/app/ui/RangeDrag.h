#pragma once
// The drag of the ends of the active line range in the line table, as plain steps over the
// workspace. r is the data row under the mouse (outside 1..n when there is none).
#include "app/Workspace.h"
#include "app/ui/MainWindowState.h"

namespace varnel {

// Mouse down: a left press on an end row starts dragging that end (the first end when
// both are on r). Returns true when a drag started.
bool RangeDragDown(Workspace& ws, MainWindowState& st, int r, bool leftButton);
// Mouse move while dragging: moves the dragged end to r (true: redraw), or cancels the
// drag when r is outside the data rows (false).
bool RangeDragMove(Workspace& ws, MainWindowState& st, int r, int n);
// Mouse up while dragging: commits (true: ends put in order, the peak search runs) when r
// is a data row and the ends differ; otherwise cancels.
bool RangeDragUp(Workspace& ws, MainWindowState& st, int r, int n);
// Cancels a drag: the dragged end goes back where it started.
void RangeDragCancel(Workspace& ws, MainWindowState& st);

// After rows were deleted from a table of n rows: the range ends are kept within 1..n, so
// the peak search never reads past the table; a range with no row left in the table
// becomes the whole table.
void ClampRangeToRows(Workspace& ws, int n);

}  // namespace varnel
