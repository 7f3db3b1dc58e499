// The raw CSV recording reader and its filter. Any text must give a rising sweep or fail with
// the conversion error of a field that is not a number; the sweep holds fewer points than the
// text has lines, and its filtered file has one line of two 23-character numbers per point
// that read back as the same numbers to 15 digits.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "FuzzCheck.h"
#include "iv/IvFiles.h"
#include "text/Errors.h"
#include "text/NumberText.h"

namespace varnel::fuzz {

void IvCsvOneInput(Bytes data) {
  const std::string text = AsText(data);
  const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  for (const char sep : {'.', ','}) {
    TPointFloatList points;
    try {
      points = FilterCsvRecording(text, sep);
    } catch (const EConvertError& e) {
      FUZZ_CHECK(std::string_view(e.what()).ends_with("' is not a valid floating point value"));
      continue;
    }
    FUZZ_CHECK(points.size() < lines);
    const std::string file = PointClassListText(points);
    FUZZ_CHECK(file.size() == 9 + 49 * points.size());
    FUZZ_CHECK(file.starts_with("CH1,CH2\r\n"));
    for (size_t i = 0; i < points.size(); ++i) {
      const std::string_view line = std::string_view(file).substr(9 + 49 * i, 49);
      FUZZ_CHECK(line[23] == ',' && line.ends_with("\r\n"));
      const double x = ParseNumber(line.substr(0, 23), '.');
      const double y = ParseNumber(line.substr(24, 23), '.');
      FUZZ_CHECK(std::fabs(x - points[i].x) <= 1e-14 * std::fabs(points[i].x));
      FUZZ_CHECK(std::fabs(y - points[i].y) <= 1e-14 * std::fabs(points[i].y));
    }
  }
}

}  // namespace varnel::fuzz

VARNEL_FUZZ_TARGET(varnel::fuzz::IvCsvOneInput)
