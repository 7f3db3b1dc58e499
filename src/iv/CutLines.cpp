#include "iv/CutLines.h"

#include <cstdlib>
#include <utility>

#include "text/NumberText.h"

namespace varnel {

namespace {
int LinePixel(double pos, PlotEdges plot) {
  return static_cast<int>(RoundToInteger(plot.Left + pos * (plot.Right - plot.Left)));
}
}  // namespace

int CutLines::GetCut1(PlotEdges plot) const {
  return LinePixel(Cut1Pos, plot);
}

int CutLines::GetCut2(PlotEdges plot) const {
  return LinePixel(Cut2Pos, plot);
}

bool CutLines::ToggleShown() {
  CutsShown = !CutsShown;
  return CutsShown;
}

CutStep CutLines::Press(int x, PlotEdges plot) {
  if (!CutsShown) return {};
  const bool near1 = std::abs(x - GetCut1(plot)) < kCutGrabPixels;
  const bool near2 = std::abs(x - GetCut2(plot)) < kCutGrabPixels;
  if (!near1 && !near2) return {};  // the press is the chart's
  LastDragX = x;
  // The first line wins when both are within reach. Zoom goes off for either line: a
  // rectangle begun by the same press would zoom, or undo the zoom, on release.
  if (near1)
    DraggingCut1 = true;
  else
    DraggingCut2 = true;
  return {CutZoom::Off, false};
}

CutStep CutLines::Move(int x, PlotEdges plot) {
  if (!DraggingCut1 && !DraggingCut2) return {};
  // A plot area without width has no inside to drag in.
  if (x < plot.Left || x > plot.Right || plot.Right <= plot.Left) return EndDrag();
  const double step = static_cast<double>(x - LastDragX) / (plot.Right - plot.Left);
  if (DraggingCut1) Cut1Pos += step;
  if (DraggingCut2) Cut2Pos += step;
  LastDragX = x;
  return {CutZoom::Keep, true};
}

CutStep CutLines::Release() {
  return EndDrag();
}

CutStep CutLines::Leave() {
  return EndDrag();
}

CutStep CutLines::EndDrag() {
  DraggingCut1 = false;
  DraggingCut2 = false;
  return {CutZoom::On, false};
}

std::optional<TrimBounds> CutLines::Trim(PlotEdges plot, const std::function<double(double)>& pixelToValue) {
  if (!CutsShown) return std::nullopt;
  if (Cut1Pos > Cut2Pos) std::swap(Cut1Pos, Cut2Pos);
  TrimBounds b{pixelToValue(GetCut1(plot)), pixelToValue(GetCut2(plot))};
  Cut1Pos = 0;
  Cut2Pos = 1;
  return b;
}

}  // namespace varnel
