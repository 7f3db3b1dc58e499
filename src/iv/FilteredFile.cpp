#include "iv/FilteredFile.h"

#include <string_view>

#include "iv/IvFiles.h"
#include "text/Errors.h"
#include "text/TextFile.h"

namespace varnel {

XYPoints ParseFilteredText(std::string_view all) {
  XYPoints p;
  p.x.reserve(all.size() / 48 + 1);
  p.y.reserve(all.size() / 48 + 1);
  // A line ends at LF (a CR before it is dropped); a final line end starts no further line.
  size_t pos = all.find('\n');
  pos = pos == std::string_view::npos ? all.size() : pos + 1;  // the header line
  long long lineNo = 1;
  while (pos < all.size()) {
    ++lineNo;
    const size_t nl = all.find('\n', pos);
    const size_t end = nl == std::string_view::npos ? all.size() : nl;
    std::string_view line = all.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    try {
      const TPointF xy = ParseCommaPair(line);
      p.x.push_back(xy.x);
      p.y.push_back(xy.y);
    } catch (ErrorPlace& e) {  // a field that is not a number, or one beyond the float range
      e.SetLine(lineNo);
      throw;
    }
    pos = end + 1;
  }
  return p;
}

std::optional<XYPoints> ReadFilteredFile(const std::string& filename) {
  if (!FileExists(filename)) return std::nullopt;
  try {
    return ParseFilteredText(ReadFileBytes(filename).Text());
  } catch (ErrorPlace& e) {
    e.SetFile(filename);
    throw;
  }
}

}  // namespace varnel
