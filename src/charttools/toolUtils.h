#pragma once
// Chart routines shared by the curves window and the I-V window: points of a series as
// single-precision pairs, straight-line least-squares fits over series, removal of fit
// lines by tag, and the export of every series of a chart to CSV files.
#include <QColor>
#include <cstdint>
#include <string>
#include <vector>

namespace varnel {

class Chart;
class ChartSeries;

// A point as the numeric routines see it: series values rounded to 32-bit floats.
struct TPointF {
  float x = 0;
  float y = 0;
};
using TPointArr = std::vector<TPointF>;
using TPointVector = TPointArr;

// Result of a straight-line fit y = A*x + B; Err is the average relative error over the
// fitted points whose y is not 0.
struct TLineFit {
  double A = 0;
  double B = 0;
  double Err = 0;
};

// Passed to DeleteFitSeries, removes every fit line whatever its tag; never set on a series.
inline constexpr std::uint8_t AllSeriesTag = 255;

// What SelectSaveFolder returns when the user chose no folder.
inline constexpr const char* kNoFolderMarker = "#?:ERROR_DIR:?#";

// Rounds a series value to a 32-bit float. A value beyond the float range, or one that is
// not finite, raises the arithmetic error instead of turning into an infinity.
float RoundToSingle(double v);

// Fits y = A*x + B to all points by unweighted least squares; no points leave `fit` as it was.
// Degenerate data (one point, all x equal) goes to the solver unchanged.
void FitLineLSQ(const TPointArr& points, TLineFit& fit);

// All points of a series, in point order.
TPointArr GetSeriesPoints(const ChartSeries& series);
// Points first..last (counted from 1, both included); empty when the stretch is not valid.
TPointArr GetSeriesPointsRange(const ChartSeries& series, int first, int last);

// Fit over all points of series `index`; an index outside the chart leaves `fit` as it was.
void FitSeriesLine(const Chart& chart, int index, TLineFit& fit);
// Fit over points first..last (from 1) of series `index`; raises "bad borders" when the
// index or the stretch is not valid, leaving `fit` as it was.
void FitSeriesLineRange(const Chart& chart, int index, int first, int last, TLineFit& fit);

// Removes the fast-line series whose tag equals `tag` (every fast-line series for
// AllSeriesTag). Other kinds always stay; the rest keep their order. The caller repaints.
void DeleteFitSeries(Chart& chart, std::uint8_t tag);

// A fast-line series computed off the chart, placed on a chart once everything that
// could fail has been computed.
struct DetachedSeries {
  std::string title;
  QColor color;
  int tag = 0;
  std::vector<double> x, y;
};
// Appends `s` as a new fast-line series at the end of the chart's list.
ChartSeries& AppendSeries(Chart& chart, const DetachedSeries& s);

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
