#pragma once
// "Curves.txt": the curves of the curves chart as columns for an external plotting program,
// one row per point of the chart's first series, curves aligned by line.
#include <span>
#include <string>
#include <vector>

namespace varnel {

// One series of the curves chart as the export sees it, in chart order.
struct CurvesFileSeries {
  bool IsFitLine = false;        // fit lines count in the numbering but give no column
  std::span<const double> x, y;  // the series' points
  std::span<const int> line;     // the line-table row of each point; empty when unknown
};

// The lines of the file. Header: "F(K)", then for every curve TAB, "LnZ" right-aligned in 10
// characters and the series' number (from 1, fit lines counted). One data line per line of any
// curve: the lines of the first series in its order, and the lines only later curves have put
// in among them by x (then line); each data line holds its x (5 wide, 2 decimals), then per
// curve TAB and the y (10 wide, 4 decimals) of that curve's point of the line, or nothing when
// the curve has no point of that line. When the first series carries no lines, there is one
// data line per point i of the first series and curves pair by point index i instead (an
// empty field past a curve's end). No series gives no lines. A curve whose lines do not match
// its points raises an argument error.
std::vector<std::string> CurvesFileLines(std::span<const CurvesFileSeries> series);

// Writes CurvesFileLines with CR LF, replacing the file atomically.
void SaveCurvesFile(const std::string& path, std::span<const CurvesFileSeries> series);

}  // namespace varnel
