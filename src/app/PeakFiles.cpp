#include "app/PeakFiles.h"

#include <algorithm>

#include "text/Errors.h"
#include "text/NumberText.h"

namespace varnel {

namespace {

// A peak value in fixed notation; one that is not a number names its spectrum and line.
std::string PeakNumber(double v, int width, int decimals, const CurvePeaks& s, const PeakPos& p) {
  try {
    return FormatFixed(v, width, decimals);
  } catch (const EMathError& e) {
    throw EMathError(std::string(e.what()) + " (спектр \"" + s.Title + "\", линия " + FormatInteger(p.line) + ")");
  }
}

// Finds the peaks of one spectrum by line. Peaks come in line order, so a binary search
// finds a line, and a cursor that moves on with the rows finds the next one at once; the
// rare spectrum whose peaks are not in line order gets an index sorted by line.
class LineLookup {
 public:
  explicit LineLookup(const CurvePeaks& s) : s_(s) {
    const auto& p = s.points;
    sorted_ = std::is_sorted(p.begin(), p.end(), [](const PeakPos& a, const PeakPos& b) { return a.line < b.line; });
    if (!sorted_) {
      index_.reserve(p.size());
      for (size_t i = 0; i < p.size(); ++i) index_.emplace_back(p[i].line, i);
      std::sort(index_.begin(), index_.end());
    }
  }
  // The first peak of the line, or nullptr.
  const PeakPos* Find(int line) {
    const auto& p = s_.points;
    if (!sorted_) {
      const auto hit = std::lower_bound(index_.begin(), index_.end(), std::pair<int, size_t>(line, 0));
      return hit != index_.end() && hit->first == line ? &p[hit->second] : nullptr;
    }
    size_t at = next_;
    if (!(at < p.size() && p[at].line == line && (at == 0 || p[at - 1].line != line))) {
      at = static_cast<size_t>(std::lower_bound(p.begin(), p.end(), line,
                                                [](const PeakPos& a, int l) { return a.line < l; }) -
                               p.begin());
      if (at == p.size() || p[at].line != line) return nullptr;
    }
    next_ = at + 1;
    return &p[at];
  }

 private:
  const CurvePeaks& s_;
  bool sorted_ = true;
  std::vector<std::pair<int, size_t>> index_;
  size_t next_ = 0;
};

}  // namespace

std::vector<std::string> PeaksFileLines(const std::vector<CurvePeaks>& spectra) {
  const std::string run(20, '-');
  std::vector<std::string> lines;
  for (const CurvePeaks& s : spectra) {
    lines.push_back("//" + run + s.Title + run + "\\\\");
    for (const PeakPos& p : s.points)
      lines.push_back(PeakNumber(p.x, 5, 2, s, p) + "\t" + PeakNumber(p.y, 10, 4, s, p));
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
  std::vector<LineLookup> lookup;
  lookup.reserve(spectra.size());
  for (const CurvePeaks& s : spectra) lookup.emplace_back(s);
  const CurvePeaks& firstSpectrum = spectra.front();
  lines.reserve(firstSpectrum.points.size() + 1);
  for (const PeakPos& first : firstSpectrum.points) {
    std::string row = PeakNumber(first.x, 5, 2, firstSpectrum, first);
    for (size_t k = 0; k < spectra.size(); ++k) {
      row.push_back('\t');
      if (const PeakPos* p = lookup[k].Find(first.line)) row += PeakNumber(p->y, 10, 4, spectra[k], *p);
    }
    lines.push_back(std::move(row));
  }
  return lines;
}

}  // namespace varnel
