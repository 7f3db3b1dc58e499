#include "curves/FitTable.h"

#include <charconv>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "text/NumberText.h"
#include "text/Version.h"

namespace varnel {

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

std::string_view FitGroupKey(FitGroup g) {
  return g == FitGroup::Whole ? "whole" : FitGroupName(g);
}

// The shortest text that reads back as the same double, with ".".
std::string ExactNumber(double v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string Cell(const std::optional<double>& v, int precision, char sep) {
  return v ? FormatGeneral(*v, precision, 0, sep) : std::string();
}

// A CSV field, quoted when it holds a separator, a quote or a line end.
std::string CsvField(std::string_view s) {
  if (s.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(s);
  std::string out = "\"";
  for (char c : s) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

// A title in TAB-separated text: TABs and line ends would break the columns.
std::string TsvField(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  return out;
}

std::string RangeText(int first, int last) {
  return FormatInteger(first) + "-" + FormatInteger(last);
}

}  // namespace

FitTableRow MakeFitTableRow(int spectrum, std::string title, FitGroup group, std::span<const double> xs,
                            std::span<const double> ys, int first, int last) {
  const TPointArr points = CurveRangePoints(xs, ys, first, last);
  TLineFit fit;
  FitLineLSQ(points, fit);
  return {spectrum, std::move(title), group, first, last, FitStatistics(points, fit)};
}

const std::vector<std::string>& FitTableHeader() {
  static const std::vector<std::string> header = {
      "№", "Спектр", "Группа",          "Точки", "Точек", "1/A (ед. F)", "σ(1/A) (ед. F)",
      "B", "σ(B)",   "Ср. отн. ошибка", "R²"};
  return header;
}

std::vector<std::string> FitTableCells(const FitTableRow& row, int precision, char sep) {
  const LineFitStats& s = row.Stats;
  return {FormatInteger(row.Spectrum),
          row.Title,
          std::string(FitGroupName(row.Group)),
          RangeText(row.FirstPoint, row.LastPoint),
          FormatInteger(s.Points),
          FormatGeneral(s.InvA, precision, 0, sep),
          Cell(s.SigmaInvA, precision, sep),
          FormatGeneral(s.B, precision, 0, sep),
          Cell(s.SigmaB, precision, sep),
          FormatGeneral(s.Err, precision, 0, sep),
          Cell(s.R2, precision, sep)};
}

std::string FitTableTsv(std::span<const FitTableRow> rows, char sep) {
  auto join = [](const std::vector<std::string>& cells) {
    std::string line;
    for (size_t i = 0; i < cells.size(); ++i) {
      if (i > 0) line += '\t';
      line += TsvField(cells[i]);
    }
    return line + '\n';
  };
  std::string text = join(FitTableHeader());
  for (const FitTableRow& row : rows) text += join(FitTableCells(row, 15, sep));
  return text;
}

std::string ProvenanceNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return buf;
}

namespace {
std::string AbsolutePath(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::absolute(path, ec);
  return ec ? path : p.lexically_normal().string();
}
}  // namespace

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
    if (j >= 1 && j <= static_cast<int>(lineValues.size()))
      l.Wavelength = lineValues[static_cast<size_t>(j - 1)];
    if (coeffs && j >= 1 && j <= coeffs->CoeffCount()) l.Coeff = coeffs->Coeffs[static_cast<size_t>(j - 1)];
    p.Lines.push_back(std::move(l));
  }
  return p;
}

std::string FitTableCsv(const FitProvenance& prov, std::span<const FitTableRow> rows) {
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
  line("# 1/A и σ(1/A) в единицах F(K) таблицы коэффициентов; σ(1/A) = σ(A)/A²");
  for (const ProvenanceLine& l : prov.Lines)
    line("# Линия " + FormatInteger(l.Line) + ": " + l.Wavelength + "; k=" + ExactNumber(l.Coeff.k) +
         "; S=" + ExactNumber(l.Coeff.S) + "; F(K)=" + ExactNumber(l.Coeff.F));
  std::string header;
  for (const std::string& h : FitTableHeader()) header += (header.empty() ? "" : ",") + CsvField(h);
  line(header);
  auto opt = [](const std::optional<double>& v) { return v ? ExactNumber(*v) : std::string(); };
  for (const FitTableRow& r : rows) {
    const LineFitStats& s = r.Stats;
    line(FormatInteger(r.Spectrum) + "," + CsvField(r.Title) + "," + CsvField(FitGroupName(r.Group)) + "," +
         RangeText(r.FirstPoint, r.LastPoint) + "," + FormatInteger(s.Points) + "," + ExactNumber(s.InvA) +
         "," + opt(s.SigmaInvA) + "," + ExactNumber(s.B) + "," + opt(s.SigmaB) + "," + ExactNumber(s.Err) +
         "," + opt(s.R2));
  }
  return text;
}

std::string FitTableJson(const FitProvenance& prov, std::span<const FitTableRow> rows) {
  using nlohmann::ordered_json;
  auto opt = [](const std::optional<double>& v) { return v ? ordered_json(*v) : ordered_json(nullptr); };
  ordered_json lines = ordered_json::array();
  for (const ProvenanceLine& l : prov.Lines)
    lines.push_back({{"line", l.Line},
                     {"wavelength", l.Wavelength},
                     {"k", l.Coeff.k},
                     {"S", l.Coeff.S},
                     {"F", l.Coeff.F}});
  const GroupRanges& g = prov.Groups;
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
  ordered_json fits = ordered_json::array();
  for (const FitTableRow& r : rows) {
    const LineFitStats& s = r.Stats;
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
  }
  doc["fits"] = std::move(fits);
  // Titles come from file names and container attributes: bytes that are not UTF-8 become U+FFFD.
  return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace varnel
