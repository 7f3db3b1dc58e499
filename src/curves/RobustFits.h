#pragma once
// Group fits that can leave points out: the points whose line is flagged, and points whose
// residual stands out from the scatter of the others by more than 3 sigma. Both are off by
// default; off, a group fit is exactly the plain fit of its stretch.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "charttools/LineFit.h"

namespace varnel {

struct FitExclusionOptions {
  bool ExcludeFlagged = false;  // leave out the points whose line carries a flag
  bool RejectOutliers = false;  // then reject outliers by their residuals, one at a time
  bool Any() const { return ExcludeFlagged || RejectOutliers; }
};

// Fewer usable points than this, and a group says so instead of giving a sigma.
inline constexpr int kFewestUsablePoints = 4;
// The rejection test: a deleted residual beyond this many standard deviations.
inline constexpr double kOutlierSigmas = 3;
// The reason given for a point rejected by its residual.
inline constexpr const char* kOutlierReason = "3σ";

// A point left out of a group fit: its point number (from 1), its line-table row and why
// (the names of its line's flags, or kOutlierReason).
struct ExcludedPoint {
  int Point = 0;
  int Line = 0;
  std::string Why;
};

struct GroupFit {
  TPointArr Points;  // the points fitted, single precision, in point order
  std::vector<int> PointNumbers;  // their point numbers (from 1)
  TLineFit Fit;
  std::vector<ExcludedPoint> Excluded;  // in point order
  bool TooFew() const { return static_cast<int>(Points.size()) < kFewestUsablePoints; }
};

// The fit over points first..last (from 1) of a curve (xs, ys; lines and flags per point, empty
// when unknown), leaving out what the options say:
// - ExcludeFlagged: every point whose flags are not 0;
// - RejectOutliers: then, again and again, the point with the largest externally studentized
//   residual (its residual against the line fitted without it, over that line's scatter and the
//   point's leverage) when that exceeds 3, refitting after each; at most a quarter of the points
//   left after the flags, and never below 4 points. The point's own residual is not held
//   against a scatter that includes it: in a group of n points that ratio cannot pass
//   sqrt((n - 1)(n - 2) / n), 2.5 for the 9 points of the cold group, so a plain 3-sigma test
//   would never fire there. A scatter below the single-precision rounding of the points counts as
//   that rounding, so that points exactly on a line are never told apart by their rounding.
// With every point left out, Points is empty and Fit stays zero. Raises "bad borders" as
// FitCurveRange does for a stretch outside the curve.
GroupFit FitGroupExcluding(std::span<const double> xs, std::span<const double> ys, std::span<const int> lines,
                           std::span<const std::uint32_t> flags, int first, int last,
                           const FitExclusionOptions& options);

// "7 weak; 12 edge shared; 15 3σ": the points left out, by line, with their reasons.
std::string ExcludedText(std::span<const ExcludedPoint> excluded);

}  // namespace varnel
