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
};

// The row of a fit over points first..last of curve (xs, ys): the same single-precision
// points and fit as the fit line drawn for it. Raises what FitCurveRange and FitStatistics
// raise ("bad borders", the arithmetic errors).
FitTableRow MakeFitTableRow(int spectrum, std::string title, FitGroup group, std::span<const double> xs,
                            std::span<const double> ys, int first, int last);

// The column captions, units named.
const std::vector<std::string>& FitTableHeader();
// The cells of a row in the order of the header: numbers in the general format with
// `precision` significant digits and the given decimal separator; an uncertainty that is not
// defined (fewer than 3 points) is an empty cell.
std::vector<std::string> FitTableCells(const FitTableRow& row, int precision, char sep);

// TAB-separated text for the clipboard: the header, then one line per row ("\n" line ends),
// numbers with 15 significant digits and the given separator.
std::string FitTableTsv(std::span<const FitTableRow> rows, char sep);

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
};

// The current UTC time as FitProvenance::Date holds it.
std::string ProvenanceNow();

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
