#include "charttools/CsvExport.h"

#include "text/NumberText.h"
#include "text/TextFile.h"

namespace varnel {

std::string PointsCsvText(const TPointVector& points) {
  std::string text;
  // Two 23-character numbers, a comma and CR LF per point.
  text.reserve(points.size() * 49);
  for (const TPointF& p : points) AppendScientificPairLine(text, p.x, p.y);
  return text;
}

void SavePointsCsv(const TPointVector& points, const std::string& stem, const std::string& suffix) {
  WriteFileAtomic(stem + suffix + ".csv", PointsCsvText(points));
}

std::string SafeFileTitle(const std::string& title) {
  if (title == "." || title == "..") return "_";
  std::string out = title;
  for (char& ch : out)
    if (ch == '/' || ch == '\\' || ch == '\0') ch = '_';
  return out;
}

}  // namespace varnel
