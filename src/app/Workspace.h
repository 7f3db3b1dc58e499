#pragma once
// The state of the spectrum workspace that several windows read: the peaks of the loaded
// spectra, the active line range and the interaction flags of the main window.
#include <cstdint>
#include <string>
#include <vector>

namespace varnel {

// One found peak: its wavelength and intensity, and the line-table row it belongs to.
struct PeakPos {
  double x = 0;
  double y = 0;
  int line = 0;  // 1-based line-table row
};

// The peaks of one spectrum, one entry per line that yielded a peak, in line order.
struct CurvePeaks {
  std::vector<PeakPos> points;
  std::string Title;
  std::uint32_t color = 0;  // 0xRRGGBB of the spectrum's line

  // The peak of a line, or nullptr when the spectrum has none for it.
  const PeakPos* FindLine(int line) const {
    for (const auto& p : points)
      if (p.line == line) return &p;
    return nullptr;
  }
};

// The peak points of one chart series as point indices, one per line that yielded a peak.
struct PeakIndexRec {
  std::vector<int> Indices;  // 0-based point indices, in line order
  std::vector<int> Lines;    // the line-table row of each entry of Indices
  int SeriesTag = 0;
};

struct Workspace {
  double PeakTolerance = 0.075;
  float FirstK = 1.5f;
  std::vector<PeakIndexRec> PeakIndexList;
  std::vector<CurvePeaks> CurvePeaksList;
  int NextSeriesTag = 0;
  int RangeFirst = 1;
  int RangeLast = 1;
  bool RangeDragging = false;
  std::uint8_t RangeDragEnd = 2;  // 0 first end, 1 last end, 2 none
  int RangeDragOrigin = -1;
  bool TraceOn = false;
  bool MarkMoving = false;
  int MovingSeries = -1;
  int MovingPoint = -1;
  int StatColumnCount = 0;
  std::string StatFormula;
  int HintCol = 0;
  int HintRow = 0;

  void ClearPeakIndex() { PeakIndexList.clear(); }
  void ClearCurvePeaks() { CurvePeaksList.clear(); }
};

}  // namespace varnel
