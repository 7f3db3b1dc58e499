// The raw DAT recording reader and its filter. Any text must give a rising sweep or fail with
// the conversion error of a field that is not a number (or the overflow of a value too large
// for a 32-bit float); the sweep holds fewer points than the text has lines, and its filtered
// file reads back through the filtered-file parser as exactly the same 32-bit values.
#include <algorithm>
#include <string_view>

#include "FuzzCheck.h"
#include "iv/IvFiles.h"
#include "text/Errors.h"
#include "text/NumberText.h"

namespace varnel::fuzz {

void IvDatOneInput(Bytes data) {
  const std::string text = AsText(data);
  const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  // The filtered file is read back with the process separator, which is "." then.
  const DecimalSeparatorScope dot('.');
  for (const char sep : {'.', ','}) {
    TPointFloatList points;
    try {
      points = FilterDatRecording(text, sep);
    } catch (const EConvertError& e) {
      FUZZ_CHECK(std::string_view(e.what()).ends_with("' is not a valid floating point value"));
      continue;
    } catch (const EMathError& e) {
      FUZZ_CHECK(std::string_view(e.what()) == "Floating point overflow");
      continue;
    }
    FUZZ_CHECK(points.size() < lines);
    const std::string file = PointClassListText(points);
    FUZZ_CHECK(file.size() == 9 + 49 * points.size());
    for (size_t i = 0; i < points.size(); ++i) {
      const TPointF back = ParseCommaPair(std::string_view(file).substr(9 + 49 * i, 47));
      FUZZ_CHECK(back.x == static_cast<float>(points[i].x));
      FUZZ_CHECK(back.y == static_cast<float>(points[i].y));
      FUZZ_CHECK(static_cast<double>(back.x) == points[i].x);  // values were 32-bit to begin with
    }
  }
}

}  // namespace varnel::fuzz

VARNEL_FUZZ_TARGET(varnel::fuzz::IvDatOneInput)
