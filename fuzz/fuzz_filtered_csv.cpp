// The filtered I-V file read back into a series. Any text must give finite points (as
// 32-bit floats), one per line after the first, or stop with the conversion or arithmetic
// error marked with the line it is on; points written as a filtered file read back as
// themselves.
#include <cmath>
#include <string_view>

#include "FuzzCheck.h"
#include "iv/FilteredFile.h"
#include "iv/IvFiles.h"
#include "text/Errors.h"
#include "text/NumberText.h"

namespace varnel::fuzz {

void FilteredCsvOneInput(Bytes data) {
  const DecimalSeparatorScope sep('.');
  const std::string text = AsText(data);
  long long lines = 0;  // lines after the first: LF-ended, and a last one without LF
  for (char c : text) lines += c == '\n';
  if (!text.empty() && text.back() != '\n') ++lines;
  XYPoints p;
  try {
    p = ParseFilteredText(text);
  } catch (const EConvertError& e) {
    FUZZ_CHECK(e.Line() >= 2 && e.Line() <= lines);
    return;
  } catch (const EMathError& e) {
    FUZZ_CHECK(e.Line() >= 2 && e.Line() <= lines);
    return;
  }
  FUZZ_CHECK(p.x.size() == p.y.size());
  FUZZ_CHECK(static_cast<long long>(p.x.size()) <= std::max(0LL, lines - 1));
  TPointFloatList written;
  for (size_t i = 0; i < p.x.size(); ++i) {
    FUZZ_CHECK(std::isfinite(p.x[i]) && std::isfinite(p.y[i]));
    FUZZ_CHECK(static_cast<double>(static_cast<float>(p.x[i])) == p.x[i]);
    written.push_back({p.x[i], p.y[i]});
  }
  XYPoints back;
  try {
    back = ParseFilteredText(PointClassListText(written));
  } catch (const std::exception&) {
    FUZZ_CHECK(!"a written filtered file reads back");
  }
  FUZZ_CHECK(back.x == p.x && back.y == p.y);
}

}  // namespace varnel::fuzz

VARNEL_FUZZ_TARGET(varnel::fuzz::FilteredCsvOneInput)
