#pragma once
// Pieces of the CSV and TAB-separated tables the program writes (fit table, lines, probe
// results): numbers, a quoted field, a TAB-separated line and the time stamp of their
// provenance header.
#include <span>
#include <string>
#include <string_view>

namespace varnel {

// The shortest text that reads back as the same double, with "." ("nan", "inf" and "-inf" for
// those).
std::string ShortestNumber(double v);
// A number in a CSV file: ShortestNumber, "" for NaN.
std::string CsvNumber(double v);

// A CSV field, quoted when it holds a separator, a quote or a line end.
std::string CsvField(std::string_view s);

// A field of TAB-separated text: TABs and line ends, which would break the columns, become spaces.
std::string TsvField(std::string_view s);
// A line of TAB-separated text: the fields (each through TsvField) joined by TABs, then "\n".
std::string TsvLine(std::span<const std::string> cells);

// The current UTC time as the provenance headers give it ("2026-12-13T14:08:21Z").
std::string ProvenanceNow();

}  // namespace varnel
