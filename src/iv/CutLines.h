#pragma once
// The two vertical cut lines of the I-V chart, without widgets: where they stand, which one
// follows the mouse, and what the chart's rectangle zoom must be after each mouse event.
// The window forwards its chart's mouse events with their pixel x and the plot area's edges,
// applies the returned zoom switch and redraws its overlay when asked.
#include <functional>
#include <optional>

namespace varnel {

// The plot area's left and right edges in pixels, as the chart reports them.
struct PlotEdges {
  int Left = 0;
  int Right = 0;
};

// What the chart's rectangle zoom must be after a mouse event.
enum class CutZoom {
  Keep,  // leave it as it is: the event is the chart's (a press away from the lines may start a zoom)
  Off,   // switch it off and drop the rectangle this press began (Chart::CancelZoomDrag): a line is grabbed
  On,    // switch it on: no line is grabbed any more
};

// The outcome of a mouse event for the window.
struct CutStep {
  CutZoom zoom = CutZoom::Keep;
  bool repaint = false;  // a line moved: redraw the overlay
};

// The x values between which "Обрезать" keeps the points of every curve, c <= d on an
// ascending axis; points at exactly c or d stay.
struct TrimBounds {
  double c = 0;
  double d = 0;
};

// A press closer than this many pixels to a line grabs it.
inline constexpr int kCutGrabPixels = 5;
// The lines are drawn 2 pixels wide in blue (0xRRGGBB), from the top to the bottom of the plot area.
inline constexpr int kCutLinePenWidth = 2;
inline constexpr unsigned kCutLineRgb = 0x0000FF;

class CutLines {
 public:
  bool CutsShown = false;
  // Positions as fractions of the plot area's width from its left edge; not limited to
  // [0, 1], a line may stand a few pixels outside the plot area after a drag.
  double Cut1Pos = 0.1;
  double Cut2Pos = 0.9;
  bool DraggingCut1 = false;
  bool DraggingCut2 = false;
  int LastDragX = 0;  // mouse x at the press or at the last drag step

  // Pixel x of the first line: Left + Cut1Pos * (Right - Left), rounded to the nearest integer (halves to
  // even).
  int GetCut1(PlotEdges plot) const;
  // Pixel x of the second line, the same with Cut2Pos.
  int GetCut2(PlotEdges plot) const;

  // "Показать отсечки": toggles CutsShown and returns it; the chart is flat exactly while the lines are
  // shown.
  bool ToggleShown();

  // Mouse press at pixel x, any button: grabs the first line when x is within the grab distance
  // of it, else the second when within reach of that one; nothing when the lines are hidden.
  CutStep Press(int x, PlotEdges plot);
  // Mouse move: the grabbed line follows x; leaving the plot area ends the drag for good.
  CutStep Move(int x, PlotEdges plot);
  // Mouse release: ends any drag and switches zoom on.
  CutStep Release();
  // The mouse left the chart: the same as a release.
  CutStep Leave();

  // "Обрезать": nothing (nullopt) while the lines are hidden. Otherwise puts the lines in
  // order (swapping the fractions when the first stands right of the second), converts their
  // pixel x into axis values with `pixelToValue`, moves the lines to the plot area's edges
  // (0 and 1) and returns the values.
  std::optional<TrimBounds> Trim(PlotEdges plot, const std::function<double(double)>& pixelToValue);

 private:
  CutStep EndDrag();
};

}  // namespace varnel
