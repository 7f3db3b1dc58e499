#pragma once
// Finding the peak of a spectrum at a spectral line.
#include <span>
#include <vector>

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
// lambdas, point index), only for lines that have a peak, in line order.
struct LinePeak {
  int line;
  int point;
};
using LinePeakFinder = int (*)(std::span<const double>, std::span<const double>, double, double);
std::vector<LinePeak> FindSpectrumPeaks(std::span<const double> x, std::span<const double> y,
                                        std::span<const double> lambdas, double tolerance,
                                        LinePeakFinder find = FindLinePeak);

}  // namespace varnel
