#pragma once
// Pieces of the CSV tables the program writes (fit table, lines, probe results): a quoted
// field and the time stamp of their provenance header.
#include <string>
#include <string_view>

namespace varnel {

// A CSV field, quoted when it holds a separator, a quote or a line end.
std::string CsvField(std::string_view s);

// The current UTC time as the provenance headers give it ("2026-12-13T14:08:21Z").
std::string ProvenanceNow();

}  // namespace varnel
