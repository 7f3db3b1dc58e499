#pragma once
// The computations of the statistics grid, over its cell texts and the peaks of the
// spectra, without widgets. The main window copies its grid into a StatsTable, calls
// these and copies the result back.
//
// Layout of the grid: row 0 holds the headers, rows 1 to R - 2 are line rows (a line
// number in column 0), row R - 1 is the input row. Column 0 holds the line numbers,
// columns 1 to N the spectra, then the statistic columns, and the last column is " +".
#include <optional>
#include <string>
#include <vector>

#include "app/PeakRecords.h"

namespace varnel {

extern const char* const kStatsFirstHeader;  // " N линии"
extern const char* const kStatsAddHeader;    // " +"
extern const char* const kStatsAverage;      // "Average"

// A rectangular table of texts addressed as (column, row), like the grid.
class StatsTable {
 public:
  StatsTable() = default;
  StatsTable(int cols, int rows) { Resize(cols, rows); }

  int ColCount() const { return cols_; }
  int RowCount() const { return static_cast<int>(rows_.size()); }
  void Resize(int cols, int rows);
  void SetColCount(int cols) { Resize(cols, RowCount()); }
  void SetRowCount(int rows) { Resize(cols_, rows); }

  // Cells outside the table read as empty and ignore writes.
  const std::string& Cell(int col, int row) const;
  void SetCell(int col, int row, std::string text);

  const std::vector<std::string>& Row(int row) const { return rows_.at(static_cast<size_t>(row)); }
  // Removes a row; the rows below move up by one.
  void DeleteRow(int row);

  // Line rows are 1 .. LastLineRow(); the input row is RowCount() - 1.
  int LastLineRow() const { return RowCount() - 2; }

  bool operator==(const StatsTable&) const = default;

 private:
  int cols_ = 0;
  std::vector<std::vector<std::string>> rows_;
};

// Header of spectrum column s: three spaces and "[s]".
std::string SpectrumHeader(int s);
// The spectrum number that a spectrum header names, -1 when it names none: the header
// with blanks trimmed and its first and last characters removed, as an integer.
int SpectrumHeaderNumber(const std::string& header);

// A ratio statistic K*[i]/[j].
struct RatioFormula {
  double K = 0;
  int i = 0;
  int j = 0;
};
// Reads K*[i]/[j]; K with the process decimal separator. Raises the conversion error
// when a part is not a number.
RatioFormula ParseRatioFormula(const std::string& text);

// Checks a statistic text as the refresh will read it from its column's header: "Average",
// or a ratio formula K*[i]/[j]; anything else raises the conversion error the refresh would.
void CheckStatFormula(const std::string& formula);

// The mean of the cells 1 to n of a row that hold a value (parsed with the process
// separator); nothing when none of them does.
std::optional<double> RowAverage(const std::vector<std::string>& row, int n);

// Cell of a ratio column: K * vi / vj to five significant digits, or "NaN" when an
// operand is missing or vj is zero or negative.
std::string RatioCell(const RatioFormula& f, const std::string& vi, const std::string& vj);

// Recomputes the grid from the peaks: the column count becomes N + M + 2 with
// M = statColumnCount; spectrum columns first, then the M statistic columns (their
// headers taken from the M columns that stood before the " +" column), then " +".
// A spectrum without a peak for a row's line leaves that cell empty. Returns false and
// changes nothing when there are no peaks or no line row. Raises the conversion error on
// a line number or statistic header that cannot be read; the cells written before the
// error stay.
bool RefreshStatsTable(StatsTable& g, const std::vector<CurvePeaks>& peaks, int statColumnCount);

// Removes the line rows whose line number is outside first..last or above 255.
void PruneStatsRows(StatsTable& g, int rangeFirst, int rangeLast);

// -1, 0 or 1 as key a is smaller than, equal to or greater than key b.
int CompareRowKeys(int a, int b);
// Sorts the line rows by the integer in keyCol, ascending; the input row stays last.
void SortGridRows(StatsTable& g, int keyCol);

// Deletes the selected row t: a line row goes; the input row goes too and the last line
// row becomes the input row. Row 0, and an input row with no line row above it, stay.
void DeleteStatsRow(StatsTable& g, int t);

// The lines of "Stats.txt": the header row and the line rows, the " +" column left out,
// cells separated by TAB as shown.
std::vector<std::string> StatsFileLines(const StatsTable& g);

}  // namespace varnel
