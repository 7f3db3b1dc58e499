#pragma once
// The series of a chart as CSV files in a folder the user picks (the file texts are in
// charttools/CsvExport.h).
#include <string>

namespace varnel {

class Chart;

// What SelectSaveFolder returns when the user chose no folder.
inline constexpr const char* kNoFolderMarker = "#?:ERROR_DIR:?#";

// Shows the folder picker; returns the chosen folder or kNoFolderMarker.
std::string SelectSaveFolder();

// Asks for a folder and writes every series of the chart (data, fit lines and hidden ones
// alike) as <folder>/<title><suffix>.csv, each series to a file of its own (SeriesFileNames:
// a repeated title gets a numbered name, which the final message lists); tells the user the
// outcome. A file that cannot be written raises the input/output error and stops the export
// at that series, before any success is told.
void SaveChartSeriesCsv(const Chart& chart, const std::string& suffix);

}  // namespace varnel
