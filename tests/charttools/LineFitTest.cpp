// The line fit and the CSV files of points, without a chart.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "charttools/CsvExport.h"
#include "charttools/LineFit.h"
#include "charttools/UntouchedFit.h"
#include "support/TempDir.h"
#include "text/Errors.h"

namespace varnel {
namespace {

using test::ExpectUntouched;
using test::kUntouched;
using test::TempDir;

// ---- FitLineLSQ ---------------------------------------------------------------------------

struct FitCase {
  // One line-fit case: its name, the points and the A, B and Err the fit must give.
  const char* name;
  TPointArr points;
  double a, b, err;
};

// Err averages |y − (A·x + B)| / |y| over the points with nonzero y. In "residuals" the line y =
// 1.5x misses by 0.5, 1 and 0.5 at y = 2, 2, 5. In "zero y", with y = 1/3, only the point at y = 1
// counts: 2/3 divided by one point. When every y is zero, Err is 0 and nothing is divided by zero.
TEST(FitLineLSQ, FitsTheLeastSquaresLineAndItsAverageRelativeError) {
  const FitCase cases[] = {
      {"exact line", {{0, 1}, {1, 3}, {2, 5}}, 2, 1, 0},
      {"residuals", {{1, 2}, {2, 2}, {3, 5}}, 1.5, 0, (0.5 / 2 + 1.0 / 2 + 0.5 / 5) / 3},
      // The point with y = 0 is fitted (it pulls the line) but left out of Err.
      {"zero y left out of the error", {{0, 0}, {1, 1}, {2, 0}}, 0, 1.0 / 3, 2.0 / 3},
      {"every y zero", {{0, 0}, {1, 0}, {2, 0}}, 0, 0, 0},
      {"negative slope", {{-1, 4}, {0, 2}, {1, 0}, {2, -2}}, -2, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting from kUntouched shows a field the fit failed to set as −7, −8 or −9.
    TLineFit fit = kUntouched;
    FitLineLSQ(c.points, fit);
    EXPECT_NEAR(fit.A, c.a, 1e-12);
    EXPECT_NEAR(fit.B, c.b, 1e-12);
    EXPECT_NEAR(fit.Err, c.err, 1e-12);
  }
}

// With no points the fit returns before writing any of A, B or Err.
TEST(FitLineLSQ, NoPointsLeaveTheRecordAsItWas) {
  TLineFit fit = kUntouched;
  FitLineLSQ({}, fit);
  ExpectUntouched(fit);
}

// One point or all x equal make the normal equations singular; the fit hands such data to the
// solver rather than throwing.
TEST(FitLineLSQ, DegenerateDataGoesToTheSolverWithoutAnError) {
  // One point: any line through it is a least-squares line; the solver picks one.
  TLineFit one = kUntouched;
  ASSERT_NO_THROW(FitLineLSQ({{1, 4}}, one));
  EXPECT_NEAR(one.A * 1 + one.B, 4, 1e-12);
  EXPECT_NEAR(one.Err, 0, 1e-12);
  EXPECT_TRUE(std::isfinite(one.A) && std::isfinite(one.B));

  // All x equal: the best line passes through the mean y at that x.
  TLineFit same = kUntouched;
  ASSERT_NO_THROW(FitLineLSQ({{2, 1}, {2, 2}, {2, 6}}, same));
  // The mean y at x = 2 is 3. Err is (|1−3|/1 + |2−3|/2 + |6−3|/6)/3 = 1.
  EXPECT_NEAR(same.A * 2 + same.B, 3, 1e-12);
  EXPECT_NEAR(same.Err, (2.0 / 1 + 1.0 / 2 + 3.0 / 6) / 3, 1e-12);
}

// Both paths must agree to a relative 1e-9, with a small absolute floor for coefficients near
// zero.
TEST(FitLineLSQ, GivesTheSolversCoefficientsAndError) {
  // Data the fit solves itself and data it hands to the solver: both agree with the solver.
  struct Case {
    const char* name;
    int n;
    double x0, dx, a, b, noise;
  };
  const Case cases[] = {
      {"a temperature curve", 24, 11, 75, -1.0 / 1500, 6.98, 0.01},
      {"two points", 2, 3, 4, 2, -1, 0},
      {"a steep I-V stretch", 1000, -40, 0.08, 3e3, 1e4, 50},
      {"far from the origin", 50, 1e4, 0.5, -0.02, 300, 0.1},
      {"rising, y through zero", 30, -15, 1, 0.5, 0.25, 0.3},
      {"nearly all x equal", 10, 1e5, 1e-3, 1, 0, 0.01},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TPointArr points;
    for (int i = 0; i < c.n; ++i) {
      // Rounded to float, steps of 1e-3 near 1e5 are below the float spacing there, so in "nearly
      // all x equal" many x coincide.
      const double x = c.x0 + c.dx * i;
      // A sine wobble scaled by noise gives the residuals without a random generator, so every run
      // sees the same points.
      const double wobble = c.noise * std::sin(1.7 * i + 0.3);
      points.push_back({static_cast<float>(x), static_cast<float>(c.a * x + c.b + wobble)});
    }
    TLineFit mine = kUntouched, solver = kUntouched;
    FitLineLSQ(points, mine);
    FitLineLSQBySolver(points, solver);
    EXPECT_NEAR(mine.A, solver.A, 1e-9 * std::fabs(solver.A) + 1e-15);
    EXPECT_NEAR(mine.B, solver.B, 1e-9 * std::fabs(solver.B) + 1e-12);
    EXPECT_NEAR(mine.Err, solver.Err, 1e-9 * solver.Err + 1e-15);
  }
}

// ---- points of series ---------------------------------------------------------------------

TEST(RoundToSingle, RoundsToFloatAndRefusesWhatAFloatCannotHold) {
  EXPECT_EQ(RoundToSingle(0.1), 0.1f);
  EXPECT_EQ(RoundToSingle(-2.5), -2.5f);
  EXPECT_EQ(RoundToSingle(FLT_MAX), FLT_MAX);
  EXPECT_EQ(RoundToSingle(-static_cast<double>(FLT_MAX) * (1 + 1e-9)), -FLT_MAX);  // still rounds down to it
  // 0x1.ffffffp+127 lies halfway between FLT_MAX and 2^128, and round-to-nearest-even takes it to
  // infinity, so it is refused like the others.
  const double refused[] = {1e39, -1e39, 0x1.ffffffp+127, std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()};
  for (double v : refused) EXPECT_THROW(RoundToSingle(v), EMathError) << v;
}

// ---- CSV export ---------------------------------------------------------------------------

std::string Golden(const char* name) {
  return TempDir::Read(std::string(VARNEL_TEST_DATA) + "/" + name);
}

// The output name is the path with the suffix and ".csv" appended: probe1 with "_SVD" gives
// probe1_SVD.csv. It is compared byte for byte with the golden file.
TEST(SavePointsCsv, WritesTwentyThreeCharacterNumbersWithCrLf) {
  TempDir dir;
  SavePointsCsv({{1.5f, -0.25f}, {0.0f, 312.5f}, {0.1f, -1e-7f}}, dir.File("probe1"), "_SVD");
  EXPECT_EQ(TempDir::Read(dir.File("probe1_SVD.csv")), Golden("charttools_points.csv"));
}

// An existing file is truncated, not appended to.
TEST(SavePointsCsv, NoPointsGiveAnEmptyFileAndAnOldFileIsReplaced) {
  TempDir dir;
  dir.Write("empty.csv", "old contents\r\n");
  SavePointsCsv({}, dir.File("empty"), "");
  EXPECT_EQ(TempDir::Read(dir.File("empty.csv")), "");
}

// The non-finite value is refused before the file is opened for writing, so the old contents
// survive.
TEST(SavePointsCsv, ANonFiniteValueNeverReachesTheFile) {
  TempDir dir;
  dir.Write("bad.csv", "kept\r\n");
  const TPointVector pts = {{1, 2}, {std::numeric_limits<float>::infinity(), 0}};
  EXPECT_THROW(SavePointsCsv(pts, dir.File("bad"), ""), EMathError);
  EXPECT_EQ(TempDir::Read(dir.File("bad.csv")), "kept\r\n");
}

// Only '/', '\\' and NUL become '_', and a title that is exactly "." or ".." becomes "_". "../up"
// and "..." keep their dots because neither is then a folder reference.
TEST(SafeFileTitle, KeepsTitlesInsideTheFolder) {
  const std::pair<std::string, std::string> cases[] = {
      {"probe1", "probe1"},
      {"", ""},
      {"y=Ax+B; A= 2  B= 1 err= 0", "y=Ax+B; A= 2  B= 1 err= 0"},
      {"Зонд 1", "Зонд 1"},
      {".", "_"},
      {"..", "_"},
      {"../up", ".._up"},
      {"a/b\\c", "a_b_c"},
      {std::string("nul\0byte", 8), "nul_byte"},
      {"...", "..."},
  };
  for (const auto& [title, safe] : cases) EXPECT_EQ(SafeFileTitle(title), safe) << title;
}

}  // namespace
}  // namespace varnel
