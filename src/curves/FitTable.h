#pragma once
// The fit results table: one row per fit line of the curves (spectrum, group, points used,
// 1/A with its uncertainty, B with its uncertainty, average relative error, R²), as screen
// cells, TAB-separated text for the clipboard, and CSV or JSON files that open with where
// the numbers came from.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "charttools/FitStats.h"
#include "curves/Coeffs.h"
#include "curves/GroupFits.h"
#include "curves/RobustFits.h"
#include "text/CsvText.h"

namespace varnel {

// The line group a fit line covers: the cold group I, the hot group II or the whole curve.
enum class FitGroup { Cold, Hot, Whole };
// "I", "II" or "вся кривая" on screen and in the CSV; "I", "II", "whole" in the JSON.
std::string_view FitGroupName(FitGroup g);

struct FitTableRow {
  int Spectrum = 0;  // number of the curve (from 1, in the order of the peaks list)
  std::string Title;
  FitGroup Group = FitGroup::Whole;
  int FirstPoint = 0, LastPoint = 0;  // point numbers (from 1) of the fitted stretch
  LineFitStats Stats;
  // Left out of the fit by the exclusion options, and what is left: fewer than
  // kFewestUsablePoints points give no sigma, fewer than 2 no line at all.
  std::vector<ExcludedPoint> Excluded;
  bool TooFew = false;
  bool NoFit = false;
};

// The row of a fit over points first..last of curve (xs, ys): the same single-precision
// points and fit as the fit line drawn for it. Raises what FitCurveRange and FitStatistics
// raise ("bad borders", the arithmetic errors).
FitTableRow MakeFitTableRow(int spectrum, std::string title, FitGroup group, std::span<const double> xs,
                            std::span<const double> ys, int first, int last);

// The row of a group fit that leaves points out as `options` say (lines and flags per point of
// the curve). With the options off it is MakeFitTableRow's row.
FitTableRow MakeGroupFitTableRow(int spectrum, std::string title, FitGroup group, std::span<const double> xs,
                                 std::span<const double> ys, std::span<const int> lines,
                                 std::span<const std::uint32_t> flags, int first, int last,
                                 const FitExclusionOptions& options);
// The same row from the group fit already made (FitGroupExcluding with options that are on).
FitTableRow GroupFitTableRow(int spectrum, std::string title, FitGroup group, int first, int last, GroupFit g);

// The column captions, units named; with `exclusions`, a last column of the lines left out.
const std::vector<std::string>& FitTableHeader(bool exclusions = false);
// The cells of a row in the order of the header: numbers in the general format with
// `precision` significant digits and the given decimal separator; an uncertainty that is not
// defined (fewer than 3 points) is an empty cell. With `exclusions`, the last cell names the
// lines left out ("7 weak; 15 3σ"), after kTooFewText when the group has too few points left
// (and then its uncertainties are empty cells).
std::vector<std::string> FitTableCells(const FitTableRow& row, int precision, char sep, bool exclusions = false);
// What a group with fewer than kFewestUsablePoints usable points says.
inline constexpr const char* kTooFewText = "меньше 4 точек";
// The last cell of a row with exclusions.
std::string ExclusionsCell(const FitTableRow& row);

// TAB-separated text for the clipboard: the header, then one line per row ("\n" line ends),
// numbers with 15 significant digits and the given separator.
std::string FitTableTsv(std::span<const FitTableRow> rows, char sep, bool exclusions = false);

// One line of the coefficient table as it was used: its number, wavelength text and row.
struct ProvenanceLine {
  int Line = 0;
  std::string Wavelength;
  TCoeffInfo Coeff;
};

// Where a table's numbers came from, written ahead of the CSV and JSON outputs.
struct FitProvenance {
  std::string Version;    // program version
  std::string Date;       // UTC, "YYYY-MM-DDTHH:MM:SSZ"
  std::string LineTable;  // the line table file
  std::string CoeffsFile;
  double Tolerance = 0;
  int RangeFirst = 1, RangeLast = 1;
  GroupRanges Groups;
  std::vector<ProvenanceLine> Lines;  // the lines of the range with their coefficients
  // How the peaks were taken and the fits made, when any of it is not the plain way: the
  // baseline ("" when none was taken off), the peak vertex, the exclusions. The files say
  // them, and the fit table gets its column of excluded lines, only then.
  std::string Baseline;
  bool RefinePeaks = false;
  FitExclusionOptions Exclusions;
  bool LineOptions() const { return !Baseline.empty() || RefinePeaks || Exclusions.Any(); }
};

// How the peaks were placed and the groups fitted, in words, for the provenance of files.
std::string PeakPlacementText(bool refine);
std::string ExclusionOptionsText(const FitExclusionOptions& o);

// The line-table rows of the points a row's fit used: its stretch of the curve (whose points
// have the rows curveLines) less the points it left out; none when it has no fit.
std::vector<int> FittedLines(std::span<const int> curveLines, const FitTableRow& row);

// The "#" lines that open the CSV files: program, date, line table, coefficients, tolerance,
// ranges, groups, the line options when any is on, and every line with its coefficients.
std::string ProvenanceCsvHeader(const FitProvenance& prov);
// A number in a CSV file: the shortest text that reads back as the same double, with ".";
// "" for NaN.
std::string CsvNumber(double v);
// The provenance of fits made now, by this program: the absolute paths of the line table and
// the coefficients file, the tolerance, the active line range and the groups, and for each
// line of the range its wavelength text from `lineValues` (empty beyond them) and its row of
// `coeffs` (zeros beyond it, or without a table).
FitProvenance MakeFitProvenance(const std::string& lineTableFile, const std::string& coeffsFile,
                                double tolerance, int rangeFirst, int rangeLast, const GroupRanges& groups,
                                const std::vector<std::string>& lineValues, const TCoeffTable* coeffs);

// The CSV file, UTF-8 with CR LF: "#" lines of provenance, the header, one line per row.
// Numbers with "." and up to 17 significant digits (enough to read back the same double);
// fields holding a comma, a quote or a line end are quoted.
std::string FitTableCsv(const FitProvenance& prov, std::span<const FitTableRow> rows);

// The JSON document: {"provenance": {...}, "fits": [...]}; undefined uncertainties are null.
std::string FitTableJson(const FitProvenance& prov, std::span<const FitTableRow> rows);

}  // namespace varnel
