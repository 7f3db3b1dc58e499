#pragma once
// A whole campaign without a window: the peak search over every spectrum of the given
// files, the temperature curves and the standard two-group fits, as the windows do them,
// with the spectra spread over all cores.
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "app/LineAnalysis.h"
#include "app/PeakRecords.h"
#include "curves/Coeffs.h"
#include "curves/CurvePoints.h"
#include "curves/FitTable.h"
#include "curves/GroupFits.h"

namespace varnel {

struct BatchSettings {
  std::string LineTable = "TableValues.txt";
  std::string CoeffsFile = kCoeffsFile;
  double Tolerance = 0.075;  // the main window's tolerance at start
  // The active line range; 0 for RangeLast means the last line of the table.
  int RangeFirst = 1, RangeLast = 0;
  GroupRanges Groups;  // the curves window's ranges at start
  float FirstK = 1.5f;
  int Jobs = 0;  // threads; 0: every core
  bool KeepGoing = false;
  // The dark spectrum file ("" for none; read into Lines.DarkX/DarkY by the run), the automatic
  // baseline and the peak vertex, and what the group fits leave out. All off by default.
  std::string DarkFile;
  LineAnalysisOptions Lines;
  FitExclusionOptions Exclusions;
};

// One spectrum's way through the run.
struct BatchSpectrum {
  std::string File;        // the file it came from
  CurvePeaks Peaks;        // title and peaks, as the peak search leaves them
  std::vector<LineResult> Lines;  // every line of the range: peak, baseline, flags
  TemperatureCurve Curve;  // its temperature curve
  FitTableRow Cold, Hot;   // the standard fit over groups I and II
  std::string Advice;      // ToleranceAdvice for this spectrum ("" when the tolerance suits it)
};

// A file or spectrum that could not be processed: the file, and the message.
struct BatchProblem {
  std::string File;
  std::string Message;
};

struct BatchResult {
  std::vector<BatchSpectrum> Spectra;  // in the order the files and their curves come
  std::vector<BatchProblem> Problems;  // the files and spectra skipped (with KeepGoing)
  FitProvenance Provenance;
  std::vector<FitTableRow> FitRows() const;  // cold, hot per spectrum, spectra numbered from 1
  // The first spectrum's advice on the tolerance, with its file, or "".
  std::string ToleranceAdvice() const;
};

// Raised for anything that stops the run: the line table, the coefficients, the ranges, and
// without KeepGoing the first bad file or spectrum; the text names the file.
struct BatchError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads the line table and the coefficients, then every spectrum of `files` (spectrum text
// files and containers, told apart as the main window does for files it is given). `progress`
// is called now and then from the calling thread with the spectra done and the spectra known
// so far. With KeepGoing a bad file or spectrum is left out of every result and listed in
// Problems; without it the first one raises BatchError.
BatchResult RunBatch(const BatchSettings& settings, const std::vector<std::string>& files,
                     const std::function<void(size_t done, size_t total)>& progress = {});

// Writes the files into `folder`: Peaks.txt, PeaksForOrigin.txt, Curves.txt, Fits.csv (Fits.json
// with json) and Lines.csv, all of them or none: a failure (a full disk, a file-size limit, a
// file that cannot be replaced, a folder that takes no new file) leaves the files that were
// there as they were and no temporary file behind, and raises EInOutError naming the file.
// Temporary files of these names left by a run that was killed are removed first. The files'
// texts are made on up to `jobs` threads (0: every core). Returns the paths.
std::vector<std::string> WriteBatchFiles(const BatchResult& r, const std::string& folder, bool json, int jobs = 1);

}  // namespace varnel
