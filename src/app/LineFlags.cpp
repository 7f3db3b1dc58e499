#include "app/LineFlags.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "app/Baseline.h"
#include "text/NumberText.h"

namespace varnel {

namespace {
constexpr double kBroadFactor = 1.5;  // width against the median width of the clean peaks
constexpr double kWeakNoises = 3;     // height against the noise
constexpr size_t kFewestAboveHalf = 3;  // samples above half height for the width by crossings

// The largest value of y, undefined values (NaN) aside; NaN when y holds no points.
double LargestValue(std::span<const double> y) {
  double top = -std::numeric_limits<double>::infinity();
  for (double v : y)
    if (v > top) top = v;
  return y.empty() ? std::numeric_limits<double>::quiet_NaN() : top;
}
}  // namespace

PeakVertex GaussianPeakVertex(std::span<const double> x, std::span<const double> y, int p) {
  const long n = static_cast<long>(std::min(x.size(), y.size()));
  PeakVertex v;
  if (p < 0 || p >= n) return v;
  const auto k = static_cast<size_t>(p);
  v.x = x[k];
  v.y = y[k];
  if (p == 0 || p == n - 1) return v;
  const double ya = y[k - 1], yb = y[k], yc = y[k + 1];
  if (!(ya > 0 && yb > 0 && yc > 0)) return v;
  // L(b + t) = Lb + alpha t + beta t^2 through the logarithms at t = u < 0, 0, w > 0.
  const double u = x[k - 1] - x[k], w = x[k + 1] - x[k];
  if (!(u < 0 && w > 0)) return v;
  const double lb = std::log(yb);
  const double pu = std::log(ya) - lb, pw = std::log(yc) - lb;
  const double beta = (pu / u - pw / w) / (u - w);
  if (!(beta < 0)) return v;
  const double alpha = pu / u - beta * u;
  const double t = -alpha / (2 * beta);
  if (!(t >= u && t <= w)) return v;
  const double height = std::exp(lb - alpha * alpha / (4 * beta));
  if (!std::isfinite(height)) return v;
  v.x = x[k] + t;
  v.y = height;
  v.Refined = true;
  return v;
}

namespace {

// Whether p occurs more than once in the sorted peaks.
bool SharedIn(const std::vector<int>& sorted, int p) {
  const auto same = std::equal_range(sorted.begin(), sorted.end(), p);
  return same.second - same.first > 1;
}

// Buffers of the checks, kept between spectra.
struct CheckBuffers {
  std::vector<int> sorted;
  std::vector<double> widths;
};
CheckBuffers& Buffers() {
  thread_local CheckBuffers b;
  return b;
}

}  // namespace


double PeakHalfWidth(std::span<const double> x, std::span<const double> y, int p, double base) {
  const long n = static_cast<long>(std::min(x.size(), y.size()));
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  if (p < 0 || p >= n) return kNaN;
  const auto k = static_cast<size_t>(p);
  const double half = base + (y[k] - base) / 2;
  if (!(y[k] > base)) return kNaN;
  // The crossing of half height between sample a (at or below half) and sample b (above).
  auto cross = [&](size_t a, size_t b) { return x[a] + (half - y[a]) * (x[b] - x[a]) / (y[b] - y[a]); };
  size_t l = k;
  while (l > 0 && y[l - 1] > half) --l;
  if (l == 0) return kNaN;
  size_t r = k;
  while (r + 1 < static_cast<size_t>(n) && y[r + 1] > half) ++r;
  if (r + 1 >= static_cast<size_t>(n)) return kNaN;
  if (r - l + 1 < kFewestAboveHalf) {
    // Too few samples above half height for the crossings to tell the width: straight lines
    // between samples a line width apart make it anything from one to two widths, whichever
    // way the samples fall. The curvature of the logarithm at the top gives it for a Gaussian.
    const double a = y[k - 1] - base, b = y[k] - base, c = y[k + 1] - base;
    const double u = x[k - 1] - x[k], w = x[k + 1] - x[k];
    if (a > 0 && c > 0 && u < 0 && w > 0) {
      const double lb = std::log(b), pu = std::log(a) - lb, pw = std::log(c) - lb;
      const double beta = (pu / u - pw / w) / (u - w);
      if (beta < 0) return 2 * std::sqrt(std::log(2.0) / -beta);
    }
  }
  return cross(r + 1, r) - cross(l - 1, l);
}

std::vector<LineCheck> CheckLines(const LineCheckInput& in, std::span<const int> peaks,
                                  std::span<const double> lambdas, double tolerance) {
  std::vector<LineCheck> out(std::min(peaks.size(), lambdas.size()));
  CheckLines(in, peaks, lambdas, tolerance, out);
  return out;
}

void CheckLines(const LineCheckInput& in, std::span<const int> peaks, std::span<const double> lambdas,
                double tolerance, std::span<LineCheck> out) {
  const size_t n = std::min({in.x.size(), in.measured.size(), in.searched.size()});
  const std::span<const double> x = in.x.first(n), y = in.searched.first(n), measured = in.measured.first(n);
  const size_t lines = std::min({peaks.size(), lambdas.size(), out.size()});
  // The largest measured value, looked for only when a peak has a flat top that could be it.
  double top = std::numeric_limits<double>::quiet_NaN();
  auto highest = [&] {
    if (std::isnan(top)) top = LargestValue(measured);
    return top;
  };
  // Two lines share a sample when their peaks are equal: next to each other when the peaks
  // are in order (lines in order of wavelength), else in a sorted copy.
  CheckBuffers& buffers = Buffers();
  const std::span<const int> found = peaks.first(lines);
  const bool inOrder = std::is_sorted(found.begin(), found.end());
  std::vector<int>& sorted = buffers.sorted;
  if (!inOrder) {
    sorted.assign(found.begin(), found.end());
    std::sort(sorted.begin(), sorted.end());
  }

  for (size_t j = 0; j < lines; ++j) {
    LineCheck& c = out[j];
    c = LineCheck{};
    const int p = peaks[j];
    if (p < 0 || static_cast<size_t>(p) >= n) {
      c.Flags |= kLineMissing;
      continue;
    }
    const auto k = static_cast<size_t>(p);
    const double lo = lambdas[j] - tolerance, hi = lambdas[j] + tolerance;
    // The window's first sample with the spectrum higher just before it, or its last sample
    // with the spectrum higher just after it.
    const bool first = k == 0 || !(x[k - 1] > lo);
    const bool last = k + 1 >= n || !(x[k + 1] < hi);
    if ((first && k > 0 && y[k - 1] > y[k]) || (last && k + 1 < n && y[k + 1] > y[k])) c.Flags |= kLineEdge;
    if (inOrder ? (j > 0 && found[j - 1] == p) || (j + 1 < lines && found[j + 1] == p) : SharedIn(sorted, p))
      c.Flags |= kLineShared;
    const bool flat = (k > 0 && measured[k - 1] == measured[k]) || (k + 1 < n && measured[k + 1] == measured[k]);
    if (flat && measured[k] == highest()) c.Flags |= kLineSaturated;
    const double base = in.level ? in.level->At(k) : 0.0;
    c.Height = y[k] - base;
    if (!(c.Height > kWeakNoises * in.noise)) c.Flags |= kLineWeak;
    // A flank sample is no peak and has no width of its own.
    if (!(c.Flags & kLineEdge)) c.Width = PeakHalfWidth(x, y, p, base);
  }

  // Broad against the median width of the peaks that nothing else flags.
  std::vector<double>& widths = buffers.widths;
  widths.clear();
  for (size_t j = 0; j < lines; ++j)
    if (out[j].Flags == 0 && std::isfinite(out[j].Width)) widths.push_back(out[j].Width);
  if (!widths.empty()) {
    const auto mid = widths.begin() + static_cast<long>(widths.size() / 2);
    std::nth_element(widths.begin(), mid, widths.end());
    double median = *mid;
    if (widths.size() % 2 == 0) median = 0.5 * (median + *std::max_element(widths.begin(), mid));
    for (size_t j = 0; j < lines; ++j)
      if (std::isfinite(out[j].Width) && out[j].Width > kBroadFactor * median) out[j].Flags |= kLineBroad;
  }
}

std::string ToleranceAdvice(std::span<const double> x, std::span<const double> lambdas,
                            std::span<const int> lines, double tolerance) {
  auto number = [](double v) { return FormatGeneral(v, 4, 0, '.'); };
  // Windows of lines next to each other in wavelength.
  std::string windows;
  std::vector<size_t> order(lambdas.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return lambdas[a] < lambdas[b]; });
  auto row = [&](size_t j) { return j < lines.size() ? lines[j] : static_cast<int>(j) + 1; };
  for (size_t i = 0; i + 1 < order.size(); ++i) {
    const size_t a = order[i], b = order[i + 1];
    const double gap = lambdas[b] - lambdas[a];
    if (gap < 2 * tolerance) {
      windows = "окна линий " + FormatInteger(row(a)) + " и " + FormatInteger(row(b)) +
                " перекрываются: между линиями " + number(gap) + " нм, а погрешность пиков " +
                number(tolerance) + " нм больше половины этого";
      break;  // one pair says it; the user narrows the tolerance or the range
    }
  }
  return ToleranceAdvice(x, tolerance, windows);
}

std::string ToleranceAdvice(std::span<const double> x, double tolerance, std::string_view windowsAdvice) {
  auto number = [](double v) { return FormatGeneral(v, 4, 0, '.'); };
  std::string text;
  if (x.size() >= 2 && x.back() > x.front()) {
    const double step = (x.back() - x.front()) / static_cast<double>(x.size() - 1);
    if (tolerance < step / 2)
      text = "погрешность пиков " + number(tolerance) + " нм меньше половины шага спектра (" + number(step) +
             " нм): у линий может не оказаться ни одной точки";
  }
  if (!windowsAdvice.empty()) text += (text.empty() ? "" : "; ") + std::string(windowsAdvice);
  return text;
}

}  // namespace varnel
