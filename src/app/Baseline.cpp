#include "app/Baseline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace varnel {

std::vector<double> InterpolateOnto(std::span<const double> fromX, std::span<const double> fromY,
                                    std::span<const double> x) {
  const size_t m = std::min(fromX.size(), fromY.size());
  std::vector<double> out(x.size(), 0.0);
  if (m == 0) return out;
  size_t j = 0;  // x ascending: the bracket only moves right
  for (size_t i = 0; i < x.size(); ++i) {
    const double v = x[i];
    if (!(v > fromX[0])) {
      out[i] = fromY[0];
      continue;
    }
    if (!(v < fromX[m - 1])) {
      out[i] = fromY[m - 1];
      continue;
    }
    if (j > 0 && fromX[j] > v) j = 0;  // x not ascending after all: search again
    while (j + 1 < m && fromX[j + 1] <= v) ++j;
    const double x0 = fromX[j], x1 = fromX[j + 1];
    out[i] = x1 > x0 ? fromY[j] + (fromY[j + 1] - fromY[j]) * ((v - x0) / (x1 - x0)) : fromY[j];
  }
  return out;
}

namespace {

using V2 = double __attribute__((vector_size(16)));
inline V2 Load2(const double* p) {
  V2 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline V2 Abs2(V2 v) { return v < 0 ? -v : v; }
inline V2 Max2(V2 a, V2 b) { return a > b ? a : b; }

constexpr double kIterationsOnGrid = 8;  // clipping passes over the block means
constexpr size_t kNoiseBlock = 16;       // points per block of the noise estimate
constexpr size_t kNoiseBlocks = 64;      // blocks the noise estimate looks at, at most
const double kMeanAbsDToSigma = std::sqrt(std::numbers::pi / 12);

// Sum and largest value of y[from, to). Two lanes at a time: this is the one pass over the
// whole spectrum, and it runs at the speed memory delivers the points.
struct BlockSums {
  double sum = 0, top = -std::numeric_limits<double>::infinity();
};
BlockSums SumBlock(const double* y, size_t from, size_t to) {
  BlockSums r;
  const V2 none = {r.top, r.top};
  // Independent accumulators, so that the additions do not wait for each other.
  V2 s0 = {0, 0}, s1 = s0, t0 = none, t1 = none;
  size_t i = from;
  for (; i + 4 <= to; i += 4) {
    const V2 a = Load2(y + i), b = Load2(y + i + 2);
    s0 += a;
    s1 += b;
    t0 = Max2(t0, a);
    t1 = Max2(t1, b);
  }
  s0 += s1;
  t0 = Max2(t0, t1);
  r.sum = s0[0] + s0[1];
  r.top = std::max(t0[0], t0[1]);
  for (; i < to; ++i) {
    r.sum += y[i];
    r.top = std::max(r.top, y[i]);
  }
  return r;
}

// The mean of |2 y[i] - y[i-2] - y[i+2]| over the points of [from, to) that have both
// neighbours at distance 2 (0 when none has).
double MeanAbsSecondDifference(const double* y, size_t n, size_t from, size_t to) {
  const size_t lo = std::max<size_t>(from, 2), hi = std::min(to, n >= 2 ? n - 2 : 0);
  if (lo >= hi) return -1;
  V2 d0 = {0, 0}, d1 = d0;
  size_t k = lo;
  for (; k + 4 <= hi; k += 4) {
    const V2 a = Load2(y + k), b = Load2(y + k + 2);
    d0 += Abs2(2 * a - Load2(y + k - 2) - b);
    d1 += Abs2(2 * b - a - Load2(y + k + 4));
  }
  d0 += d1;
  double sum = d0[0] + d0[1];
  for (; k < hi; ++k) sum += std::fabs(2 * y[k] - y[k - 2] - y[k + 2]);
  return sum / static_cast<double>(hi - lo);
}

// The typical block of the noise estimate: the mean of the blocks up to 1.5 times their median.
// The median alone keeps the blocks crossed by line flanks out, but each such block moves it
// up a little among the clean ones; their mean below the cut does not move.
double TypicalBlock(std::vector<double>& v) {
  if (v.empty()) return 0;
  const auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
  std::nth_element(v.begin(), mid, v.end());
  const double cut = 1.5 * *mid;
  double sum = 0;
  size_t count = 0;
  for (double b : v)
    if (b <= cut) {
      sum += b;
      ++count;
    }
  return count > 0 ? sum / static_cast<double>(count) : 0;
}

}  // namespace

SpectrumBackground::SpectrumBackground(std::span<const double> x, std::span<const double> y, double widthNm) {
  const size_t n = std::min(x.size(), y.size());
  n_ = n;
  if (n == 0) return;
  // Half-width of the clipping window in points; peaks up to twice that wide are clipped.
  double half = 0;
  if (n >= 3 && x[n - 1] > x[0] && widthNm > 0) half = widthNm / 2 / ((x[n - 1] - x[0]) / static_cast<double>(n - 1));
  // A window wider than the spectrum clips nothing more than one as wide as it; wider still
  // (points packed into a sliver of wavelength), it would not fit the counts below.
  if (std::isfinite(half)) half = std::min(half, static_cast<double>(n));
  const bool clip = half >= 1 && std::isfinite(half);
  block_ = clip ? std::max<size_t>(1, static_cast<size_t>(half / kIterationsOnGrid)) : kNoiseBlock;
  block_ = std::min(block_, n);

  const size_t m = (n + block_ - 1) / block_;
  std::vector<BlockSums> sums(m);
  for (size_t b = 0; b < m; ++b) sums[b] = SumBlock(y.data(), b * block_, std::min(n, (b + 1) * block_));
  top_ = -std::numeric_limits<double>::infinity();
  for (const BlockSums& s : sums) top_ = std::max(top_, s.top);
  noise_ = NoiseEstimate(y.first(n));

  if (!clip) return;
  const int passes = std::max(1, static_cast<int>(std::lround(half / static_cast<double>(block_))));
  std::vector<double> v(m);
  for (size_t b = 0; b < m; ++b) v[b] = sums[b].sum / static_cast<double>(std::min(n, (b + 1) * block_) - b * block_);
  // SNIP with the decreasing clipping window. Near the ends the window is as wide as both
  // sides allow: a symmetric window leaves a straight slope as it is, where a one-sided one
  // would clip the end of a rising spectrum.
  std::vector<double> w(m);
  for (int p = std::min<int>(passes, static_cast<int>(m) / 2); p >= 1; --p) {
    const auto up = static_cast<size_t>(p);
    for (size_t i = 0; i < m; ++i) {
      const size_t q = std::min({up, i, m - 1 - i});
      w[i] = q == 0 ? v[i] : std::min(v[i], 0.5 * (v[i - q] + v[i + q]));
    }
    v.swap(w);
  }
  // Clipping follows the low side of the noise: the baseline is raised by the median excess of
  // the block means that lie within the noise above it (lines lie far above), so that it runs
  // through the middle of the noise, not along its floor.
  const double blockNoise = noise_ / std::sqrt(static_cast<double>(block_));
  std::vector<double> excess;
  const size_t stride = std::max<size_t>(1, m / kNoiseBlocks);  // a median of at most so many
  excess.reserve(m / stride + 1);
  for (size_t b = 0; b < m; b += stride) {
    const double e = sums[b].sum / static_cast<double>(std::min(n, (b + 1) * block_) - b * block_) - v[b];
    if (e <= 3 * blockNoise) excess.push_back(e);
  }
  if (!excess.empty()) {
    const auto mid = excess.begin() + static_cast<std::ptrdiff_t>(excess.size() / 2);
    std::nth_element(excess.begin(), mid, excess.end());
    for (double& k : v) k += *mid;
  }
  knot_ = std::move(v);
  // Knots at the block centres; the last block may be short, so its centre comes earlier.
  firstCentre_ = 0.5 * static_cast<double>(block_ - 1);
  slope_.resize(m > 1 ? m - 1 : 0);
  for (size_t b = 0; b + 1 < m; ++b) {
    const double c0 = firstCentre_ + static_cast<double>(b * block_);
    const double c1 = b + 2 < m ? c0 + static_cast<double>(block_)
                                : 0.5 * static_cast<double>((b + 1) * block_ + n - 1);
    slope_[b] = (knot_[b + 1] - knot_[b]) / (c1 - c0);
  }
}

double SpectrumBackground::At(size_t i) const {
  if (knot_.empty()) return 0;
  const double at = static_cast<double>(i);
  if (at <= firstCentre_ || knot_.size() == 1) return knot_.front();
  const size_t s = std::min(static_cast<size_t>((at - firstCentre_) / static_cast<double>(block_)), slope_.size() - 1);
  const double c = firstCentre_ + static_cast<double>(s * block_);
  const double v = knot_[s] + slope_[s] * (at - c);
  // Past the last centre the baseline stays at the last knot.
  const double lastCentre = 0.5 * static_cast<double>((knot_.size() - 1) * block_ + n_ - 1);
  return at >= lastCentre ? knot_.back() : v;
}

template <class F>
void SpectrumBackground::ForEachSegment(F f) const {
  // Point i lies in segment s when c(s) <= i < c(s + 1), c being the knots' centres; before
  // the first centre and from the last one on, the baseline is flat.
  const size_t m = knot_.size();
  const double lastCentre = 0.5 * static_cast<double>((m - 1) * block_ + n_ - 1);
  auto firstFrom = [this](double c) { return std::min(n_, static_cast<size_t>(std::ceil(c))); };
  size_t from = 0;
  for (size_t s = 0; s + 1 < m; ++s) {
    const double c = firstCentre_ + static_cast<double>(s * block_);
    const size_t to = firstFrom(s + 2 < m ? c + static_cast<double>(block_) : lastCentre);
    if (s == 0) {
      const size_t start = firstFrom(c);
      f(from, start, knot_[0], 0.0, 0.0);
      from = start;
    }
    f(from, to, knot_[s], slope_[s], c);
    from = to;
  }
  f(from, n_, knot_.back(), 0.0, 0.0);
}

namespace {
// out[i] = in[i] + sign * (v + slope * (i - c)) for i in [from, to), two lanes at a time.
void AddLine(const double* in, double* out, size_t from, size_t to, double v, double slope, double c, double sign) {
  const double a = sign * (v - slope * c), b = sign * slope;
  size_t i = from;
  V2 at = {static_cast<double>(i), static_cast<double>(i) + 1};
  const V2 two = {2, 2};
  for (; i + 2 <= to; i += 2, at += two) {
    const V2 line = a + b * at;
    V2 r = (in ? Load2(in + i) : V2{0, 0}) + line;
    std::memcpy(out + i, &r, sizeof r);
  }
  for (; i < to; ++i) out[i] = (in ? in[i] : 0.0) + a + b * static_cast<double>(i);
}
}  // namespace

std::vector<double> SpectrumBackground::Values() const {
  std::vector<double> out(n_, 0.0);
  if (knot_.empty()) return out;
  ForEachSegment([&out](size_t from, size_t to, double v, double slope, double c) {
    AddLine(nullptr, out.data(), from, to, v, slope, c, 1);
  });
  return out;
}

void SpectrumBackground::SubtractFrom(std::span<double> y) const {
  SubtractFrom(y, y);
}

void SpectrumBackground::SubtractFrom(std::span<const double> y, std::span<double> out) const {
  const size_t n = std::min({n_, y.size(), out.size()});
  if (knot_.empty()) {
    std::copy(y.begin(), y.begin() + static_cast<std::ptrdiff_t>(n), out.begin());
    return;
  }
  ForEachSegment([&](size_t from, size_t to, double v, double slope, double c) {
    AddLine(y.data(), out.data(), std::min(from, n), std::min(to, n), v, slope, c, -1);
  });
}

std::vector<double> SnipBaseline(std::span<const double> x, std::span<const double> y, double widthNm) {
  return SpectrumBackground(x, y, widthNm).Values();
}

double NoiseEstimate(std::span<const double> y) {
  const size_t n = y.size();
  if (n < 5) return 0;
  // At most kNoiseBlocks blocks, spread evenly over the spectrum: enough for the median and
  // its cut, at a fixed cost whatever the length.
  const size_t blocks = (n + kNoiseBlock - 1) / kNoiseBlock;
  const size_t stride = std::max<size_t>(1, blocks / kNoiseBlocks);
  std::vector<double> means;
  means.reserve(blocks / stride + 1);
  for (size_t b = 0; b < blocks; b += stride) {
    const size_t from = b * kNoiseBlock;
    const double d = MeanAbsSecondDifference(y.data(), n, from, std::min(n, from + kNoiseBlock));
    if (d >= 0) means.push_back(d);
  }
  return TypicalBlock(means) * kMeanAbsDToSigma;
}

}  // namespace varnel
