#pragma once
// How far a found peak can be trusted: the vertex of the peak between samples, the flags of
// a line whose peak is doubtful, and the advice on a tolerance that cannot work.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/LineFlagNames.h"

namespace varnel {

class SpectrumBackground;

// The position and height of a peak between samples: the vertex of the parabola through the
// logarithms of the peak sample p and its two neighbours, which is exact for a Gaussian line.
// Where that is undefined (p at an end of the spectrum, a height of 0 or below, a parabola
// that does not open downwards, a vertex beyond the neighbours) it is the sample itself and
// Refined is false.
struct PeakVertex {
  double x = 0, y = 0;
  bool Refined = false;
};
PeakVertex GaussianPeakVertex(std::span<const double> x, std::span<const double> y, int p);

// The full width at half height of the peak at sample p of y (x ascending) standing on the
// baseline `base`, with the half-height crossings interpolated between samples; NaN when the
// peak is not above the baseline or a side does not come down to half within the spectrum.
// The baseline is taken as level across the line: it changes over its clipping width, which
// is several line widths. A peak with fewer than 3 samples above half height (sampled at about
// one step per width) takes the width of the Gaussian through the logarithms of its top three
// samples instead, where that is defined: straight lines between samples that far apart would
// make the width anything from one to two widths.
double PeakHalfWidth(std::span<const double> x, std::span<const double> y, int p, double base = 0);

// What the flags are judged on, for one spectrum.
struct LineCheckInput {
  std::span<const double> x;         // wavelengths, ascending
  std::span<const double> searched;  // the intensities the peak search ran on
  std::span<const double> measured;  // intensities as measured: saturation is judged here
  const SpectrumBackground* level = nullptr;  // the baseline under `searched` (null: 0)
  double noise = 0;                           // standard deviation of the noise
};

struct LineCheck {
  std::uint32_t Flags = 0;
  double Height = std::numeric_limits<double>::quiet_NaN();  // above the baseline, at the peak sample
  double Width = std::numeric_limits<double>::quiet_NaN();   // at half height, nm (not for an edge)
};

// The flags of every line (peaks[j]: the peak sample of line j at lambdas[j], -1 for none),
// searched within +-tolerance as the peak search does.
std::vector<LineCheck> CheckLines(const LineCheckInput& in, std::span<const int> peaks,
                                  std::span<const double> lambdas, double tolerance);
// The same into out (one per line: as many as peaks and lambdas both have).
void CheckLines(const LineCheckInput& in, std::span<const int> peaks, std::span<const double> lambdas,
                double tolerance, std::span<LineCheck> out);

// Advice on a tolerance that cannot work for a spectrum sampled at x: below half its mean
// sampling step (a window may hold no sample, and its line no peak), or so wide that the
// windows of two lines next to each other in wavelength overlap (one line can take the
// other's peak). `lines` are the line-table rows of lambdas (empty: numbered from 1). The
// text of every case that applies, joined by "; "; "" when the tolerance is fine.
std::string ToleranceAdvice(std::span<const double> x, std::span<const double> lambdas,
                            std::span<const int> lines, double tolerance);
// The same for many spectra over one line table: the windows' part depends on the table and
// the tolerance only, so it is found once, as ToleranceAdvice({}, lambdas, lines, tolerance)
// (no spectrum), and given here with each spectrum's x.
std::string ToleranceAdvice(std::span<const double> x, double tolerance, std::string_view windowsAdvice);

}  // namespace varnel
