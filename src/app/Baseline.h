#pragma once
// What lies under the lines of a spectrum: a dark spectrum taken with the shutter closed, an
// automatic baseline estimated from the spectrum itself, and the noise about it.
#include <cstddef>
#include <span>
#include <vector>

namespace varnel {

// The width of the automatic baseline when none is given, nm: several times the base of a
// line at the resolutions the workbench meets, and well below the extent of a band.
inline constexpr double kDefaultBaselineWidthNm = 1.0;

// The values of a curve (fromX ascending, fromY) at the wavelengths x: linear interpolation
// between its points, its first or last value beyond its ends. A curve without points gives
// zeros. A dark spectrum is taken onto each spectrum's own wavelengths with it.
std::vector<double> InterpolateOnto(std::span<const double> fromX, std::span<const double> fromY,
                                    std::span<const double> x);

// The automatic baseline of a spectrum (x ascending) by SNIP, the statistics-sensitive
// non-linear iterative peak clipping of gamma-ray, X-ray and Raman spectroscopy (Ryan et al.
// 1988; Morháč & Matoušek 2008, with the decreasing clipping window): every value is replaced
// by the mean of its two neighbours at distance p whenever that mean is lower, for p from the
// half-width down to 1. Features narrower than `widthNm` (lines, blends of a few lines) are
// clipped away; slower ones (pedestal, stray light, a slope) stay in the baseline.
//
// Chosen over asymmetric least squares because its one parameter is a width, which a
// physicist sets in nanometres from the line widths in front of them, where least squares
// asks for a smoothness and an asymmetry without units; and because it costs a fixed number of
// passes instead of a banded solve per iteration.
//
// The clipping runs on block means of the spectrum, a sixteenth of the width wide, and the
// baseline is drawn linearly between the block centres: the mean keeps the noise out of the
// clipping, which would otherwise follow the lowest noise excursions, and the coarse grid
// keeps the cost near one pass over the spectrum whatever the width. A width below two
// sampling steps, or fewer than 3 points, gives a zero baseline.
//
// The noise of the spectrum comes with it (see NoiseEstimate).
class SpectrumBackground {
 public:
  SpectrumBackground() = default;  // no points: zero baseline, zero noise
  SpectrumBackground(std::span<const double> x, std::span<const double> y, double widthNm);

  // The baseline at point i.
  double At(size_t i) const;
  // The baseline at the points 0 .. n - 1.
  std::vector<double> Values() const;
  // Subtracts the baseline from y (the spectrum's points, or as many of them).
  void SubtractFrom(std::span<double> y) const;
  // out[i] = y[i] less the baseline, for the points both hold.
  void SubtractFrom(std::span<const double> y, std::span<double> out) const;
  double Noise() const { return noise_; }
  // True when the sums of the points it was made from are finite: false when a point is not
  // a number or infinite (or when the points are so large that a sum overflows).
  bool SumsFinite() const { return finite_; }

 private:
  // Calls f(from, to, value, slope, centre) for the runs of points [from, to) of the first n on
  // which the baseline is value + slope * (i - centre), in order, covering them once: flat at
  // the first knot before its centre, from each knot's centre to the next one's on the line
  // between them, flat at the last knot from its centre on (one flat run when there is one knot).
  template <class F>
  void ForEachRun(size_t n, F f) const;
  double Slope(size_t b) const;      // from knot b to knot b + 1, per point
  double LastCentre() const;
  size_t FirstAfterFirstCentre() const;  // the first point at or after the first knot's centre
  size_t FirstAfterLastCentre() const;   // and the last one's

  size_t n_ = 0;
  size_t block_ = 1;
  double firstCentre_ = 0;
  std::vector<double> knot_;  // clipped block means
  double noise_ = 0;
  bool finite_ = true;
};

// The automatic baseline at every point: SpectrumBackground(x, y, widthNm).Values().
std::vector<double> SnipBaseline(std::span<const double> x, std::span<const double> y, double widthNm);

// The standard deviation of the noise of a spectrum, from its second differences
// D = 2 y[i] - y[i-2] - y[i+2], which cancel a slope and (at several points per line width)
// most of a line's shape: for white noise of deviation s, the mean of |D| is s * sqrt(12 / pi)
// (the DER_SNR estimate of Stoehr et al. 2008 uses the same differences with a median over
// the points). Here the mean of |D| is taken per block of 16 points (of at most 64 blocks
// spread over the spectrum), and over the blocks the mean of those up to 1.5 times their
// median, so that the blocks crossed by line flanks, far above the median, do not count.
// Fewer than 5 points give 0.
double NoiseEstimate(std::span<const double> y);

// The passes over a spectrum (block means, noise, clipping, subtraction) take four values at a
// time where the processor has AVX2 and two otherwise, adding the same values in the same order:
// the results are the same to the last bit. false holds them to two at a time, for the test that
// compares the two; true lets them take four again. Not for use while spectra are analysed.
void UseWidePasses(bool wide);

}  // namespace varnel
