#pragma once
// The points of a temperature curve: one point (F, Ln Z) per line whose peak a spectrum
// has, Z being the peak intensity weighted by the line's coefficients.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/PeakRecords.h"
#include "charttools/XYSeries.h"
#include "curves/Coeffs.h"
#include "text/Errors.h"

namespace varnel {

// The points of one curve in the order the curves chart keeps them (ascending x, equal x in
// line order), each with the 1-based line-table row it came from.
// x is F of the line, y is Ln Z.
struct TemperatureCurve : XYPoints {
  std::vector<int> line;  // line-table row of the point
  std::vector<std::uint32_t> flags;  // the line flags of the point's peak (app/LineFlags.h)
  int Count() const { return static_cast<int>(x.size()); }
};

// Ln Z for intensity I on table row `row` (0-based): Z = ((k*I)/S)/((row + firstK - 0.5)*2 + 1),
// left to right. A zero S, or a Z whose logarithm is undefined, raises the arithmetic error.
double CurveLnZ(double intensity, const TCoeffInfo& coeff, int row, float firstK);

// An arithmetic error caused by a line's coefficients whatever the peak's intensity (S = 0,
// k = 0, k and S of opposite signs): the coefficient file is at fault, not the spectrum.
class ECoeffMathError : public EMathError {
 public:
  ECoeffMathError(const std::string& text, int line) : EMathError(text), line_(line) {}
  int Line() const { return line_; }

 private:
  int line_;
};

// The curve of one spectrum's peaks: each peak of a line from rangeFirst on takes the
// coefficients of its own line (row line - 1); lines without a peak and peaks of lines beyond
// the table give no point. An arithmetic error raises EMathError whose text is the
// arithmetic text followed by the spectrum's title and the line number; when the line's
// coefficients alone cause it, ECoeffMathError whose text names the coefficient file, the
// line and its k and S instead.
//
// With `baselineTakenOff`, a peak at or below zero gives no point instead: a line sunk in the
// noise comes out so once a baseline is taken off the spectrum, and has no logarithm.
TemperatureCurve CurvePoints(const CurvePeaks& peaks, int rangeFirst, float firstK, const TCoeffTable& table,
                             bool baselineTakenOff = false);

}  // namespace varnel
