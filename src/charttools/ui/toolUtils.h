#pragma once
// The chart tools shared by the curves window and the I-V window, gathered in one header:
// the Qt-free line fit, the chart series adapters and the CSV export of series. Numeric
// code includes charttools/LineFit.h alone.
#include "charttools/CsvExport.h"
#include "charttools/LineFit.h"
#include "charttools/ui/ChartCsvExport.h"
#include "charttools/ui/SeriesAdapters.h"
