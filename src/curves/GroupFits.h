#pragma once
// Least-squares lines over the points of temperature curves: the fit of a stretch of a
// curve, the line drawn for a fit and its title with 1/A, B and the average relative error,
// and the ranges of the cold and hot line groups.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "charttools/LineFit.h"
#include "charttools/XYSeries.h"

namespace varnel {

// Tags of the fit lines on the curves chart, one per command that draws them.
inline constexpr std::uint8_t kHotFitTag = 3;        // hot group only
inline constexpr std::uint8_t kWholeFitTag = 9;      // every point of each curve
inline constexpr std::uint8_t kStandardFitTag = 12;  // cold and hot group

// Title prefixes of the fit lines.
inline constexpr std::string_view kColdFitPrefix = "I : y=-Ax+B; 1/A= ";
inline constexpr std::string_view kHotFitPrefix = "II : y=-Ax+B; 1/A= ";
inline constexpr std::string_view kWholeFitPrefix = "y=-Ax+B; 1/A= ";
// What follows the prefix in the title of a fit over a curve without points.
inline constexpr std::string_view kNoPointsFitText = "нет точек";

// Point numbers (from 1) of the cold group (I) and the hot group (II) of every curve.
struct GroupRanges {
  int ColdFrom = 1;
  int ColdTo = 9;
  int HotFrom = 10;
  int HotTo = 23;
};

// Whether the ranges dialog accepts `r`: 1 <= first <= last in both groups and, when the
// chart holds a series (firstSeriesPoints = its point count), both groups end within it.
bool RangesAcceptable(const GroupRanges& r, std::optional<int> firstSeriesPoints);

// Points first..last (from 1) of a curve rounded to 32-bit floats, as a fit sees them; raises
// "bad borders" when the stretch is not within the curve.
TPointArr CurveRangePoints(std::span<const double> xs, std::span<const double> ys, int first, int last);

// Fit over points first..last (from 1) of a curve, the values rounded to 32-bit floats as the
// chart's fits round them; raises "bad borders" when the stretch is not within the curve.
TLineFit FitCurveRange(std::span<const double> xs, std::span<const double> ys, int first, int last);

// The title of a fit line: prefix, 1/A = -1/A (general format, 4 digits), "  B= " B,
// " err= " Err, with the process-wide decimal separator. A slope of exactly 0 raises the
// arithmetic error "Floating point division by zero".
std::string FitLineTitle(std::string_view prefix, const TLineFit& fit);

// The line of a fit over points first..last of a curve with x values xs: one point
// (x, A*x + B) per fitted point, and its title. The empty stretch 1..0 (a curve without
// points, which no fit touched) gives a line without points titled prefix + kNoPointsFitText;
// another stretch outside xs raises "bad borders".
XYSeries MakeFitLine(std::string_view prefix, const TLineFit& fit, std::span<const double> xs, int first,
                     int last);

}  // namespace varnel
