#include "curves/CurvesFile.h"

#include <algorithm>

#include "text/Errors.h"
#include "text/NumberText.h"
#include "text/TextFile.h"

namespace varnel {

namespace {
constexpr int kNoPoint = -1;

// For each curve, the index of its point of every line (kNoPoint where it has none).
std::vector<int> PointsByLine(const CurvesFileSeries& s, int maxLine) {
  std::vector<int> byLine(static_cast<size_t>(maxLine) + 1, kNoPoint);
  for (size_t i = 0; i < s.line.size(); ++i) {
    const int l = s.line[i];
    if (l >= 0 && l <= maxLine && byLine[static_cast<size_t>(l)] == kNoPoint)
      byLine[static_cast<size_t>(l)] = static_cast<int>(i);
  }
  return byLine;
}
}  // namespace

std::vector<std::string> CurvesFileLines(std::span<const CurvesFileSeries> series) {
  std::vector<std::string> lines;
  if (series.empty()) return lines;
  std::vector<const CurvesFileSeries*> curves;
  std::string header = "F(K)";
  for (size_t n = 0; n < series.size(); ++n) {
    const CurvesFileSeries& s = series[n];
    if (s.x.size() != s.y.size() || (!s.line.empty() && s.line.size() != s.x.size()))
      throw EArgumentError("Curves.txt: the points of series " +
                           FormatInteger(static_cast<long long>(n) + 1) + " do not match");
    if (s.IsFitLine) continue;
    if (s.line.empty() && !series[0].line.empty())
      throw EArgumentError("Curves.txt: series " + FormatInteger(static_cast<long long>(n) + 1) +
                           " carries no lines to align");
    curves.push_back(&s);
    header += "\t       LnZ" + FormatInteger(static_cast<long long>(n) + 1);
  }
  lines.push_back(std::move(header));

  const CurvesFileSeries& first = series[0];
  const bool byLine = !first.line.empty();
  int maxLine = 0;
  if (byLine)
    for (const CurvesFileSeries* c : curves)
      for (int l : c->line) maxLine = std::max(maxLine, l);
  std::vector<std::vector<int>> index;
  if (byLine)
    for (const CurvesFileSeries* c : curves) index.push_back(PointsByLine(*c, maxLine));

  lines.reserve(first.x.size() + 1);
  for (size_t i = 0; i < first.x.size(); ++i) {
    std::string row = FormatFixed(first.x[i], 5, 2);
    for (size_t c = 0; c < curves.size(); ++c) {
      row += '\t';
      int at = kNoPoint;
      if (!byLine) {
        if (i < curves[c]->y.size()) at = static_cast<int>(i);
      } else {
        const int l = first.line[i];
        if (l >= 0 && l <= maxLine) at = index[c][static_cast<size_t>(l)];
      }
      if (at != kNoPoint) row += FormatFixed(curves[c]->y[static_cast<size_t>(at)], 10, 4);
    }
    lines.push_back(std::move(row));
  }
  return lines;
}

void SaveCurvesFile(const std::string& path, std::span<const CurvesFileSeries> series) {
  WriteTextLines(path, CurvesFileLines(series));
}

}  // namespace varnel
