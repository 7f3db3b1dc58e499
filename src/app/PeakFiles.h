#pragma once
// The lines of the peak files: "Peaks.txt", one block per spectrum, and
// "PeaksForOrigin.txt", one column per spectrum for a plotting program.
#include <string>
#include <vector>

#include "app/PeakRecords.h"

namespace varnel {

// For each spectrum: a header line with its title, one line per peak (x fixed(5, 2), TAB,
// y fixed(10, 4)) and a footer line.
std::vector<std::string> PeaksFileLines(const std::vector<CurvePeaks>& spectra);

// "lambda" and I1 .. IN, then one row per peak of the first spectrum: its x and, for each
// spectrum, the y of its peak for the same line, or an empty field when it has none.
std::vector<std::string> PeaksForOriginLines(const std::vector<CurvePeaks>& spectra);

}  // namespace varnel
