#include "app/PeakSearch.h"

#include "text/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace varnel {

namespace {
constexpr double kFloor = -42;
constexpr double kStartPrev = 1.7e308;
}  // namespace

int FindLinePeakScan(std::span<const double> x, std::span<const double> y, double lambda, double t) {
  const int n = static_cast<int>(std::min(x.size(), y.size()));
  int best = -1;
  double bestY = kFloor, prevY = kStartPrev;
  bool rising = false;
  for (int k = 0; k < n; ++k) {
    if (x[k] > lambda - t) {
      const bool up = y[k] > prevY;
      if (rising && !up && y[k - 1] > bestY) {
        best = k - 1;
        bestY = y[k - 1];
      }
      rising = up;
      prevY = y[k];
    }
    if (x[k] > lambda + t) break;
  }
  if (best == -1) {
    for (int k = 0; k < n; ++k)
      if (lambda - t < x[k] && x[k] < lambda + t && y[k] > bestY) {
        best = k;
        bestY = y[k];
      }
  }
  return best;
}

namespace {
constexpr double kNone = -std::numeric_limits<double>::infinity();
using V2 = double __attribute__((vector_size(16)));

inline V2 Load2(const double* p) {
  V2 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The first index whose x is above v in ascending x. Branch-free: the comparisons of a
// binary search are unpredictable by nature.
size_t FirstAbove(const double* x, size_t n, double v) {
  const double* b = x;
  size_t len = n;
  while (len > 0) {
    const size_t half = len / 2;
    const bool right = b[half] <= v;
    b = right ? b + half + 1 : b;
    len = right ? len - half - 1 : half;
  }
  return static_cast<size_t>(b - x);
}

// The same, starting from a guess made from the mean point spacing. Spectra are sampled
// almost evenly, so a few steps from the guess find the place; otherwise a binary search does.
size_t FirstAboveNear(const double* x, size_t n, double v) {
  if (n < 2) return FirstAbove(x, n, v);
  const double step = (x[n - 1] - x[0]) / static_cast<double>(n - 1);
  const double g = step > 0 ? (v - x[0]) / step + 1 : -1;
  if (!(g >= 0 && g <= static_cast<double>(n))) return FirstAbove(x, n, v);
  size_t k = static_cast<size_t>(g);
  for (int i = 0; i < 8; ++i) {
    if (k > 0 && x[k - 1] > v)
      --k;
    else if (k < n && x[k] <= v)
      ++k;
    else
      return k;
  }
  return FirstAbove(x, n, v);
}

// The first index in [from, to) of the largest value above the floor, or -1; value(k)
// gives -infinity for points that do not count. The maximum comes from four independent
// running maxima, free of data-dependent branches and long dependency chains; then the
// first point of that height is looked up, which stops at once.
template <class Value, class Block>
long FirstHighest(const double* y, size_t from, size_t to, Value value, Block block) {
  // Two-wide vectors (GCC/Clang vector extensions) take the maximum two points at a time.
  V2 a0 = {kNone, kNone}, a1 = {kNone, kNone};
  size_t k = from;
  for (; k + 4 <= to; k += 4) {
    const V2 v0 = block(k), v1 = block(k + 2);
    a0 = a0 > v0 ? a0 : v0;
    a1 = a1 > v1 ? a1 : v1;
  }
  double m = kNone;
  for (; k < to; ++k) m = std::max(m, value(k));
  const double top = std::max({m, a0[0], a0[1], a1[0], a1[1]});
  if (!(top > kFloor)) return -1;
  // The height test comes first: it is almost always false, so the branch is predictable,
  // and the full test runs only where a point has the top height.
  for (k = from; k < to; ++k)
    if (y[k] == top && value(k) == top) return static_cast<long>(k);
  return -1;
}
}  // namespace

int FindLinePeak(std::span<const double> x, std::span<const double> y, double lambda, double t) {
  const size_t n = std::min(x.size(), y.size());
  const double lo = lambda - t, hi = lambda + t;
  const double* xb = x.data();
  const double* yb = y.data();
  // The window: the first point with x > lambda - t up to the first with x > lambda + t,
  // which the first pass looks at too. The points outside take no part in either pass.
  const size_t start = FirstAboveNear(xb, n, lo);
  const size_t beyond = hi > lo ? std::max(start, FirstAboveNear(xb, n, hi)) : start;
  const size_t stop = beyond < n ? beyond + 1 : n;  // one past the last point of the first pass
  // First pass: p is a local maximum when it is higher than the point before it (for the
  // window's first point, higher than 1.7e308) and the point after it is not higher.
  long best = -1;
  if (stop >= start + 2) {
    const V2 none = {kNone, kNone};
    best = FirstHighest(
        yb, start + 1, stop - 1,
        [yb](size_t p) { return ((yb[p] > yb[p - 1]) & !(yb[p + 1] > yb[p])) ? yb[p] : kNone; },
        [yb, none](size_t p) {
          const V2 cur = Load2(yb + p), before = Load2(yb + p - 1), after = Load2(yb + p + 1);
          return (cur > before) & ~(after > cur) ? cur : none;
        });
    // The window's first point has its own test, which keeps the loop above branch-free.
    const bool firstIsPeak = yb[start] > kStartPrev && !(yb[start + 1] > yb[start]);
    if (firstIsPeak && yb[start] > kFloor && (best == -1 || !(yb[best] > yb[start])))
      best = static_cast<long>(start);
  }
  if (best == -1) {
    // Second pass: the highest point strictly inside the window.
    const size_t end = static_cast<size_t>(std::lower_bound(xb + start, xb + beyond, hi) - xb);
    best = FirstHighest(
        yb, start, end, [yb](size_t j) { return yb[j]; }, [yb](size_t j) { return Load2(yb + j); });
  }
  return static_cast<int>(best);
}

bool AllSamplesFinite(std::span<const double> x, std::span<const double> y) {
  // v - v is 0 for a finite v and NaN for NaN or an infinity, and a sum of such stays 0 until it
  // meets one that is not: eight values at a time in independent sums, every spectrum passes
  // through here.
  auto finite = [](std::span<const double> v) {
    const double* p = v.data();
    V2 s0 = {0, 0}, s1 = s0, s2 = s0, s3 = s0;
    size_t i = 0;
    for (; i + 8 <= v.size(); i += 8) {
      const V2 a = Load2(p + i), b = Load2(p + i + 2), c = Load2(p + i + 4), d = Load2(p + i + 6);
      s0 += a - a;
      s1 += b - b;
      s2 += c - c;
      s3 += d - d;
    }
    s0 += s1 + s2 + s3;
    double sum = s0[0] + s0[1];
    for (; i < v.size(); ++i) sum += p[i] - p[i];
    return sum == 0;
  };
  return finite(x) && finite(y);
}

std::vector<LinePeak> FindSpectrumPeaks(std::span<const double> x, std::span<const double> y,
                                        std::span<const double> lambdas, double tolerance, LinePeakFinder find) {
  const size_t n = std::min(x.size(), y.size());
  x = x.first(n);
  y = y.first(n);
  // The search runs over the finite samples alone; their indices are mapped back.
  std::vector<double> fx, fy;
  std::vector<int> index;
  const bool passOver = !AllSamplesFinite(x, y);
  if (passOver) {
    for (size_t k = 0; k < n; ++k)
      if (std::isfinite(x[k]) && std::isfinite(y[k])) {
        fx.push_back(x[k]);
        fy.push_back(y[k]);
        index.push_back(static_cast<int>(k));
      }
    x = fx;
    y = fy;
  }
  std::vector<LinePeak> out;
  for (size_t j = 0; j < lambdas.size(); ++j) {
    const int p = find(x, y, lambdas[j], tolerance);
    if (p >= 0) out.push_back({static_cast<int>(j), passOver ? index[static_cast<size_t>(p)] : p});
  }
  return out;
}

ActiveLines ParseActiveLines(const std::vector<std::string>& values, int first, int last, char sep) {
  ActiveLines out;
  for (int j = first; j <= last; ++j) {
    const bool inTable = j >= 1 && j <= static_cast<int>(values.size());
    out.lambdas.push_back(ParseNumber(inTable ? values[static_cast<size_t>(j - 1)] : std::string(), sep));
    out.lines.push_back(j);
  }
  return out;
}

PeakIndexRec FindPeakIndices(std::span<const double> x, std::span<const double> y, const ActiveLines& lines,
                             double tolerance) {
  PeakIndexRec rec;
  for (const LinePeak& p : FindSpectrumPeaks(x, y, lines.lambdas, tolerance)) {
    rec.Indices.push_back(p.point);
    rec.Lines.push_back(lines.lines[static_cast<size_t>(p.line)]);
  }
  return rec;
}

CurvePeaks PeaksAt(std::span<const double> x, std::span<const double> y, const PeakIndexRec& rec) {
  CurvePeaks cp;
  cp.points.reserve(rec.Indices.size());
  for (size_t j = 0; j < rec.Indices.size(); ++j) {
    const auto k = static_cast<size_t>(rec.Indices[j]);
    cp.points.push_back({x[k], y[k], rec.Lines[j]});
  }
  return cp;
}

std::vector<int> LinesWithNonFiniteSamples(std::span<const double> x, std::span<const double> y,
                                           std::span<const double> lambdas, double tolerance) {
  const size_t n = std::min(x.size(), y.size());
  if (AllSamplesFinite(x.first(n), y.first(n))) return {};
  // The stretch of x each such sample may lie in, merged into disjoint stretches.
  constexpr double kInf = std::numeric_limits<double>::infinity();
  std::vector<std::pair<double, double>> spans;
  double before = -kInf;  // the x of the last finite sample
  std::vector<size_t> waiting;  // samples without a finite x since then
  for (size_t k = 0; k < n; ++k) {
    const bool xOk = std::isfinite(x[k]);
    if (!xOk) {
      waiting.push_back(k);
      continue;
    }
    if (!waiting.empty()) {
      spans.push_back({std::min(before, x[k]), std::max(before, x[k])});
      waiting.clear();
    }
    if (!std::isfinite(y[k])) spans.push_back({x[k], x[k]});
    before = x[k];
  }
  if (!waiting.empty()) spans.push_back({before, kInf});
  std::sort(spans.begin(), spans.end());
  std::vector<std::pair<double, double>> merged;
  for (const auto& s : spans) {
    if (!merged.empty() && s.first <= merged.back().second)
      merged.back().second = std::max(merged.back().second, s.second);
    else
      merged.push_back(s);
  }
  std::vector<int> lines;
  for (size_t j = 0; j < lambdas.size(); ++j) {
    const double lo = lambdas[j] - tolerance, hi = lambdas[j] + tolerance;
    if (!(lo < hi)) continue;  // a window without points, where nothing is searched
    // The first stretch that does not end before the window; it touches it unless it starts after it.
    const auto it = std::lower_bound(merged.begin(), merged.end(), lo,
                                     [](const std::pair<double, double>& s, double v) { return s.second < v; });
    if (it != merged.end() && it->first <= hi) lines.push_back(static_cast<int>(j));
  }
  return lines;
}

void DropNonFiniteSamples(std::vector<double>& x, std::vector<double>& y) {
  const size_t n = std::min(x.size(), y.size());
  x.resize(n);
  y.resize(n);
  if (AllSamplesFinite(x, y)) return;
  size_t kept = 0;
  for (size_t k = 0; k < n; ++k)
    if (std::isfinite(x[k]) && std::isfinite(y[k])) {
      x[kept] = x[k];
      y[kept] = y[k];
      ++kept;
    }
  x.resize(kept);
  y.resize(kept);
}

std::string LineNumbersText(std::span<const int> lines) {
  std::string text = lines.size() == 1 ? "линия " : "линии ";
  for (size_t i = 0; i < lines.size(); ++i) text += (i ? ", " : "") + std::to_string(lines[i]);
  return text;
}

std::string NonFiniteSamplesMessage(std::span<const NonFiniteLines> spectra) {
  constexpr size_t kListed = 20;
  std::string text =
      "В окнах пиков есть отсчёты, не являющиеся числами (NaN или бесконечность). Поиск пиков прошёл мимо "
      "них, но пик этих линий может оказаться не тем, что в спектре:";
  for (size_t i = 0; i < spectra.size() && i < kListed; ++i)
    text += "\nспектр «" + spectra[i].spectrum + "»: " + LineNumbersText(spectra[i].lines);
  if (spectra.size() > kListed) text += "\n… и ещё спектров: " + std::to_string(spectra.size() - kListed);
  return text;
}

}  // namespace varnel
