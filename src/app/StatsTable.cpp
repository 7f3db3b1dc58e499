/*
 * Holds the statistics grid as text cells and recomputes it. RefreshStatsTable rewrites the
 * spectrum columns from the peaks, then fills the statistic columns from those cells. Pruning,
 * sorting and deleting keep the layout: a header row, the line rows and a trailing input row.
 * Numbers are read with the process decimal separator, and a line number or header that is no
 * integer raises the conversion error.
 */
#include "app/StatsTable.h"

#include <algorithm>
#include <limits>

#include "text/CheckedMath.h"
#include "text/Errors.h"
#include "text/NumberText.h"

namespace varnel {

const char* const kStatsFirstHeader = " N линии";
const char* const kStatsAddHeader = " +";
const char* const kStatsAverage = "Average";

namespace {

// Static, so that the reference Cell returns for a cell outside the table stays valid.
const std::string kEmpty;

bool FitsInt(long long v) {
  return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

int ToInt(const std::string& text) {
  const long long v = ParseInteger(text);
  // A value beyond int raises the same conversion error as text that is no integer at all.
  if (!FitsInt(v)) throw EConvertError::NotAnInteger(text);
  return static_cast<int>(v);
}

// The cell of spectrum column s for line L: the rounded peak intensity, or empty when the
// spectrum has no peak for that line.
std::string SpectrumCell(const CurvePeaks& spectrum, int line) {
  const PeakPos* p = spectrum.FindLine(line);
  return p ? FormatInteger(RoundToInteger(p->y)) : std::string();
}

}  // namespace

void StatsTable::Resize(int cols, int rows) {
  // Negative counts become zero. Added cells start empty, and every row is resized to the column
  // count, which Row and SortGridRows rely on.
  cols_ = std::max(cols, 0);
  rows_.resize(static_cast<size_t>(std::max(rows, 0)));
  for (auto& r : rows_) r.resize(static_cast<size_t>(cols_));
}

const std::string& StatsTable::Cell(int col, int row) const {
  if (col < 0 || row < 0 || col >= cols_ || row >= RowCount()) return kEmpty;
  return rows_[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

void StatsTable::SetCell(int col, int row, std::string text) {
  if (col < 0 || row < 0 || col >= cols_ || row >= RowCount()) return;
  rows_[static_cast<size_t>(row)][static_cast<size_t>(col)] = std::move(text);
}

void StatsTable::DeleteRow(int row) {
  if (row < 0 || row >= RowCount()) return;
  rows_.erase(rows_.begin() + row);
}

std::string SpectrumHeader(int s) {
  return "   [" + FormatInteger(s) + "]";
}

int SpectrumHeaderNumber(const std::string& header) {
  // Example: "   [12]" trims to "[12]", and the middle "12" gives 12. A header of one character,
  // or a middle that is no integer, gives -1.
  const std::string t(TrimBlanks(header));
  if (t.size() < 2) return -1;
  long long s = 0;
  if (!TryParseInteger(t.substr(1, t.size() - 2), s) || !FitsInt(s)) return -1;
  return static_cast<int>(s);
}

RatioFormula ParseRatioFormula(const std::string& text) {
  // Read as the formula is written: K before "*[", i up to the first "]", j between the
  // next "[" and the "]" after it.
  RatioFormula f;
  std::string rest = text;
  const size_t a = rest.find('[');
  // Example: in "2*[1]/[3]" the first "[" is at 2, so K is read from "2" and the "*" before it is
  // left out; i is then "1" and j is "3".
  const size_t kLen = a == std::string::npos || a < 1 ? 0 : a - 1;
  f.K = ParseNumber(rest.substr(0, kLen));
  rest.erase(0, a == std::string::npos ? 0 : a + 1);
  const size_t b = rest.find(']');
  f.i = ToInt(rest.substr(0, b == std::string::npos ? 0 : b));
  const size_t c = rest.find('[');
  rest.erase(0, c == std::string::npos ? 0 : c + 1);
  const size_t d = rest.find(']');
  f.j = ToInt(rest.substr(0, d == std::string::npos ? 0 : d));
  return f;
}

void CheckStatFormula(const std::string& formula) {
  const std::string h(TrimBlanks(formula));
  if (h != kStatsAverage) ParseRatioFormula(h);
}

std::optional<double> RowAverage(const std::vector<std::string>& row, int n) {
  double sum = 0;
  int count = 0;
  for (int c = 1; c <= n && c < static_cast<int>(row.size()); ++c) {
    const std::string& cell = row[static_cast<size_t>(c)];
    if (TrimBlanks(cell).empty()) continue;
    sum += ParseNumber(cell);
    ++count;
  }
  if (count == 0) return std::nullopt;
  return CheckFinite(sum / count);
}

std::string RatioCell(const RatioFormula& f, const std::string& vi, const std::string& vj) {
  if (TrimBlanks(vi).empty() || TrimBlanks(vj).empty()) return "NaN";
  const double a = ParseNumber(vi);
  const double b = ParseNumber(vj);
  // Any divisor below 1.5e-45, zero and negatives included, gives "NaN".
  if (b < 1.5e-45) return "NaN";
  return FormatGeneral(CheckFinite(CheckFinite(f.K * a) / b), 5, 0);
}

bool RefreshStatsTable(StatsTable& g, const std::vector<CurvePeaks>& peaks, int statColumnCount) {
  if (peaks.empty() || g.RowCount() < 2 || g.Cell(0, 1).empty()) return false;
  const int n = static_cast<int>(peaks.size());
  const int m = std::max(statColumnCount, 0);

  // The statistic columns are the M columns before the " +" column; their headers move
  // with them to stand right after the spectrum columns.
  std::vector<std::string> statHeaders;
  // Read before the column count changes. Two spectra and one statistic give 5 columns, with the
  // statistic in column 3. With three spectra, column 3 becomes spectrum [3] and the header moves
  // to column 4.
  for (int k = 0; k < m; ++k) statHeaders.push_back(g.Cell(g.ColCount() - 1 - m + k, 0));

  const int cols = n + m + 2;
  g.SetColCount(cols);
  for (int s = 1; s <= n; ++s) g.SetCell(s, 0, SpectrumHeader(s));
  for (int k = 0; k < m; ++k) g.SetCell(n + 1 + k, 0, statHeaders[static_cast<size_t>(k)]);
  g.SetCell(cols - 1, 0, kStatsAddHeader);

  const int lastRow = g.LastLineRow();
  // The " +" column may stand where a computed column stood before.
  for (int r = 1; r <= lastRow; ++r) g.SetCell(cols - 1, r, std::string());
  // Spectrum cells are written before the statistic columns, which read them through Row and Cell.
  for (int s = 1; s <= n; ++s)
    for (int r = 1; r <= lastRow; ++r)
      g.SetCell(s, r, SpectrumCell(peaks[static_cast<size_t>(s - 1)], ToInt(g.Cell(0, r))));

  for (int c = n + 1; c <= cols - 2; ++c) {
    const std::string h(TrimBlanks(g.Cell(c, 0)));
    if (h == kStatsAverage) {
      for (int r = 1; r <= lastRow; ++r) {
        const std::optional<double> avg = RowAverage(g.Row(r), n);
        g.SetCell(c, r, avg ? FormatInteger(RoundToInteger(*avg)) : std::string());
      }
      continue;
    }
    const RatioFormula f = ParseRatioFormula(h);
    // A formula naming a spectrum that is no longer loaded has no operands.
    const bool known = f.i >= 1 && f.i <= n && f.j >= 1 && f.j <= n;
    for (int r = 1; r <= lastRow; ++r)
      g.SetCell(c, r, known ? RatioCell(f, g.Cell(f.i, r), g.Cell(f.j, r)) : std::string("NaN"));
  }
  return true;
}

void PruneStatsRows(StatsTable& g, int rangeFirst, int rangeLast) {
  if (g.Cell(0, 1).empty()) return;
  int p = 1;
  // A deleted row brings the next one up to p, so p only moves on past a kept row, and the input
  // row, being last, is never examined. A line number that is no integer raises the error, and the
  // rows deleted so far stay gone.
  while (p < g.RowCount() - 1) {
    const int line = ToInt(g.Cell(0, p));
    if (line >= rangeFirst && line <= rangeLast && line >= 0 && line <= 255)
      ++p;
    else
      g.DeleteRow(p);
  }
}

int CompareRowKeys(int a, int b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

void SortGridRows(StatsTable& g, int keyCol) {
  struct Keyed {
    int key;
    std::vector<std::string> row;
  };
  const int last = g.LastLineRow();
  std::vector<Keyed> rows;
  // Every key is read before any cell is written, so a key that is no integer raises with the
  // table unchanged. stable_sort keeps rows with equal keys in their order.
  for (int r = 1; r <= last; ++r) rows.push_back({ToInt(g.Cell(keyCol, r)), g.Row(r)});
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Keyed& a, const Keyed& b) { return CompareRowKeys(a.key, b.key) < 0; });
  for (int r = 1; r <= last; ++r) {
    const auto& row = rows[static_cast<size_t>(r - 1)].row;
    for (int c = 0; c < g.ColCount(); ++c) g.SetCell(c, r, row[static_cast<size_t>(c)]);
  }
}

void DeleteStatsRow(StatsTable& g, int t) {
  if (t < 1 || t >= g.RowCount()) return;
  // The input row is kept when no line row is left to take its place.
  if (t == g.RowCount() - 1 && t == 1) return;
  g.DeleteRow(t);
}

std::vector<std::string> StatsFileLines(const StatsTable& g) {
  std::vector<std::string> lines;
  // Stops at RowCount() - 2 and ColCount() - 2, which leaves out the input row and the " +"
  // column.
  for (int r = 0; r <= g.RowCount() - 2; ++r) {
    std::string line;
    for (int c = 0; c <= g.ColCount() - 2; ++c) {
      if (c > 0) line.push_back('\t');
      line += g.Cell(c, r);
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace varnel
