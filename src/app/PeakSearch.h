#pragma once
// Finding the peak of a spectrum at a spectral line.
#include <span>
#include <string>
#include <vector>

#include "app/PeakRecords.h"

namespace varnel {

// The index of the peak of the points (x ascending) for the line at lambda within
// +-tolerance, or -1. First the highest local maximum of the window (a point higher than
// the one before it and not lower than the one after it; the first point beyond
// lambda + tolerance closes the window), else the highest point strictly inside the window.
// Heights of -42 or less never count. O(log N + points in the window).
int FindLinePeak(std::span<const double> x, std::span<const double> y, double lambda, double tolerance);

// The same result by a scan over every point, for checking the fast search.
int FindLinePeakScan(std::span<const double> x, std::span<const double> y, double lambda, double tolerance);

// The peaks of one spectrum for the given line wavelengths: pairs (line index into
// lambdas, point index), only for lines that have a peak, in line order. Samples whose x or
// y is not finite (NaN, an infinity: a damaged container) take no part: the search passes
// over them as if they were not there, so none of them is ever a peak.
struct LinePeak {
  int line;
  int point;
};
using LinePeakFinder = int (*)(std::span<const double>, std::span<const double>, double, double);
std::vector<LinePeak> FindSpectrumPeaks(std::span<const double> x, std::span<const double> y,
                                        std::span<const double> lambdas, double tolerance,
                                        LinePeakFinder find = FindLinePeak);

// The lines a peak search looks for: the wavelength and the line-table row of each line of
// the active range, in line order.
struct ActiveLines {
  std::vector<double> lambdas;
  std::vector<int> lines;
};
// Lines first..last (from 1) of a line table whose wavelength texts are `values`, every one
// parsed (with the decimal separator `sep`) before any spectrum is searched; a row beyond
// the table reads as an empty text and raises the conversion error as one.
ActiveLines ParseActiveLines(const std::vector<std::string>& values, int first, int last, char sep);

// The peak search over one spectrum (x ascending): a point index and a line-table row per
// active line that has a peak, in line order. SeriesTag is left 0 for the caller.
PeakIndexRec FindPeakIndices(std::span<const double> x, std::span<const double> y, const ActiveLines& lines,
                             double tolerance);
// A spectrum's peaks at the point indices of `rec` (valid indices of x and y), keyed by the
// lines of `rec`. Title and colour are left for the caller.
CurvePeaks PeaksAt(std::span<const double> x, std::span<const double> y, const PeakIndexRec& rec);

// True when every x and y is finite.
bool AllSamplesFinite(std::span<const double> x, std::span<const double> y);

// The lines (indices into lambdas, ascending) whose peak window [lambda - t, lambda + t]
// holds a sample that is not finite: a sample with a finite x by that x, one without by the
// finite x of its neighbours in the order given (it lies somewhere between them). The peak
// found for such a line may not be the one the spectrum has. Empty when all are finite.
std::vector<int> LinesWithNonFiniteSamples(std::span<const double> x, std::span<const double> y,
                                           std::span<const double> lambdas, double tolerance);

// Removes the samples whose x or y is not finite (both arrays are cut to the shorter first).
void DropNonFiniteSamples(std::vector<double>& x, std::vector<double>& y);

// A spectrum whose peak windows hold samples that are not finite, and those lines
// (line-table rows).
struct NonFiniteLines {
  std::string spectrum;
  std::vector<int> lines;
};
// "линия 11" or "линии 3, 7".
std::string LineNumbersText(std::span<const int> lines);
// The warning the main window shows after a search that passed over such samples: every
// spectrum (the first 20, then how many more) with its lines.
std::string NonFiniteSamplesMessage(std::span<const NonFiniteLines> spectra);

}  // namespace varnel
