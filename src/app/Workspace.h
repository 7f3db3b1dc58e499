#pragma once
// The state of the spectrum workspace that several windows read: the peak tolerance and the
// first K, the peaks of the loaded spectra, the active line range and the statistics'
// formula. The main window owns it; the curves window and the chooser read it.
#include <string>
#include <vector>

#include "app/LineAnalysis.h"
#include "app/PeakRecords.h"

namespace varnel {

struct Workspace {
  double PeakTolerance = 0.075;
  float FirstK = 1.5f;
  PeakIndexTable PeakIndexList;
  std::vector<CurvePeaks> CurvePeaksList;
  int NextSeriesTag = 0;
  int RangeFirst = 1;
  int RangeLast = 1;
  int StatColumnCount = 0;
  std::string StatFormula;
  // What the peak search takes off the spectra and how it places a peak (all off at start),
  // and the dark spectrum's file when one is taken off.
  LineAnalysisOptions LineOptions;
  std::string DarkFile;

  void ClearPeakIndex() { PeakIndexList.clear(); }
  void ClearCurvePeaks() { CurvePeaksList.clear(); }
};

}  // namespace varnel
