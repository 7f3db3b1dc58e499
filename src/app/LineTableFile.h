#pragma once
// The line table file: one wavelength per line, in table order.
#include <string>
#include <string_view>
#include <vector>

namespace varnel {

// Reads the value texts of the table: one number token per line (the rest of the line is
// ignored), each shown in general format. Sets the process decimal separator to "." as soon
// as one line has been read. Returns an empty list when the file does not exist. On a bad
// token, `values` holds the rows read before it and the input error is raised.
void LoadLineTableFile(const std::string& path, std::vector<std::string>& values);

// The same for the file's bytes already in memory.
void ParseLineTableText(std::string_view text, std::vector<std::string>& values);

// Writes each value text unchanged, one per line.
void SaveLineTableFile(const std::string& path, const std::vector<std::string>& values);
// The bytes SaveLineTableFile writes.
std::string LineTableFileText(const std::vector<std::string>& values);

}  // namespace varnel
