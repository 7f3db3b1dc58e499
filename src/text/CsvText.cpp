/*
 * Builds the pieces of the CSV and TAB-separated tables: numbers through std::to_chars, quoted CSV
 * fields, TAB-joined lines of cleaned fields, and a UTC time stamp from the C time functions.
 */
#include "text/CsvText.h"

#include <charconv>
#include <cmath>
#include <ctime>

namespace varnel {

std::string ShortestNumber(double v) {
  char buf[32];
  // With no precision given, std::to_chars writes the shortest round-trip form, which fits well
  // within 32 bytes.
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string CsvNumber(double v) {
  if (std::isnan(v)) return {};
  return ShortestNumber(v);
}

std::string CsvField(std::string_view s) {
  if (s.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(s);
  std::string out = "\"";
  for (char c : s) {
    // A quote inside the field is doubled, so a"b becomes "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

std::string TsvField(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  return out;
}

std::string TsvLine(std::span<const std::string> cells) {
  std::string line;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) line += '\t';
    line += TsvField(cells[i]);
  }
  return line + '\n';
}

std::string ProvenanceNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return buf;
}

}  // namespace varnel
