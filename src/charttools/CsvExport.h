#pragma once
// Chart series as CSV files: one "x,y" line of 23-character numbers per point, one file
// per series, named after the series' title in a folder the user picks.
#include <string>

#include "charttools/LineFit.h"

namespace varnel {

class Chart;

// What SelectSaveFolder returns when the user chose no folder.
inline constexpr const char* kNoFolderMarker = "#?:ERROR_DIR:?#";

// Shows the folder picker; returns the chosen folder or kNoFolderMarker.
std::string SelectSaveFolder();

// The text of a point CSV file: "x,y" per point, 23-character numbers, CR LF.
std::string PointsCsvText(const TPointVector& points);
// Writes stem + suffix + ".csv", replacing any file of that name atomically.
void SavePointsCsv(const TPointVector& points, const std::string& stem, const std::string& suffix);

// The file-name part made from a series title: path separators and NUL become "_", and
// "." or ".." becomes "_", so that no title can place a file outside the chosen folder.
std::string SafeFileTitle(const std::string& title);

// Asks for a folder and writes every series of the chart (data, fit lines and hidden ones
// alike) as <folder>/<title><suffix>.csv; tells the user the outcome. A file that cannot
// be written raises the input/output error and stops the export at that series.
void SaveChartSeriesCsv(const Chart& chart, const std::string& suffix);

}  // namespace varnel
