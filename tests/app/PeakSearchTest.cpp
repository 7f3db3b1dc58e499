// The peak of a spectrum at a line: the rules of the search, and the fast search against a
// scan of every point.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "app/PeakSearch.h"

namespace varnel {
namespace {

struct PeakCase {
  const char* what;
  std::vector<double> x, y;
  double lambda, tol;
  int peak;
};

TEST(FindLinePeak, Rules) {
  const std::vector<double> x5 = {0.5, 0.75, 1.0, 1.25, 1.5};  // window of 1 +- 0.25: (0.75, 1.25]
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
  for (const auto& c : cases) {
    EXPECT_EQ(FindLinePeak(c.x, c.y, c.lambda, c.tol), c.peak) << c.what;
    EXPECT_EQ(FindLinePeakScan(c.x, c.y, c.lambda, c.tol), c.peak) << c.what << " (scan)";
  }
}

TEST(FindLinePeak, AgreesWithTheFullScanOnRandomSpectra) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> u(0, 1);
  for (int trial = 0; trial < 300; ++trial) {
    const int n = 1 + static_cast<int>(u(gen) * 200);
    std::vector<double> x(n), y(n);
    double xv = u(gen);
    for (int i = 0; i < n; ++i) {
      xv += u(gen) < 0.1 ? 0 : u(gen) * 0.05;  // repeated x now and then
      x[i] = xv;
      y[i] = u(gen) < 0.2 ? std::round(u(gen) * 5) : u(gen) * 100 - 50;  // plateaus and the floor
    }
    for (int l = 0; l < 10; ++l) {
      const double lambda = u(gen) * (xv + 0.5), tol = u(gen) * 0.2;
      ASSERT_EQ(FindLinePeak(x, y, lambda, tol), FindLinePeakScan(x, y, lambda, tol)) << trial;
    }
  }
}

}  // namespace
}  // namespace varnel
