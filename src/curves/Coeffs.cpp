/*
 * Reads, writes and edits the coefficient table, a text whose first line is the row count followed
 * by one line of k, S and F per row. Loading from a file and parsing from text both go through
 * ReadCoeffs. It checks the count before allocating rows and adds the path, and the row number
 * where one applies, to any read error. CoeffsFileLines writes the layout that ReadCoeffs reads
 * back. The grid functions show at most kCoeffGridRows rows as text and parse edited cells back,
 * reporting a bad cell by row and column.
 */
#include "curves/Coeffs.h"

#include <algorithm>

#include "text/Errors.h"
#include "text/NumberText.h"
#include "text/TextFile.h"

namespace varnel {

namespace {

// A failure leaves table.File already set. A failure after the count leaves Coeffs resized to the
// count, with the rows before the failing one read and the rest zeroed.
void ReadCoeffs(TextFileReader& reader, const std::string& path, TCoeffTable& table) {
  table.File = path;
  // The numbers the program writes are read back whole, however long (1e70 in fixed notation
  // is 75 characters): cut after 64, they would read as two numbers.
  reader.ReadLongTokensWhole();
  long long count = 0;
  try {
    count = reader.ReadIntegerToken();
  } catch (const EInOutError& e) {
    throw EInOutError(std::string(e.what()) + " (the row count of " + path +
                      " must be a whole number from 0 to " + FormatInteger(kMaxCoeffCount) + ")");
  }
  // The range check comes before assign, so an absurd count never allocates; a count of 0 gives an
  // empty table.
  if (count < 0 || count > kMaxCoeffCount)
    throw EInOutError("The row count " + FormatInteger(count) + " of " + path + " is outside 0 to " +
                      FormatInteger(kMaxCoeffCount));
  // Anything after the count on its line is skipped. Each row reads three tokens and skips the
  // rest of its line, so extra columns are ignored.
  reader.SkipLine();
  table.Coeffs.assign(static_cast<size_t>(count), TCoeffInfo{});
  for (size_t r = 0; r < table.Coeffs.size(); ++r) {
    TCoeffInfo& c = table.Coeffs[r];
    try {
      c.k = reader.ReadNumberToken();
      c.S = reader.ReadNumberToken();
      c.F = reader.ReadNumberToken();
    } catch (const EInOutError& e) {
      throw EInOutError(std::string(e.what()) + " (" + path + ", row " +
                        FormatInteger(static_cast<long long>(r) + 1) + ")");
    }
    reader.SkipLine();
  }
}

}  // namespace

void LoadCoeffs(const std::string& path, TCoeffTable& table) {
  // A missing file is not an error: the existing rows are zeroed, their count is kept, and File is
  // set to the path.
  if (!FileExists(path)) {
    std::fill(table.Coeffs.begin(), table.Coeffs.end(), TCoeffInfo{});
    table.File = path;
    return;
  }
  TextFileReader reader(path);
  ReadCoeffs(reader, path, table);
}

void ParseCoeffsText(std::string text, const std::string& path, TCoeffTable& table) {
  TextFileReader reader = TextFileReader::FromText(std::move(text));
  ReadCoeffs(reader, path, table);
}

std::string CoeffsFileText(const TCoeffTable& table) {
  return EncodeTextLines(CoeffsFileLines(table));
}

std::vector<std::string> CoeffsFileLines(const TCoeffTable& table) {
  std::vector<std::string> lines;
  lines.reserve(table.Coeffs.size() + 1);
  // The count line comes first, then the rows in the k, S, F order that ReadCoeffs expects.
  lines.push_back(FormatInteger(table.CoeffCount()));
  for (const TCoeffInfo& c : table.Coeffs)
    lines.push_back(FormatFixed(c.k, 10, 2) + '\t' + FormatFixed(c.S, 10, 3) + '\t' +
                    FormatFixed(c.F, 10, 0));
  return lines;
}

void SaveCoeffs(const std::string& path, const TCoeffTable& table) {
  WriteTextLines(path, CoeffsFileLines(table));
}

// k is the 0-based row plus firstK; e.g. row 3 with firstK 0.5 gives 3.5. CoeffKText takes a
// 1-based grid row, so grid row 1 shows firstK.
double CoeffK(int row, float firstK) {
  return row + static_cast<double>(firstK);
}

std::string CoeffKText(int gridRow, float firstK) {
  return FormatGeneral(CoeffK(gridRow - 1, firstK), 15, 0);
}

int CoeffGridRowCount(const TCoeffTable& table) {
  return std::min(table.CoeffCount(), kCoeffGridRows);
}

std::vector<CoeffCellTexts> CoeffCells(const TCoeffTable& table) {
  std::vector<CoeffCellTexts> cells(static_cast<size_t>(CoeffGridRowCount(table)));
  for (size_t r = 0; r < cells.size(); ++r) {
    const TCoeffInfo& c = table.Coeffs[r];
    cells[r] = {FormatGeneral(c.k, 15, 0), FormatGeneral(c.S, 15, 0), FormatGeneral(c.F, 15, 0)};
  }
  return cells;
}

namespace {

const char* SeparatorName(char sep) {
  return sep == ',' ? "запятая" : sep == '.' ? "точка" : "знак";
}

// Parsing with the other separator decides which message is built. For example, with separator ','
// the text "1.5" parses with '.', so the message names both separators. Text that parses either
// way is treated as not a number. The shown text stops at the first NUL, and the row is shown
// 1-based.
std::string CoeffCellText(const std::string& text, int row, int field, char sep) {
  const char other = sep == '.' ? ',' : '.';
  bool otherSeparator = false;
  try {
    ParseNumber(text, other);
    otherSeparator = true;
  } catch (const EConvertError&) {
  }
  const std::string shown = text.substr(0, text.find('\0'));
  std::string out = "Значение «" + shown + "» в строке " + std::to_string(row + 1) + ", в столбце «" +
                    kCoeffValueHeaders[static_cast<size_t>(field)] + "», ";
  out += otherSeparator ? "записано с другим десятичным разделителем" : "не является числом";
  out += ". Десятичный разделитель — " + std::string(SeparatorName(sep)) + " («" + std::string(1, sep) + "»)";
  if (otherSeparator) out += ", а не " + std::string(SeparatorName(other));
  return out + ".";
}

}  // namespace

CoeffCellError::CoeffCellError(const std::string& text, int row, int field, char separator)
    : EConvertError(CoeffCellText(text, row, field, separator)), row_(row), field_(field) {}

// Stores at most the smaller of the cell rows and the grid rows, parsing k, S, F left to right.
// The first bad cell throws with its row and column, and the cells before it stay stored.
void StoreCoeffCells(std::span<const CoeffCellTexts> cells, TCoeffTable& table) {
  const size_t rows = std::min(cells.size(), static_cast<size_t>(CoeffGridRowCount(table)));
  for (size_t r = 0; r < rows; ++r) {
    TCoeffInfo& c = table.Coeffs[r];
    double* fields[3] = {&c.k, &c.S, &c.F};
    for (int f = 0; f < 3; ++f) {
      const std::string& text = cells[r][static_cast<size_t>(f)];
      try {
        *fields[f] = ParseNumber(text);
      } catch (const EConvertError&) {
        throw CoeffCellError(text, static_cast<int>(r), f, DecimalSeparator());
      }
    }
  }
}

}  // namespace varnel
