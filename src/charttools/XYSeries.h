#pragma once
// The points of a series off the chart, and the order a line series keeps them in.
#include <string>
#include <vector>

namespace varnel {

// The points of a series, x and y of equal length, in point order.
struct XYPoints {
  std::vector<double> x;
  std::vector<double> y;
};

// A series computed off the chart (a fit line, a derivative, a reflection): its title and its
// points, placed on a chart once nothing can fail any more.
struct XYSeries : XYPoints {
  std::string title;
};

// Puts the points in ascending x, equal x in the order they came, as a line series keeps
// them; both arrays are first cut to the shorter one's length. Sorted points are not moved.
void StableOrderByX(std::vector<double>& x, std::vector<double>& y);

}  // namespace varnel
