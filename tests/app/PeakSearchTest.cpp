// The peak of a spectrum at a line: the rules of the search, and the fast search against a
// scan of every point.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "app/PeakSearch.h"

namespace varnel {
namespace {

// One table row: the series x and y, the line position lambda, the tolerance tol, and the index
// the search must return, or -1 when no sample qualifies.
struct PeakCase {
  const char* what;
  std::vector<double> x, y;
  double lambda, tol;
  int peak;
};

TEST(FindLinePeak, Rules) {
  // With tol 0.25 both window ends, 0.75 and 1.25, fall exactly on samples, so the boundary cases
  // test the open lower end and the closed upper end.
  const std::vector<double> x5 = {0.5, 0.75, 1.0, 1.25, 1.5};  // window of 1 +- 0.25: (0.75, 1.25]
  // Worked example for the first case: lambda 1.125 and tol 0.25 give the window (0.875, 1.375],
  // which holds indices 2 and 3 with heights 10 and 30, so the answer is 3. In the last non-empty
  // case the window (0.925, 1.075] holds indices 1 and 2, and the latter is higher.
  const PeakCase cases[] = {
      {"rise then fall", x5, {0, 0, 10, 30, 20}, 1.125, 0.25, 3},
      {"rise through the window: highest point strictly inside",
       {0.9, 0.95, 1.0, 1.05, 1.1},
       {0, 10, 20, 30, 40},
       1.0,
       0.075,
       3},
      {"first point beyond is lower: last window point wins",
       {0.9, 0.95, 1.0, 1.05, 1.1},
       {0, 10, 20, 30, 5},
       1.0,
       0.075,
       3},
      {"first point highest: second pass takes it",
       {0.9, 0.95, 1.0, 1.05, 1.1},
       {0, 30, 20, 10, 5},
       1.0,
       0.075,
       1},
      {"equal maxima: the smaller x wins",
       {0.95, 0.97, 0.99, 1.01, 1.03, 1.05},
       {1, 5, 1, 5, 1, 0},
       1.0,
       0.075,
       1},
      {"plateau: its first point", {0.9, 0.95, 1.0, 1.05, 1.1}, {0, 10, 30, 30, 0}, 1.0, 0.075, 2},
      {"point at lambda + t is a local maximum of the first pass", x5, {0, 100, 10, 20, 5}, 1.0, 0.25, 3},
      {"point at lambda + t is outside the second pass", x5, {0, 100, 10, 20, 30}, 1.0, 0.25, 2},
      {"point at lambda - t belongs to neither pass", x5, {0, 100, 5, 4, 3}, 1.0, 0.25, 2},
      {"no coverage", x5, {1, 2, 3, 2, 1}, 10.0, 0.25, -1},
      {"heights of -42 or less never count", x5, {-50, -43, -42, -45, -60}, 1.0, 0.25, -1},
      {"just above the floor counts", x5, {-50, -43, -41.5, -45, -60}, 1.0, 0.25, 2},
      {"tolerance 0 finds nothing", x5, {1, 2, 3, 2, 1}, 1.0, 0.0, -1},
      {"negative tolerance finds nothing", x5, {1, 2, 3, 2, 1}, 1.0, -0.3, -1},
      {"window ends at the last point", {0.9, 1.0, 1.05}, {0, 10, 20}, 1.0, 0.075, 2},
      {"empty series", {}, {}, 1.0, 0.075, -1},
  };
  // Each case goes to both the fast search and the scan of every point, so both must keep every
  // rule in the table, the -1 results included.
  for (const auto& c : cases) {
    EXPECT_EQ(FindLinePeak(c.x, c.y, c.lambda, c.tol), c.peak) << c.what;
    EXPECT_EQ(FindLinePeakScan(c.x, c.y, c.lambda, c.tol), c.peak) << c.what << " (scan)";
  }
}

TEST(FindLinePeak, AgreesWithTheFullScanOnRandomSpectra) {
  // The fixed seed replays the same 300 trials on every run, so the trial number printed on
  // failure can be reproduced.
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> u(0, 1);
  for (int trial = 0; trial < 300; ++trial) {
    const int n = 1 + static_cast<int>(u(gen) * 200);
    std::vector<double> x(n), y(n);
    double xv = u(gen);
    // Each step adds zero or up to 0.05, so x never decreases and equal neighbours appear now and
    // then.
    for (int i = 0; i < n; ++i) {
      xv += u(gen) < 0.1 ? 0 : u(gen) * 0.05;  // repeated x now and then
      x[i] = xv;
      y[i] = u(gen) < 0.2 ? std::round(u(gen) * 5) : u(gen) * 100 - 50;  // plateaus and the floor
    }
    for (int l = 0; l < 10; ++l) {
      // lambda reaches up to 0.5 past the last x, so some windows hold no sample, and tol can be
      // near 0, so some windows are narrower than the spacing.
      const double lambda = u(gen) * (xv + 0.5), tol = u(gen) * 0.2;
      ASSERT_EQ(FindLinePeak(x, y, lambda, tol), FindLinePeakScan(x, y, lambda, tol)) << trial;
    }
  }
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(FindSpectrumPeaks, SamplesThatAreNotNumbersAreNeverPeaksAndTheSearchPassesOverThem) {
  // Two lines, at 1 and at 3, with a window of +-0.25; a peak at x = 1 (index 2) and at 3 (index 10).
  std::vector<double> x, y;
  // x runs from 0.5 to 3.5 in steps of 0.25, so the window (0.75, 1.25] holds indices 2 and 3 and
  // (2.75, 3.25] holds indices 10 and 11.
  for (int i = 0; i <= 12; ++i) {
    x.push_back(0.5 + 0.25 * i);
    y.push_back(i == 2 ? 50 : i == 1 || i == 3 ? 30 : i == 10 ? 80 : i == 9 || i == 11 ? 40 : 10);
  }
  const std::vector<double> lambdas = {1.0, 3.0};
  // lines lists the positions in lambdas, not line numbers, that LinesWithNonFiniteSamples must
  // report for the damaged copy.
  struct Case {
    const char* what;
    std::function<void(std::vector<double>&, std::vector<double>&)> damage;
    std::vector<int> lines;  // the lines named as touched
  };
  const Case cases[] = {
      {"all finite", [](auto&, auto&) {}, {}},
      {"NaN intensity at the first line's peak", [](auto&, auto& ys) { ys[2] = kNaN; }, {0}},
      {"infinite intensity at the first line's peak", [](auto&, auto& ys) { ys[2] = kInf; }, {0}},
      {"NaN wavelength at the second line's peak", [](auto& xs, auto&) { xs[10] = kNaN; }, {1}},
      {"-infinity beside the second peak", [](auto&, auto& ys) { ys[11] = -kInf; }, {1}},
      {"NaN far from both lines", [](auto&, auto& ys) { ys[6] = kNaN; }, {}},
      {"NaN wavelengths from the first window to the second", [](auto& xs, auto&) {
         for (int i = 3; i <= 9; ++i) xs[static_cast<size_t>(i)] = kNaN;
       }, {0, 1}},
      {"nothing but NaN", [](auto& xs, auto&) { std::fill(xs.begin(), xs.end(), kNaN); }, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<double> dx = x, dy = y;
    c.damage(dx, dy);
    EXPECT_EQ(AllSamplesFinite(dx, dy), c.what == std::string("all finite"));
    EXPECT_EQ(LinesWithNonFiniteSamples(dx, dy, lambdas, 0.25), c.lines);
    // The search over the damaged spectrum is the search over its finite samples alone.
    std::vector<double> fx = dx, fy = dy;
    DropNonFiniteSamples(fx, fy);
    // kept maps each index of the filtered series back to the same sample's index in the damaged
    // series.
    std::vector<int> kept;
    for (size_t k = 0; k < dx.size(); ++k)
      if (std::isfinite(dx[k]) && std::isfinite(dy[k])) kept.push_back(static_cast<int>(k));
    ASSERT_EQ(fx.size(), kept.size());
    const std::vector<LinePeak> damaged = FindSpectrumPeaks(dx, dy, lambdas, 0.25);
    const std::vector<LinePeak> alone = FindSpectrumPeaks(fx, fy, lambdas, 0.25);
    ASSERT_EQ(damaged.size(), alone.size());
    for (size_t i = 0; i < damaged.size(); ++i) {
      EXPECT_EQ(damaged[i].line, alone[i].line);
      // The damaged search must pick the very sample the filtered search picked, translated
      // through kept, and that sample must itself be finite.
      EXPECT_EQ(damaged[i].point, kept[static_cast<size_t>(alone[i].point)]);
      EXPECT_TRUE(std::isfinite(dx[damaged[i].point]) && std::isfinite(dy[damaged[i].point]));
    }
  }
  // One number takes the singular form; several follow the plural form, joined by a comma and a
  // space.
  EXPECT_EQ(LineNumbersText(std::vector<int>{11}), "линия 11");
  EXPECT_EQ(LineNumbersText(std::vector<int>{3, 7}), "линии 3, 7");
}

}  // namespace
}  // namespace varnel
