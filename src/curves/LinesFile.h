#pragma once
// "Lines.csv": every line of every spectrum with its peak, the baseline under it, its flags and
// whether the group fits used it; one row per spectrum and line, after the provenance lines of
// the fit table.
#include <span>
#include <string>
#include <vector>

#include "app/LineAnalysis.h"
#include "curves/Coeffs.h"
#include "curves/CurvePoints.h"
#include "curves/FitTable.h"

namespace varnel {

// One spectrum's lines as the file lists them.
struct LinesFileSpectrum {
  std::string Title;
  std::vector<LineResult> Lines;  // in range order, lines without a peak included
  std::vector<int> FittedCold, FittedHot;  // line-table rows the fits of groups I and II used
};

// The line-table rows that the fits of groups I and II of a spectrum's curve use: the curve of
// its peaks, each group fitted leaving out what `exclusions` say. A curve that cannot be made
// or a group that does not fit it uses no line.
struct GroupLines {
  std::vector<int> Cold, Hot;
};
GroupLines FittedGroupLines(const CurvePeaks& peaks, int rangeFirst, float firstK, const TCoeffTable& table,
                            const GroupRanges& groups, const FitExclusionOptions& exclusions,
                            bool baselineTakenOff);

// The column captions.
const std::vector<std::string>& LinesFileHeader();

// The file's text (UTF-8, CR LF): the provenance lines, the header, then per spectrum (numbered
// from 1) and line: spectrum number, title, line, its wavelength, the peak's x and y, the
// baseline under it, its height above the baseline, its width at half height, its flags, and
// 1 or 0 for used in the fit of group I and of group II. Numbers with "." and as many digits as
// read back the same; what a line without a peak lacks is an empty field.
std::string LinesCsv(const FitProvenance& prov, std::span<const LinesFileSpectrum> spectra);

}  // namespace varnel
