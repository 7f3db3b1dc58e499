#pragma once
// Chart series as CSV files: one "x,y" line of 23-character numbers per point, one file
// per series. The folder picker and the export of a whole chart are in ui/ChartCsvExport.h.
#include <string>

#include "charttools/LineFit.h"

namespace varnel {

// The text of a point CSV file: "x,y" per point, 23-character numbers, CR LF.
std::string PointsCsvText(const TPointVector& points);
// Writes stem + suffix + ".csv", replacing any file of that name atomically.
void SavePointsCsv(const TPointVector& points, const std::string& stem, const std::string& suffix);

// The file-name part made from a series title: path separators and NUL become "_", and
// "." or ".." becomes "_", so that no title can place a file outside the chosen folder.
std::string SafeFileTitle(const std::string& title);

}  // namespace varnel
