/*
 * Reads a line table from a file or from text into one value text per line, each being the line's
 * leading number in general format, and writes such lists back as text lines.
 */
#include "app/LineTableFile.h"

#include "text/Errors.h"
#include "text/NumberText.h"
#include "text/TextFile.h"

namespace varnel {

void LoadLineTableFile(const std::string& path, std::vector<std::string>& values) {
  values.clear();
  if (!FileExists(path)) return;
  try {
    const FileBytes bytes = ReadFileBytes(path);
    ParseLineTableText(bytes.Text(), values);
  } catch (EInOutError& e) {
    // Adds the path to the input error before it is rethrown, so the message names the file.
    e.SetFile(path);
    throw;
  }
}

void ParseLineTableText(std::string_view text, std::vector<std::string>& values) {
  values.clear();
  TextFileReader f = TextFileReader::OverText(text);
  while (!f.AtEndOfFile()) {
    const double v = f.ReadNumberToken();
    f.SkipLine();
    // This is set inside the loop, so an empty text leaves the process separator as it was. Each
    // value is then formatted with '.' as its separator.
    SetDecimalSeparator('.');
    values.push_back(FormatGeneral(v, 15, 0));
  }
}

void SaveLineTableFile(const std::string& path, const std::vector<std::string>& values) {
  WriteTextLines(path, values);
}

std::string LineTableFileText(const std::vector<std::string>& values) {
  return EncodeTextLines(values);
}

}  // namespace varnel
