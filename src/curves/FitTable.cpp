/*
 * Builds the rows of the fit results table and writes them out four ways: screen cells, clipboard
 * TSV, a CSV file and a JSON document. MakeFitTableRow, MakeGroupFitTableRow and GroupFitTableRow
 * turn a curve stretch or a finished group fit into a FitTableRow. FitTableCells, FitTableTsv,
 * FitTableCsv and FitTableJson then render those rows. MakeFitProvenance collects the record of
 * inputs that ProvenanceCsvHeader and FitTableJson write ahead of the rows. FitTableHeader,
 * FitTableCells and the CSV line builder must keep the same column order, and each adds the
 * exclusions column only when its flag is set.
 */
#include "curves/FitTable.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "text/NumberText.h"
#include "text/Version.h"

namespace varnel {

// Whole, and any value outside the three enumerators, falls through to the return after the switch
// and gives "вся кривая".
std::string_view FitGroupName(FitGroup g) {
  switch (g) {
    case FitGroup::Cold:
      return "I";
    case FitGroup::Hot:
      return "II";
    case FitGroup::Whole:
      break;
  }
  return "вся кривая";
}

namespace {

// The JSON key differs from the screen name only for Whole, so "I" and "II" are shared with the
// CSV and the screen.
std::string_view FitGroupKey(FitGroup g) {
  return g == FitGroup::Whole ? "whole" : FitGroupName(g);
}

// Provenance and CSV numbers go through CsvNumber, so a NaN becomes an empty text rather than
// "nan".
std::string ExactNumber(double v) { return CsvNumber(v); }

// An unset optional, such as a sigma left undefined for too few points, gives an empty cell
// instead of a number.
std::string Cell(const std::optional<double>& v, int precision, char sep) {
  return v ? FormatGeneral(*v, precision, 0, sep) : std::string();
}


// A title in TAB-separated text: TABs and line ends would break the columns.
std::string TsvField(std::string_view s) {
  // Each TAB or line end becomes one space, so "a\tb" turns into "a b" and a row stays one line
  // with its column count intact.
  std::string out(s);
  for (char& c : out)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  return out;
}

// Gives, for example, "3-12" for first 3 and last 12; the order of the bounds is not checked.
std::string RangeText(int first, int last) {
  return FormatInteger(first) + "-" + FormatInteger(last);
}

}  // namespace

std::string CsvNumber(double v) {
  if (std::isnan(v)) return {};
  char buf[32];
  // Without a format argument, std::to_chars writes the shortest text that reads back as the same
  // double, always with "." and independent of the locale; 32 bytes hold any such text.
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// Point numbers j are 1-based and map to curveLines[j - 1]; numbers outside the curve are skipped.
// For FirstPoint 2, LastPoint 4 and point 3 excluded, the result is the lines of points 2 and 4. A
// NoFit row yields nothing.
std::vector<int> FittedLines(std::span<const int> curveLines, const FitTableRow& row) {
  std::vector<int> lines;
  for (int j = row.FirstPoint; j <= row.LastPoint; ++j) {
    const auto i = static_cast<size_t>(j - 1);
    if (j < 1 || i >= curveLines.size()) continue;
    // A linear search of Excluded for each point; the Excluded lists here are short.
    const bool left = std::any_of(row.Excluded.begin(), row.Excluded.end(),
                                  [j](const ExcludedPoint& e) { return e.Point == j; });
    if (!left && !row.NoFit) lines.push_back(curveLines[i]);
  }
  return lines;
}

std::string PeakPlacementText(bool refine) {
  return refine ? "вершина логарифмической параболы по трём точкам" : "наибольшая точка";
}

// Both options on join with "; ", giving "отмеченные линии; отбраковка…"; with neither on the text
// is "нет".
std::string ExclusionOptionsText(const FitExclusionOptions& o) {
  std::string text;
  if (o.ExcludeFlagged) text = "отмеченные линии";
  if (o.RejectOutliers) text += std::string(text.empty() ? "" : "; ") + "отбраковка по остаткам 3σ (не более четверти точек)";
  return text.empty() ? "нет" : text;
}

namespace {
// Fills only the identity fields; Stats, Excluded, TooFew and NoFit keep their defaults for the
// callers to set.
FitTableRow RowOf(int spectrum, std::string title, FitGroup group, int first, int last) {
  FitTableRow row;
  row.Spectrum = spectrum;
  row.Title = std::move(title);
  row.Group = group;
  row.FirstPoint = first;
  row.LastPoint = last;
  return row;
}
}  // namespace

// The statistics come from the same points and the same fit that FitLineLSQ produced, so the row
// matches the drawn fit line.
FitTableRow MakeFitTableRow(int spectrum, std::string title, FitGroup group, std::span<const double> xs,
                            std::span<const double> ys, int first, int last) {
  const TPointArr points = CurveRangePoints(xs, ys, first, last);
  TLineFit fit;
  FitLineLSQ(points, fit);
  FitTableRow row = RowOf(spectrum, std::move(title), group, first, last);
  row.Stats = FitStatistics(points, fit);
  return row;
}

FitTableRow MakeGroupFitTableRow(int spectrum, std::string title, FitGroup group, std::span<const double> xs,
                                 std::span<const double> ys, std::span<const int> lines,
                                 std::span<const std::uint32_t> flags, int first, int last,
                                 const FitExclusionOptions& options) {
  // With every option off the row has no Excluded list and TooFew stays false.
  if (!options.Any()) return MakeFitTableRow(spectrum, std::move(title), group, xs, ys, first, last);
  return GroupFitTableRow(spectrum, std::move(title), group, first, last,
                          FitGroupExcluding(xs, ys, lines, flags, first, last, options));
}

// The group fit is taken by value and its Excluded list moved into the row; TooFew is read before
// the size test, so a row with no fit can still say it has too few points.
FitTableRow GroupFitTableRow(int spectrum, std::string title, FitGroup group, int first, int last, GroupFit g) {
  FitTableRow row = RowOf(spectrum, std::move(title), group, first, last);
  row.Excluded = std::move(g.Excluded);
  row.TooFew = g.TooFew();
  // Only the point count is set, and the other statistics keep their defaults; FitTableCells and
  // the exports blank the numbers because of NoFit.
  if (g.Points.size() < 2) {
    // No line through fewer than 2 points: nothing to show but their count.
    row.NoFit = true;
    row.Stats.Points = static_cast<int>(g.Points.size());
    return row;
  }
  row.Stats = FitStatistics(g.Points, g.Fit);
  // A group with 2 or 3 usable points still has its line, 1/A, B, error and R² shown, but all
  // three sigmas are cleared.
  if (row.TooFew) {
    row.Stats.SigmaA.reset();
    row.Stats.SigmaB.reset();
    row.Stats.SigmaInvA.reset();
  }
  return row;
}

// Both vectors are function statics built once, so the returned reference stays valid. There are
// 11 columns, or 12 with exclusions.
const std::vector<std::string>& FitTableHeader(bool exclusions) {
  static const std::vector<std::string> header = {
      "№", "Спектр", "Группа",          "Точки", "Точек", "1/A (ед. F)", "σ(1/A) (ед. F)",
      "B", "σ(B)",   "Ср. отн. ошибка", "R²"};
  static const std::vector<std::string> withExclusions = [] {
    std::vector<std::string> h = header;
    h.push_back("Исключённые линии");
    return h;
  }();
  return exclusions ? withExclusions : header;
}

std::string ExclusionsCell(const FitTableRow& row) {
  std::string cell = ExcludedText(row.Excluded);
  // With TooFew and the excluded text "7 weak" the cell reads "меньше 4 точек; 7 weak"; with
  // nothing excluded it is the too-few text alone.
  if (row.TooFew) cell = std::string(kTooFewText) + (cell.empty() ? "" : "; " + cell);
  return cell;
}

std::vector<std::string> FitTableCells(const FitTableRow& row, int precision, char sep, bool exclusions) {
  const LineFitStats& s = row.Stats;
  // A NoFit row blanks 1/A, B and the error; its optional sigmas and R² are already empty, while
  // the point count is still shown.
  auto number = [&](double v) { return row.NoFit ? std::string() : FormatGeneral(v, precision, 0, sep); };
  std::vector<std::string> cells = {FormatInteger(row.Spectrum),
                                    row.Title,
                                    std::string(FitGroupName(row.Group)),
                                    RangeText(row.FirstPoint, row.LastPoint),
                                    FormatInteger(s.Points),
                                    number(s.InvA),
                                    Cell(s.SigmaInvA, precision, sep),
                                    number(s.B),
                                    Cell(s.SigmaB, precision, sep),
                                    number(s.Err),
                                    Cell(s.R2, precision, sep)};
  if (exclusions) cells.push_back(ExclusionsCell(row));
  return cells;
}

// The header cells pass through TsvField as well, and every line, the last included, ends in "\n".
std::string FitTableTsv(std::span<const FitTableRow> rows, char sep, bool exclusions) {
  auto join = [](const std::vector<std::string>& cells) {
    std::string line;
    for (size_t i = 0; i < cells.size(); ++i) {
      if (i > 0) line += '\t';
      line += TsvField(cells[i]);
    }
    return line + '\n';
  };
  std::string text = join(FitTableHeader(exclusions));
  // The clipboard always gets 15 significant digits, whatever precision the screen uses.
  for (const FitTableRow& row : rows) text += join(FitTableCells(row, 15, sep, exclusions));
  return text;
}

namespace {
// When the path cannot be made absolute it is returned as given; lexically_normal drops "." and
// ".." parts without touching the file system.
std::string AbsolutePath(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::absolute(path, ec);
  return ec ? path : p.lexically_normal().string();
}
}  // namespace

// One provenance line is made for each j from rangeFirst to rangeLast, so a reversed range gives
// none. Baseline, RefinePeaks and Exclusions keep their defaults here.
FitProvenance MakeFitProvenance(const std::string& lineTableFile, const std::string& coeffsFile,
                                double tolerance, int rangeFirst, int rangeLast, const GroupRanges& groups,
                                const std::vector<std::string>& lineValues, const TCoeffTable* coeffs) {
  FitProvenance p;
  p.Version = ProgramVersion();
  p.Date = ProvenanceNow();
  p.LineTable = AbsolutePath(lineTableFile);
  p.CoeffsFile = AbsolutePath(coeffsFile);
  p.Tolerance = tolerance;
  p.RangeFirst = rangeFirst;
  p.RangeLast = rangeLast;
  p.Groups = groups;
  for (int j = rangeFirst; j <= rangeLast; ++j) {
    ProvenanceLine l{j, {}, {}};
    // Lines past lineValues keep an empty wavelength, and lines past the table, or all lines when
    // coeffs is null, keep zero coefficients.
    if (j >= 1 && j <= static_cast<int>(lineValues.size()))
      l.Wavelength = lineValues[static_cast<size_t>(j - 1)];
    if (coeffs && j >= 1 && j <= coeffs->CoeffCount()) l.Coeff = coeffs->Coeffs[static_cast<size_t>(j - 1)];
    p.Lines.push_back(std::move(l));
  }
  return p;
}

// Every line starts with "#" and ends in CR LF; the three option lines appear only when
// LineOptions() holds.
std::string ProvenanceCsvHeader(const FitProvenance& prov) {
  std::string text;
  auto line = [&text](const std::string& l) { text += l + "\r\n"; };
  const GroupRanges& g = prov.Groups;
  line("# Varnel Utility " + prov.Version);
  line("# Дата: " + prov.Date);
  line("# Таблица линий: " + prov.LineTable);
  line("# Коэффициенты: " + prov.CoeffsFile);
  line("# Погрешность пиков: " + ExactNumber(prov.Tolerance));
  line("# Диапазон линий: " + RangeText(prov.RangeFirst, prov.RangeLast));
  line("# Группы: I = точки " + RangeText(g.ColdFrom, g.ColdTo) + "; II = точки " +
       RangeText(g.HotFrom, g.HotTo));
  if (prov.LineOptions()) {
    line("# Базовая линия: " + (prov.Baseline.empty() ? std::string("нет") : prov.Baseline));
    line(std::string("# Пики: ") + PeakPlacementText(prov.RefinePeaks));
    line("# Исключения из групп: " + ExclusionOptionsText(prov.Exclusions));
  }
  line("# 1/A и σ(1/A) в единицах F(K) таблицы коэффициентов; σ(1/A) = σ(A)/A²");
  for (const ProvenanceLine& l : prov.Lines)
    line("# Линия " + FormatInteger(l.Line) + ": " + l.Wavelength + "; k=" + ExactNumber(l.Coeff.k) +
         "; S=" + ExactNumber(l.Coeff.S) + "; F(K)=" + ExactNumber(l.Coeff.F));
  return text;
}

std::string FitTableCsv(const FitProvenance& prov, std::span<const FitTableRow> rows) {
  std::string text = ProvenanceCsvHeader(prov);
  auto line = [&text](const std::string& l) { text += l + "\r\n"; };
  // The exclusions column follows Exclusions.Any(), not LineOptions(), so a baseline or peak
  // refinement alone adds no column.
  const bool exclusions = prov.Exclusions.Any();
  std::string header;
  for (const std::string& h : FitTableHeader(exclusions)) header += (header.empty() ? "" : ",") + CsvField(h);
  line(header);
  auto opt = [](const std::optional<double>& v) { return v ? ExactNumber(*v) : std::string(); };
  for (const FitTableRow& r : rows) {
    const LineFitStats& s = r.Stats;
    auto number = [&r](double v) { return r.NoFit ? std::string() : ExactNumber(v); };
    // Title, group and the exclusions cell are quoted through CsvField. The range and the numbers
    // go in bare: they hold no comma, since ExactNumber always uses ".".
    std::string l = FormatInteger(r.Spectrum) + "," + CsvField(r.Title) + "," + CsvField(FitGroupName(r.Group)) +
                    "," + RangeText(r.FirstPoint, r.LastPoint) + "," + FormatInteger(s.Points) + "," +
                    number(s.InvA) + "," + opt(s.SigmaInvA) + "," + number(s.B) + "," + opt(s.SigmaB) + "," +
                    number(s.Err) + "," + opt(s.R2);
    if (exclusions) l += "," + CsvField(ExclusionsCell(r));
    line(l);
  }
  return text;
}

std::string FitTableJson(const FitProvenance& prov, std::span<const FitTableRow> rows) {
  using nlohmann::ordered_json;
  // Unset uncertainties become JSON null instead of being left out, so every fit object has the
  // same keys.
  auto opt = [](const std::optional<double>& v) { return v ? ordered_json(*v) : ordered_json(nullptr); };
  ordered_json lines = ordered_json::array();
  for (const ProvenanceLine& l : prov.Lines)
    lines.push_back({{"line", l.Line},
                     {"wavelength", l.Wavelength},
                     {"k", l.Coeff.k},
                     {"S", l.Coeff.S},
                     {"F", l.Coeff.F}});
  const GroupRanges& g = prov.Groups;
  // ordered_json keeps keys in insertion order, so the document lists them as written here.
  ordered_json doc;
  doc["provenance"] = {{"program", "Varnel Utility"},
                       {"version", prov.Version},
                       {"date", prov.Date},
                       {"line_table", prov.LineTable},
                       {"coefficients", prov.CoeffsFile},
                       {"tolerance", prov.Tolerance},
                       {"line_range", {prov.RangeFirst, prov.RangeLast}},
                       {"groups", {{"I", {g.ColdFrom, g.ColdTo}}, {"II", {g.HotFrom, g.HotTo}}}},
                       {"lines", lines}};
  if (prov.LineOptions()) {
    doc["provenance"]["baseline"] = prov.Baseline.empty() ? ordered_json(nullptr) : ordered_json(prov.Baseline);
    doc["provenance"]["peak_vertex"] = prov.RefinePeaks ? "log-parabola" : "sample";
    doc["provenance"]["exclude_flagged"] = prov.Exclusions.ExcludeFlagged;
    doc["provenance"]["reject_outliers"] = prov.Exclusions.RejectOutliers;
  }
  ordered_json fits = ordered_json::array();
  for (const FitTableRow& r : rows) {
    const LineFitStats& s = r.Stats;
    // A and sigma_A appear only in the JSON, alongside the 1/A values the table shows.
    fits.push_back({{"spectrum", r.Spectrum},
                    {"title", r.Title},
                    {"group", FitGroupKey(r.Group)},
                    {"first_point", r.FirstPoint},
                    {"last_point", r.LastPoint},
                    {"points", s.Points},
                    {"inv_A", s.InvA},
                    {"sigma_inv_A", opt(s.SigmaInvA)},
                    {"A", s.A},
                    {"sigma_A", opt(s.SigmaA)},
                    {"B", s.B},
                    {"sigma_B", opt(s.SigmaB)},
                    {"avg_rel_error", s.Err},
                    {"R2", opt(s.R2)}});
    // The default statistics of a NoFit row are replaced by null after the object is built.
    if (r.NoFit)
      for (const char* key : {"inv_A", "A", "B", "avg_rel_error"}) fits.back()[key] = nullptr;
    // too_few_points and excluded are present only when exclusion options were on, matching the
    // extra CSV column.
    if (prov.Exclusions.Any()) {
      ordered_json excluded = ordered_json::array();
      for (const ExcludedPoint& e : r.Excluded)
        excluded.push_back({{"line", e.Line}, {"point", e.Point}, {"why", e.Why}});
      fits.back()["too_few_points"] = r.TooFew;
      fits.back()["excluded"] = std::move(excluded);
    }
  }
  doc["fits"] = std::move(fits);
  // Titles come from file names and container attributes: bytes that are not UTF-8 become U+FFFD.
  return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace varnel
