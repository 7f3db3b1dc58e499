#pragma once
// Chart series as CSV files: one "x,y" line of 23-character numbers per point, one file
// per series. The folder picker and the export of a whole chart are in ui/ChartCsvExport.h.
#include <string>

#include "charttools/LineFit.h"
#include "charttools/SeriesFileNames.h"

namespace varnel {

// The text of a point CSV file: "x,y" per point, 23-character numbers, CR LF.
std::string PointsCsvText(const TPointVector& points);
// Writes stem + suffix + ".csv", replacing any file of that name atomically; the name is
// one made from a series title, so a link at it is replaced, never written through.
void SavePointsCsv(const TPointVector& points, const std::string& stem, const std::string& suffix);

}  // namespace varnel
