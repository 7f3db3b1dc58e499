// The line table file's round trip. Any text must read (or stop at a bad token with "Invalid
// numeric input", keeping the rows before it); writing the rows read and reading that file
// again gives the same rows, and writing them again the same bytes.
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "app/LineTableFile.h"
#include "text/Errors.h"
#include "text/NumberText.h"

namespace varnel::fuzz {

void LineTableOneInput(Bytes data) {
  // Reading switches the process separator to "."; each input starts from the same one.
  const DecimalSeparatorScope keep(',');
  std::vector<std::string> rows;
  try {
    ParseLineTableText(AsText(data), rows);
  } catch (const EInOutError& e) {
    FUZZ_CHECK(std::string_view(e.what()) == "Invalid numeric input");
  }
  const std::string saved = LineTableFileText(rows);
  std::vector<std::string> again;
  try {
    ParseLineTableText(saved, again);
  } catch (const std::exception&) {
    FUZZ_CHECK(!"a saved table reads back");
  }
  FUZZ_CHECK(again == rows);
  FUZZ_CHECK(LineTableFileText(again) == saved);
}

}  // namespace varnel::fuzz

VARNEL_FUZZ_TARGET(varnel::fuzz::LineTableOneInput)
