#include "app/PeakFiles.h"

#include "text/NumberText.h"

namespace varnel {

std::vector<std::string> PeaksFileLines(const std::vector<CurvePeaks>& spectra) {
  const std::string run(20, '-');
  std::vector<std::string> lines;
  for (const CurvePeaks& s : spectra) {
    lines.push_back("//" + run + s.Title + run + "\\\\");
    for (const PeakPos& p : s.points)
      lines.push_back(FormatFixed(p.x, 5, 2) + "\t" + FormatFixed(p.y, 10, 4));
    lines.push_back("//" + std::string(40, '-') + "\\\\");
  }
  return lines;
}

std::vector<std::string> PeaksForOriginLines(const std::vector<CurvePeaks>& spectra) {
  std::vector<std::string> lines;
  std::string header = "lambda";
  for (size_t s = 1; s <= spectra.size(); ++s) header += "\tI" + FormatInteger(static_cast<long long>(s));
  lines.push_back(std::move(header));
  if (spectra.empty()) return lines;
  // The rows follow the first spectrum; the others are matched by line, not by position,
  // since a spectrum lacks the entries of the lines it has no peak for.
  for (const PeakPos& first : spectra.front().points) {
    std::string row = FormatFixed(first.x, 5, 2);
    for (const CurvePeaks& s : spectra) {
      row.push_back('\t');
      if (const PeakPos* p = s.FindLine(first.line)) row += FormatFixed(p->y, 10, 4);
    }
    lines.push_back(std::move(row));
  }
  return lines;
}

}  // namespace varnel
