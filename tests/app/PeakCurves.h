#pragma once
// Peaks of a few spectra, as the peak search leaves them, for the peak files' tests.
#include <string>
#include <utility>
#include <vector>

#include "app/PeakRecords.h"

namespace varnel::test {

inline CurvePeaks PeakCurve(std::vector<PeakPos> points, std::string title) {
  CurvePeaks c;
  c.points = std::move(points);
  c.Title = std::move(title);
  return c;
}

inline CurvePeaks OneSpectrum() {
  return PeakCurve({{656.28, 123.25, 1}, {486.1, 50, 2}}, "a.txt");
}

// The second spectrum lacks line 2; the third has line 4, which the first lacks.
inline std::vector<CurvePeaks> MissingLines() {
  return {PeakCurve({{5.5, 10, 1}, {486.1, 50, 2}, {656.28, 123.25, 3}}, "a"),
          PeakCurve({{5.5, 11, 1}, {656.28, -0.5, 3}}, "b"),
          PeakCurve({{5.5, 12, 1}, {486.1, 52.25, 2}, {656.28, 1234.5678, 3}, {700, 9, 4}}, "c")};
}

}  // namespace varnel::test
