#pragma once
// Chart series as CSV files: one "x,y" line of 23-character numbers per point, one file
// per series, named after the series' title in a folder the user picks.
#include <string>

#include "charttools/LineFit.h"
#include "charttools/SeriesFileNames.h"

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

// Asks for a folder and writes every series of the chart (data, fit lines and hidden ones
// alike) as <folder>/<title><suffix>.csv, each series to a file of its own (SeriesFileNames:
// a repeated title gets a numbered name, which the final message lists); tells the user the
// outcome. A file that cannot be written raises the input/output error and stops the export
// at that series, before any success is told.
void SaveChartSeriesCsv(const Chart& chart, const std::string& suffix);

}  // namespace varnel
