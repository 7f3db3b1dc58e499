#pragma once
// The analysis and trim steps of the I-V window as plain functions over the arrays of its
// series: least-squares lines, Savitzky-Golay derivatives, reflection about the curve end,
// the comparison with the reference curve, trimming between the cut lines and the points
// that go when the y axis turns logarithmic. Each batch function computes every result
// before it returns, so the window changes its chart only once nothing can fail any more.
#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "charttools/LineFit.h"
#include "charttools/XYSeries.h"

namespace varnel {

// Tags of the I-V chart's series.
inline constexpr int kIvCurveTag = 0;      // raw recordings and the results of analysis commands
inline constexpr int kIvFilteredTag = 15;  // series read from filtered files
inline constexpr int kIvFitLineTag = 9;    // "Линейный МНК" lines (what DeleteFitSeries removes)
inline constexpr int kIvLogFitLineTag = 11;  // "Логарифмический МНК" lines
inline constexpr int kIvFitLinePenWidth = 2;

// The derivative commands' smoothing: a window of 500 samples (501 in effect), degree 3.
inline constexpr int kIvDeriveWindow = 500;
inline constexpr int kIvDeriveDegree = 3;

// The reference series of "Сравнить с эталоном": its title, pen width and colour (0xRRGGBB, blue).
inline constexpr const char* kTheoryTitle = "Theory";
inline constexpr int kTheoryPenWidth = 3;
inline constexpr unsigned kTheoryRgb = 0x0000FF;

struct IvXY {
  double x = 0;
  double y = 0;
};
// The reference curve, 33 points in ascending x; its largest y is 9.32 (point 5).
inline constexpr std::array<IvXY, 33> TheoryPoints{{
    {9, 0},      {10, 1.87},   {12.5, 7.33}, {15, 9.19},  {17.5, 9.32}, {20, 9.11},  {22.5, 8.45},
    {25, 7.97},  {27.5, 7.67}, {30, 7.45},   {35, 6.98},  {40, 6.63},   {50, 6.03},  {60, 5.66},
    {70, 5.35},  {80, 5.08},   {90, 4.83},   {100, 4.64}, {120, 4.32},  {140, 4},    {170, 3.64},
    {200, 3.39}, {250, 2.97},  {300, 2.66},  {350, 2.4},  {400, 2.24},  {450, 2.06}, {500, 1.96},
    {600, 1.79}, {700, 1.58},  {800, 1.49},  {900, 1.31}, {1000, 1.21},
}};

// A series as the analysis reads it: its title and views of its point arrays (equal lengths).
struct IvCurveView {
  std::string_view title;
  std::span<const double> x;
  std::span<const double> y;
};

// A curve computed off the chart, and the index of the input series it came from (-1:
// none), by which the window gives it its source's colour. The window moves x and y into a
// new series (ChartSeries::AddPoints with rvalues).
struct IvCurve : XYSeries {
  int source = -1;
};

// The title of a "Линейный МНК" line: "y=Ax+B; A= " A "  B= " B " err= " Err, each value as
// FormatGeneral(v, 4, 5) with the process-wide decimal separator.
std::string IvFitLineTitle(double a, double b, double err);

// "Линейный МНК": the least-squares line y = A*x + B of every curve (fitted on the values
// rounded to 32-bit floats), one point per point of the curve at its exact x, titled with
// IvFitLineTitle. An empty curve gets no line, so the result may be shorter than the input.
std::vector<IvCurve> LinearFitLines(std::span<const IvCurveView> curves);

// The Savitzky-Golay window of a derivative: a number of samples (the derivative commands'
// 500 by default), a width in volts, or (for the probe analysis) chosen from the sweep.
struct DeriveWindow {
  enum class Kind { Auto, Samples, Volts };
  Kind kind = Kind::Auto;
  double value = 0;
  bool operator==(const DeriveWindow&) const = default;
};
inline constexpr DeriveWindow kIvDefaultWindow{DeriveWindow::Kind::Samples, kIvDeriveWindow};
// "авто", "501 отсч." or "0.8 В" (the value with the process-wide separator; an even number of
// samples is shown as the odd window it acts as).
std::string DeriveWindowText(const DeriveWindow& w);
// Reads "501" (samples), "0.8V", "0,8 В" (volts) or "авто"/"auto"; nullopt for anything else,
// a window of fewer than 5 samples or a width that is not positive.
std::optional<DeriveWindow> ParseDeriveWindow(std::string_view text);

// The window in samples that a derivative of a curve with points at x uses: a window in volts
// spans that many volts at the curve's mean spacing; a window longer than the curve shrinks to
// the largest odd number of samples the curve has. Auto counts as the default 501. At least 5
// samples; a curve of fewer than 5 points gets 0 (it cannot be differentiated).
int DeriveWindowSamples(const DeriveWindow& w, std::span<const double> x);

using IvProgress = std::function<void(std::size_t done, std::size_t total)>;
// The derivative of one curve by the Savitzky-Golay filter (window_size, degree, derivative
// order): a new curve with the source's title and exact x. `scratch` holds the curve's
// points as 32-bit floats and is reused between calls (fresh memory costs a page fault per
// page). Errors of the derivative propagate.
IvCurve SGFilterAndSecondDerive(const IvCurveView& series, int window_size, int degree, int order,
                                TPointArr& scratch);
// "Первая производная" (order 1) and "Двойное дифференцирование" (order 2): the
// Savitzky-Golay derivative of every curve (degree kIvDeriveDegree, the window given, by
// default kIvDeriveWindow samples), with the source's title and exact x. A curve shorter than
// the window is differentiated with the window that fits it (DeriveWindowSamples); a curve with
// fewer than 5 points raises an error naming it before anything is computed; other errors of
// the derivative propagate. `progress`, when given, is told (done, total) before each curve is
// worked on.
std::vector<IvCurve> DerivedCurves(std::span<const IvCurveView> curves, int order,
                                   const IvProgress& progress = {}, const DeriveWindow& window = kIvDefaultWindow);

// "Развернуть": every curve without the negative y values at its end (its first point
// always stays), reflected about its last remaining point: point k becomes (xe - x[k], y[k]),
// from that last point back to the first. An empty curve stays empty.
std::vector<IvCurve> ReflectedCurves(std::span<const IvCurveView> curves);

// How many reference points "Сравнить с эталоном" draws when the curves reach b: every
// point with x <= b and the first one beyond, never fewer than two.
std::size_t TheoryPointsKept(double b);

// The plan of "Сравнить с эталоном": factors[i] multiplies every y of curve i so that its
// largest y becomes the reference's 9.32, and `theory` is the trimmed reference series.
struct ReferenceComparison {
  std::vector<double> factors;
  IvCurve theory;
};
// Checks every curve first: an empty curve, or one whose largest y is 0 (or whose scaled
// values would overflow), raises an error naming it, and then nothing is to be changed.
// b, the bound of the reference, is the largest x of all curves.
ReferenceComparison CompareWithReference(std::span<const IvCurveView> curves);

// A half-open range [first, last) of point indices.
struct IndexRange {
  std::size_t first = 0;
  std::size_t last = 0;
};
// The points "Обрезать" keeps of a curve: the points before the first one whose x is not
// below c go, then the points after the last one whose x is not above d; points at exactly
// c or d stay. Empty when no point is left; never reads past the ends.
IndexRange TrimRange(std::span<const double> x, double c, double d);
// "Обрезать" on one series: nullopt when it keeps every point, else the points it keeps
// (possibly none), copied in one step.
std::optional<XYPoints> TrimCurve(std::span<const double> x, std::span<const double> y, double c, double d);

// The y axis turns logarithmic: nullopt when no point has a y below 0, else the points whose
// y is 0 or more, in order (points at exactly 0 stay).
std::optional<XYPoints> DropNegativeY(std::span<const double> x, std::span<const double> y);

}  // namespace varnel
