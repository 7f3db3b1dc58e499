#pragma once
// The line coefficients: weight k, factor S and term value F of every line of the line
// table, their file "Coeffs.txt", and the texts of the settings window's grid.
#include <array>
#include <span>
#include <string>
#include <vector>

#include "text/Errors.h"

namespace varnel {

// One row of the table; row r belongs to line r + 1 of the line table.
struct TCoeffInfo {
  double k = 0;  // line weight
  double S = 0;  // factor that divides the intensity
  double F = 0;  // term value F(K), the x of the line's point on every curve
};

inline constexpr const char* kCoeffsFile = "Coeffs.txt";
// The rows of a table that was never read from a file, and the rows the grid shows.
inline constexpr int kCoeffGridRows = 24;
// A larger row count in the file is refused: line tables hold dozens of lines.
inline constexpr int kMaxCoeffCount = 10000;

// The coefficient table. It starts as 24 rows of zeros; Coeffs always holds CoeffCount() rows.
struct TCoeffTable {
  std::vector<TCoeffInfo> Coeffs = std::vector<TCoeffInfo>(kCoeffGridRows);
  // The file the table belongs to, as messages name it.
  std::string File = kCoeffsFile;
  int CoeffCount() const { return static_cast<int>(Coeffs.size()); }
};

// Reads the table from `path` token by token: the row count, then k, S, F per row (the rest
// of each line is skipped; tokens missing at the end read as 0). A token is read whole
// however long, so that every number SaveCoeffs writes reads back as itself. No file: every row of the
// table becomes zero, its count kept. A count that is not a whole number, is negative or is
// above kMaxCoeffCount raises the input/output error naming the file, with the table
// unchanged. A bad token in a row raises the input/output error "Invalid numeric input"
// naming the file and row; the rows before it keep their values, the rest are zero. Raised
// errors mean the file was not read whole: the settings window reads it through ReadBackFile,
// which keeps a copy before the table is saved over it.
void LoadCoeffs(const std::string& path, TCoeffTable& table);
// The same from the file's text already in memory; `path` names the file in messages.
void ParseCoeffsText(std::string text, const std::string& path, TCoeffTable& table);

// The lines of the file: the count, then per row k (10 wide, 2 decimals), TAB, S (10, 3),
// TAB, F (10, 0), with "." as the decimal point.
std::vector<std::string> CoeffsFileLines(const TCoeffTable& table);
// The bytes of the file: CoeffsFileLines with CR LF.
std::string CoeffsFileText(const TCoeffTable& table);
// Writes CoeffsFileLines with CR LF, replacing the file atomically.
void SaveCoeffs(const std::string& path, const TCoeffTable& table);

// The K value of table row `row` (0-based): row + firstK, as the grid's first column shows it.
double CoeffK(int row, float firstK);
// The text of the K cell of grid row `gridRow` (1-based), in the general number format.
std::string CoeffKText(int gridRow, float firstK);

// The value texts of one grid row: k, S, F.
using CoeffCellTexts = std::array<std::string, 3>;
// The number of table rows the grid shows and edits: the smaller of the count and 24.
int CoeffGridRowCount(const TCoeffTable& table);
// The value texts of the rows the grid shows, in the general number format.
std::vector<CoeffCellTexts> CoeffCells(const TCoeffTable& table);
// The headers of the value columns of the grid: k, S, F.
inline constexpr std::array<const char*, 3> kCoeffValueHeaders = {"k(вес линии)", "S", "F(K)"};

// A grid text that is not a number: its table row (0-based) and field (0 k, 1 S, 2 F), and
// a Russian text that names it, its place and the decimal separator the program expects.
class CoeffCellError : public EConvertError {
 public:
  CoeffCellError(const std::string& text, int row, int field, char separator);
  int Row() const { return row_; }
  int Field() const { return field_; }

 private:
  int row_, field_;
};

// Parses grid texts with the process-wide decimal separator into table rows 0, 1, ... (at
// most CoeffGridRowCount rows), field by field: k, S, F of a row, then the next row. A text
// that is not a number (one written with the other decimal separator included) raises
// CoeffCellError; the fields stored before it keep their new values, it and the later ones
// keep their old values.
void StoreCoeffCells(std::span<const CoeffCellTexts> cells, TCoeffTable& table);

}  // namespace varnel
