#include "charttools/CsvExport.h"

#include "text/AtomicWrite.h"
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
  // The name comes from a series title, not from the user: a link at it is replaced, never
  // written through.
  WriteFileAtName(stem + suffix + ".csv", PointsCsvText(points));
}

}  // namespace varnel
