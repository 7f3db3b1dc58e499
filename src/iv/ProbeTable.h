#pragma once
// The probe results table: one row per analysed curve or recording (Vf, Vp by both methods,
// Te with its sigma and spread, the saturation currents, the densities with their sigmas, the
// EEDF temperature), as screen cells, TAB-separated text for the clipboard, and CSV or JSON
// files that open with where the numbers came from; and the EEDF file of one curve.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "iv/ProbeAnalysis.h"

namespace varnel {

// One row: the curve's title (or the recording's file), and its result, or the reason there is
// none (then every number cell is empty: no row pretends to be sound).
struct ProbeTableRow {
  std::string Title;
  std::optional<ProbeResult> Result;
  std::string Error;
  std::size_t Sweeps = 1;  // rising sweeps averaged
};

// Where the numbers came from.
struct ProbeProvenance {
  std::string Version;  // program version
  std::string Date;     // UTC, "YYYY-MM-DDTHH:MM:SSZ"
  ProbeSettings Settings;
  bool Averaged = false;  // every rising sweep of a recording averaged
};

// The column captions, units named; the first names the curves ("Кривая") or the recordings
// ("Файл").
std::vector<std::string> ProbeTableHeader(const std::string& first = "Кривая");
// The cells of a row in the order of the header: numbers in the general format with
// `precision` significant digits and separator `sep`; a failed row gives its title, empty
// number cells and the reason in the last column.
std::vector<std::string> ProbeTableCells(const ProbeTableRow& row, int precision, char sep);
// TAB-separated text for the clipboard: the header, then a line per row ("\n" line ends).
std::string ProbeTableTsv(std::span<const ProbeTableRow> rows, char sep, const std::string& first = "Кривая");
// The CSV file, UTF-8 with CR LF: "#" lines of provenance, the header, a line per row; numbers
// with "." and up to 17 significant digits.
std::string ProbeTableCsv(const ProbeProvenance& prov, std::span<const ProbeTableRow> rows,
                          const std::string& first = "Кривая");
// The JSON document {"provenance": {...}, "probes": [...]}; what is not known is null.
std::string ProbeTableJson(const ProbeProvenance& prov, std::span<const ProbeTableRow> rows,
                           const std::string& first = "Кривая");

// The EEDF file of one curve: "#" lines of provenance (program, date, source, Vp, Te of the
// EEDF), the header, then eps, f/n and (with the probe area) f per point; CR LF.
std::string EedfCsv(const ProbeProvenance& prov, const std::string& source, const ProbeResult& r);

}  // namespace varnel
