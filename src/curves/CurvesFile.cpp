#include "curves/CurvesFile.h"

#include <algorithm>

#include "text/Errors.h"
#include "text/NumberText.h"
#include "text/TextFile.h"

namespace varnel {

namespace {
constexpr int kNoPoint = -1;
}  // namespace

std::vector<std::string> CurvesFileLines(std::span<const CurvesFileSeries> series) {
  std::vector<std::string> lines;
  if (series.empty()) return lines;
  const CurvesFileSeries& first = series[0];
  const bool byLine = !first.line.empty();
  std::vector<const CurvesFileSeries*> curves;
  std::string header = "F(K)";
  for (size_t n = 0; n < series.size(); ++n) {
    const CurvesFileSeries& s = series[n];
    const std::string number = FormatInteger(static_cast<long long>(n) + 1);
    if (s.x.size() != s.y.size() || (!s.line.empty() && s.line.size() != s.x.size()))
      throw EArgumentError("Curves.txt: the points of series " + number + " do not match");
    if (s.IsFitLine) continue;
    // A curve without points (a spectrum without peaks) has no lines either.
    if (byLine && s.line.empty() && !s.x.empty())
      throw EArgumentError("Curves.txt: series " + number + " carries no lines to align");
    curves.push_back(&s);
    header += "\t       LnZ" + number;
  }
  lines.push_back(std::move(header));

  // The data lines: by line, every line of the first series in its order, then the lines that
  // only later curves have, each put before the first data line that comes after it in x (and
  // line); by point number, the points of the first series.
  std::vector<double> rowX(first.x.begin(), first.x.end());
  std::vector<int> rowLine;
  if (byLine) {
    rowLine.assign(first.line.begin(), first.line.end());
    std::vector<int> known(first.line.begin(), first.line.end());
    std::sort(known.begin(), known.end());
    std::vector<std::pair<double, int>> extra;  // (x, line) of the lines the first series lacks
    for (const CurvesFileSeries* c : curves)
      for (size_t p = 0; p < c->line.size(); ++p)
        if (!std::binary_search(known.begin(), known.end(), c->line[p])) {
          known.insert(std::upper_bound(known.begin(), known.end(), c->line[p]), c->line[p]);
          extra.push_back({c->x[p], c->line[p]});
        }
    std::sort(extra.begin(), extra.end());
    for (const auto& [x, line] : extra) {
      size_t at = 0;
      while (at < rowX.size() && !(std::make_pair(rowX[at], rowLine[at]) > std::make_pair(x, line))) ++at;
      rowX.insert(rowX.begin() + static_cast<long>(at), x);
      rowLine.insert(rowLine.begin() + static_cast<long>(at), line);
    }
  }

  // at[i * curves + c]: the point of curve c on data line i, found by line or by point number.
  const size_t rows = rowX.size();
  std::vector<int> at(rows * curves.size(), kNoPoint);
  if (byLine) {
    // (line, data line) sorted by line; of a line that appears twice the first data line counts.
    std::vector<std::pair<int, int>> rowOfLine;
    rowOfLine.reserve(rows);
    for (size_t i = 0; i < rows; ++i) rowOfLine.push_back({rowLine[i], static_cast<int>(i)});
    std::stable_sort(rowOfLine.begin(), rowOfLine.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t c = 0; c < curves.size(); ++c) {
      const std::span<const int> own = curves[c]->line;
      for (size_t p = 0; p < own.size(); ++p) {
        const auto hit = std::lower_bound(rowOfLine.begin(), rowOfLine.end(), own[p],
                                          [](const auto& e, int line) { return e.first < line; });
        if (hit == rowOfLine.end() || hit->first != own[p]) continue;
        int& cell = at[static_cast<size_t>(hit->second) * curves.size() + c];
        if (cell == kNoPoint) cell = static_cast<int>(p);
      }
    }
  } else {
    for (size_t i = 0; i < rows; ++i)
      for (size_t c = 0; c < curves.size(); ++c)
        if (i < curves[c]->y.size()) at[i * curves.size() + c] = static_cast<int>(i);
  }

  lines.reserve(rows + 1);
  for (size_t i = 0; i < rows; ++i) {
    std::string row = FormatFixed(rowX[i], 5, 2);
    for (size_t c = 0; c < curves.size(); ++c) {
      row += '\t';
      const int p = at[i * curves.size() + c];
      if (p != kNoPoint) row += FormatFixed(curves[c]->y[static_cast<size_t>(p)], 10, 4);
    }
    lines.push_back(std::move(row));
  }
  return lines;
}

void SaveCurvesFile(const std::string& path, std::span<const CurvesFileSeries> series) {
  WriteTextLines(path, CurvesFileLines(series));
}

}  // namespace varnel
