#include "app/Baseline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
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

// A count or point number as a double: exact (they are far below 2^53), and one instruction
// where an unsigned conversion takes several.
inline double AsDouble(size_t i) { return static_cast<double>(static_cast<std::int64_t>(i)); }

using V2 = double __attribute__((vector_size(16)));
using I2 = long long __attribute__((vector_size(16)));
inline V2 Load2(const double* p) {
  V2 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void Store2(double* p, V2 v) { std::memcpy(p, &v, sizeof v); }
// |v|, lane by lane: the sign bit cleared.
inline V2 Abs2(V2 v) {
  const I2 magnitude = {std::numeric_limits<long long>::max(), std::numeric_limits<long long>::max()};
  return reinterpret_cast<V2>(reinterpret_cast<I2>(v) & magnitude);
}
inline V2 Min2(V2 a, V2 b) { return b < a ? b : a; }  // std::min(a, b), lane by lane

constexpr double kIterationsOnGrid = 8;  // clipping passes over the block means
constexpr size_t kNoiseBlock = 16;       // points per block of the noise estimate
constexpr size_t kNoiseBlocks = 64;      // blocks the noise estimate looks at, at most
// Blocks taken by a statistic over at most kNoiseBlocks blocks at an even stride: below 2 *
// kNoiseBlocks whatever the count (fewer than that are all taken; more, at a stride of at least 2).
constexpr size_t kMostSampledBlocks = 2 * kNoiseBlocks;
const double kMeanAbsDToSigma = std::sqrt(std::numbers::pi / 12);

// The stride that spreads at most kNoiseBlocks of `blocks` blocks evenly.
size_t SampleStride(size_t blocks) { return std::max<size_t>(1, blocks / kNoiseBlocks); }

// Whether the passes take four values at a time: where the processor has AVX2, unless held to
// two (UseWidePasses). Either way they add the same values in the same order. The four-wide
// functions are compiled for AVX2 on x86 (and never called elsewhere).
#if defined(__x86_64__) || defined(__i386__)
#define VARNEL_AVX2 gnu::target("avx2")
#else
#define VARNEL_AVX2
#endif
bool widePassesAllowed = true;
bool HasAvx2() {
#if defined(__x86_64__) || defined(__i386__)
  static const bool has = __builtin_cpu_supports("avx2");
#else
  constexpr bool has = false;
#endif
  return has && widePassesAllowed;
}

using V4 = double __attribute__((vector_size(32)));
using I4 = long long __attribute__((vector_size(32)));
[[VARNEL_AVX2, gnu::always_inline]] inline V4 Load4(const double* p) {
  V4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
[[VARNEL_AVX2, gnu::always_inline]] inline void Store4(double* p, V4 v) { std::memcpy(p, &v, sizeof v); }

// The sums of the blocks [b block, (b + 1) block) of the n points of y (the last one may be
// short), into sums[b]. In each block, four lanes (the points at 0, 1, 2, 3 modulo 4 from its
// start) are summed in order, then the lanes 0 + 2 and 1 + 3, then those two, then the points
// left over, in order. This is the one pass over the whole spectrum.
void BlockSumsSse2(const double* y, size_t n, size_t block, double* sums) {
  for (size_t b = 0, from = 0; from < n; ++b, from += block) {
    const size_t to = std::min(n, from + block);
    // Lanes 0, 1 and lanes 2, 3: independent, so that the additions do not wait for each other.
    V2 s0 = {0, 0}, s1 = s0;
    size_t i = from;
    for (; i + 8 <= to; i += 8) {
      s0 += Load2(y + i);
      s1 += Load2(y + i + 2);
      s0 += Load2(y + i + 4);
      s1 += Load2(y + i + 6);
    }
    if (i + 4 <= to) {
      s0 += Load2(y + i);
      s1 += Load2(y + i + 2);
      i += 4;
    }
    s0 += s1;
    double sum = s0[0] + s0[1];
    for (; i < to; ++i) sum += y[i];
    sums[b] = sum;
  }
}

[[VARNEL_AVX2]] void BlockSumsAvx2(const double* y, size_t n, size_t block, double* sums) {
  for (size_t b = 0, from = 0; from < n; ++b, from += block) {
    const size_t to = std::min(n, from + block);
    V4 s = {0, 0, 0, 0};
    size_t i = from;
    for (; i + 8 <= to; i += 8) {
      s += Load4(y + i);
      s += Load4(y + i + 4);
    }
    if (i + 4 <= to) {
      s += Load4(y + i);
      i += 4;
    }
    V2 pair = {s[0], s[1]};
    pair += V2{s[2], s[3]};
    double sum = pair[0] + pair[1];
    for (; i < to; ++i) sum += y[i];
    sums[b] = sum;
  }
}

void BlockSums(const double* y, size_t n, size_t block, double* sums) {
  if (HasAvx2())
    BlockSumsAvx2(y, n, block, sums);
  else
    BlockSumsSse2(y, n, block, sums);
}

// The mean of |2 y[i] - y[i-2] - y[i+2]| over the points of [from, to) that have both
// neighbours at distance 2 (-1 when none has). Lanes as in BlockSums.
inline double MeanAbsSecondDifference(const double* y, size_t n, size_t from, size_t to) {
  const size_t lo = std::max<size_t>(from, 2), hi = std::min(to, n >= 2 ? n - 2 : 0);
  if (lo >= hi) return -1;
  V2 d0 = {0, 0}, d1 = d0;
  size_t k = lo;
  if (k + 4 <= hi) {
    // The pair two before the points is the pair after the last ones: each pair is loaded once.
    V2 before = Load2(y + k - 2), a = Load2(y + k);
    for (; k + 4 <= hi; k += 4) {
      const V2 b = Load2(y + k + 2), after = Load2(y + k + 4);
      d0 += Abs2(2 * a - before - b);
      d1 += Abs2(2 * b - a - after);
      before = b;
      a = after;
    }
  }
  d0 += d1;
  double sum = d0[0] + d0[1];
  for (; k < hi; ++k) sum += std::fabs(2 * y[k] - y[k - 2] - y[k + 2]);
  return sum / static_cast<double>(hi - lo);
}

// The same for the blocks of kNoiseBlock points from every stride-th block on, those with -1
// left out, into means; their count. A block whose points all have both neighbours is taken
// four points at a time.
size_t NoiseBlockMeansSse2(const double* y, size_t n, size_t stride, double* means) {
  size_t count = 0;
  for (size_t from = 0; from < n; from += stride * kNoiseBlock) {
    const double d = MeanAbsSecondDifference(y, n, from, std::min(n, from + kNoiseBlock));
    if (d >= 0) means[count++] = d;
  }
  return count;
}

[[VARNEL_AVX2]] size_t NoiseBlockMeansAvx2(const double* y, size_t n, size_t stride, double* means) {
  size_t count = 0;
  const I4 magnitude = {std::numeric_limits<long long>::max(), std::numeric_limits<long long>::max(),
                        std::numeric_limits<long long>::max(), std::numeric_limits<long long>::max()};
  for (size_t from = 0; from < n; from += stride * kNoiseBlock) {
    if (from < 2 || from + kNoiseBlock + 2 > n) {
      const double d = MeanAbsSecondDifference(y, n, from, std::min(n, from + kNoiseBlock));
      if (d >= 0) means[count++] = d;
      continue;
    }
    V4 d = {0, 0, 0, 0};
    V4 before = Load4(y + from - 2);
    for (size_t k = from; k < from + kNoiseBlock; k += 4) {
      const V4 after = Load4(y + k + 2);
      const V4 e = 2 * Load4(y + k) - before - after;
      d += reinterpret_cast<V4>(reinterpret_cast<I4>(e) & magnitude);
      before = after;
    }
    V2 pair = {d[0], d[1]};
    pair += V2{d[2], d[3]};
    const double mean = (pair[0] + pair[1]) / static_cast<double>(kNoiseBlock);
    if (mean >= 0) means[count++] = mean;  // not an undefined value
  }
  return count;
}

// One clipping pass over the blocks [q, m - q), whose window is q blocks to either side.
void ClipInteriorSse2(const double* v, double* next, size_t q, size_t m) {
  const V2 halfOf = {0.5, 0.5};
  size_t i = q;
  for (; i + 2 <= m - q; i += 2)
    Store2(next + i, Min2(Load2(v + i), halfOf * (Load2(v + i - q) + Load2(v + i + q))));
  for (; i < m - q; ++i) next[i] = std::min(v[i], 0.5 * (v[i - q] + v[i + q]));
}

[[VARNEL_AVX2]] void ClipInteriorAvx2(const double* v, double* next, size_t q, size_t m) {
  const V4 halfOf = {0.5, 0.5, 0.5, 0.5};
  size_t i = q;
  for (; i + 4 <= m - q; i += 4) {
    const V4 a = Load4(v + i), mean = halfOf * (Load4(v + i - q) + Load4(v + i + q));
    Store4(next + i, mean < a ? mean : a);
  }
  for (; i < m - q; ++i) next[i] = std::min(v[i], 0.5 * (v[i - q] + v[i + q]));
}

// The typical block of the noise estimate: the mean of the blocks up to 1.5 times their median.
// The median alone keeps the blocks crossed by line flanks out, but each such block moves it
// up a little among the clean ones; their mean below the cut does not move.
double TypicalBlock(double* v, size_t count) {
  if (count == 0) return 0;
  double* mid = v + count / 2;
  std::nth_element(v, mid, v + count);
  const double cut = 1.5 * *mid;
  double sum = 0;
  size_t taken = 0;
  for (size_t i = 0; i < count; ++i)
    if (v[i] <= cut) {
      sum += v[i];
      ++taken;
    }
  return taken > 0 ? sum / static_cast<double>(taken) : 0;
}

// The buffers of the clipping, kept between spectra so that a campaign of equal spectra
// allocates nothing per spectrum.
struct ClipBuffers {
  std::vector<double> mean, w;
};
ClipBuffers& Buffers() {
  thread_local ClipBuffers b;
  return b;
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
  noise_ = NoiseEstimate(y.first(n));

  const size_t m = (n + block_ - 1) / block_;
  ClipBuffers& buffers = Buffers();
  std::vector<double>& mean = buffers.mean;
  mean.resize(m);
  // The one pass over every point: the block sums, which are all finite when the points are.
  BlockSums(y.data(), n, block_, mean.data());
  double zero = 0;
  for (size_t b = 0; b < m; ++b) zero += mean[b] - mean[b];
  finite_ = zero == 0;
  if (!clip) return;

  // The block means. Every block but the last has block_ points: their divisions two at a time.
  const V2 points = {static_cast<double>(block_), static_cast<double>(block_)};
  size_t b = 0;
  for (; b + 2 < m; b += 2) Store2(mean.data() + b, Load2(mean.data() + b) / points);
  for (; b < m; ++b) mean[b] /= static_cast<double>(std::min(n, (b + 1) * block_) - b * block_);

  const int passes = std::max(1, static_cast<int>(std::lround(half / static_cast<double>(block_))));
  knot_.assign(mean.begin(), mean.end());
  std::vector<double>& w = buffers.w;
  w.resize(m);
  double* v = knot_.data();
  double* next = w.data();
  // SNIP with the decreasing clipping window. Near the ends the window is as wide as both
  // sides allow: a symmetric window leaves a straight slope as it is, where a one-sided one
  // would clip the end of a rising spectrum.
  for (int p = std::min<int>(passes, static_cast<int>(m) / 2); p >= 1; --p) {
    const auto q = static_cast<size_t>(p);
    // The ends, where the window is narrower than q (none at all at the first and last block).
    next[0] = v[0];
    next[m - 1] = v[m - 1];
    for (size_t i = 1; i < q; ++i) {
      next[i] = std::min(v[i], 0.5 * (v[0] + v[2 * i]));
      next[m - 1 - i] = std::min(v[m - 1 - i], 0.5 * (v[m - 1 - 2 * i] + v[m - 1]));
    }
    // Between them, the full window.
    if (HasAvx2())
      ClipInteriorAvx2(v, next, q, m);
    else
      ClipInteriorSse2(v, next, q, m);
    std::swap(v, next);
  }
  if (v != knot_.data()) std::copy(v, v + m, knot_.data());
  // Clipping follows the low side of the noise: the baseline is raised by the median excess of
  // the block means that lie within the noise above it (lines lie far above), so that it runs
  // through the middle of the noise, not along its floor.
  const double blockNoise = noise_ / std::sqrt(static_cast<double>(block_));
  double excess[kMostSampledBlocks];
  size_t count = 0;
  for (size_t b = 0, stride = SampleStride(m); b < m; b += stride) {
    const double e = mean[b] - knot_[b];
    if (e <= 3 * blockNoise) excess[count++] = e;
  }
  if (count > 0) {
    double* mid = excess + count / 2;
    std::nth_element(excess, mid, excess + count);
    for (double& k : knot_) k += *mid;
  }
  // Knots at the block centres; the last block may be short, so its centre comes earlier.
  firstCentre_ = 0.5 * static_cast<double>(block_ - 1);
}

double SpectrumBackground::LastCentre() const { return 0.5 * AsDouble((knot_.size() - 1) * block_ + n_ - 1); }

double SpectrumBackground::Slope(size_t b) const {
  // The centres are half-integers, so that the distance between them is exact: a block but for
  // the last one, which a short last block moves closer.
  const double span =
      b + 2 < knot_.size() ? AsDouble(block_) : LastCentre() - (firstCentre_ + AsDouble(b * block_));
  return (knot_[b + 1] - knot_[b]) / span;
}

double SpectrumBackground::At(size_t i) const {
  if (knot_.empty()) return 0;
  const double at = AsDouble(i);
  // Before the first centre and from the last one on, the baseline stays at the end knot.
  if (at <= firstCentre_ || knot_.size() == 1) return knot_.front();
  if (at >= LastCentre()) return knot_.back();
  const auto block = static_cast<std::int64_t>((at - firstCentre_) / AsDouble(block_));
  const size_t s = std::min(static_cast<size_t>(block), knot_.size() - 2);
  return knot_[s] + Slope(s) * (at - (firstCentre_ + AsDouble(s * block_)));
}

// The first point at or after a knot's centre. The centres are half-integers: the first one is
// (block - 1) / 2, the others whole blocks on, the last one ((m - 1) block + n - 1) / 2; so
// the ceiling of each is a whole division.
size_t SpectrumBackground::FirstAfterFirstCentre() const { return std::min(n_, block_ / 2); }
size_t SpectrumBackground::FirstAfterLastCentre() const {
  return std::min(n_, ((knot_.size() - 1) * block_ + n_) / 2);
}

template <class F>
void SpectrumBackground::ForEachRun(size_t n, F f) const {
  const size_t m = knot_.size();
  if (m == 0) return;
  if (m == 1) {
    f(0, n, knot_[0], 0.0, 0.0);
    return;
  }
  size_t from = 0;
  auto run = [&](size_t end, double value, double slope, double centre) {
    end = std::min(end, n);
    if (from < end) f(from, end, value, slope, centre);
    from = std::max(from, end);
  };
  // A run starts at the first point at or after its knot's centre. The centres are
  // half-integers: the first point after each but the last is the first one's plus whole blocks.
  const size_t first = FirstAfterFirstCentre();
  run(first, knot_[0], 0.0, 0.0);
  double centre = firstCentre_;
  for (size_t b = 0; b + 2 < m; ++b, centre += static_cast<double>(block_))
    run(first + (b + 1) * block_, knot_[b], Slope(b), centre);
  run(FirstAfterLastCentre(), knot_[m - 2], Slope(m - 2), centre);
  run(n, knot_[m - 1], 0.0, 0.0);
}

namespace {

// -1 * t: -t, an undefined value (NaN) left as it is.
inline double Negated(double t) { return std::isnan(t) ? t : -t; }

// out[i] = in[i] + (a + b i) for i in [from, to); the point numbers as doubles counted on
// (whole numbers: exact).
void AddLineSse2(const double* in, double* out, size_t from, size_t to, double a, double b) {
  size_t i = from;
  V2 at0 = {AsDouble(i), AsDouble(i) + 1}, at1 = at0 + 2;
  const V2 four = {4, 4};
  for (; i + 4 <= to; i += 4, at0 += four, at1 += four) {
    Store2(out + i, Load2(in + i) + (a + b * at0));
    Store2(out + i + 2, Load2(in + i + 2) + (a + b * at1));
  }
  for (; i < to; ++i) out[i] = in[i] + (a + b * AsDouble(i));
}

[[VARNEL_AVX2]] void AddLineAvx2(const double* in, double* out, size_t from, size_t to, double a, double b) {
  size_t i = from;
  const double at = AsDouble(i);
  V4 at4 = {at, at + 1, at + 2, at + 3};
  const V4 four = {4, 4, 4, 4};
  for (; i + 4 <= to; i += 4, at4 += four) Store4(out + i, Load4(in + i) + (a + b * at4));
  for (; i < to; ++i) out[i] = in[i] + (a + b * AsDouble(i));
}

}  // namespace

// Each run's points are taken two at a time from its start, as in[i] + (a + b i), and the last
// one alone when the run has an odd count, as (in[i] + a) + b i; four at a time with AVX2, which
// gives the same values.
std::vector<double> SpectrumBackground::Values() const {
  std::vector<double> out(n_, 0.0);
  ForEachRun(n_, [&](size_t from, size_t end, double value, double slope, double centre) {
    const double a = value - slope * centre, b = slope;
    const size_t paired = from + ((end - from) & ~size_t{1});
    for (size_t i = from; i < paired; ++i) out[i] = 0.0 + (a + b * AsDouble(i));
    if (paired < end) out[paired] = 0.0 + a + b * AsDouble(paired);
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
  const auto add = HasAvx2() ? AddLineAvx2 : AddLineSse2;
  const double* in = y.data();
  double* net = out.data();
  ForEachRun(n, [&](size_t from, size_t end, double value, double slope, double centre) {
    const double a = Negated(value - slope * centre), b = Negated(slope);
    const size_t paired = from + ((end - from) & ~size_t{1});
    add(in, net, from, paired, a, b);
    if (paired < end) net[paired] = in[paired] + a + b * AsDouble(paired);
  });
}

void UseWidePasses(bool wide) { widePassesAllowed = wide; }

std::vector<double> SnipBaseline(std::span<const double> x, std::span<const double> y, double widthNm) {
  return SpectrumBackground(x, y, widthNm).Values();
}

double NoiseEstimate(std::span<const double> y) {
  const size_t n = y.size();
  if (n < 5) return 0;
  // At most kNoiseBlocks blocks, spread evenly over the spectrum: enough for the median and
  // its cut, at a fixed cost whatever the length.
  const size_t blocks = (n + kNoiseBlock - 1) / kNoiseBlock;
  const size_t stride = SampleStride(blocks);
  double means[kMostSampledBlocks];
  const size_t count = HasAvx2() ? NoiseBlockMeansAvx2(y.data(), n, stride, means)
                                 : NoiseBlockMeansSse2(y.data(), n, stride, means);
  return TypicalBlock(means, count) * kMeanAbsDToSigma;
}

}  // namespace varnel
