// The file names of chart series exported one file per series.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charttools/SeriesFileNames.h"

namespace varnel {
namespace {

TEST(SeriesFileNames, EverySeriesGetsAFileOfItsOwn) {
  struct Case {
    std::vector<std::string> titles;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {{"probe1", "", "fit"}, {"probe1_SVD.csv", "_SVD.csv", "fit_SVD.csv"}},
      {{"twin", "twin", "twin"}, {"twin_SVD.csv", "twin (2)_SVD.csv", "twin (3)_SVD.csv"}},
      // A number is never a name another series has by its own title.
      {{"a", "a", "a (2)"}, {"a_SVD.csv", "a (3)_SVD.csv", "a (2)_SVD.csv"}},
      // Titles that differ only in what a file name cannot hold still get two files.
      {{"x/y", "x_y"}, {"x_y_SVD.csv", "x_y (2)_SVD.csv"}},
      {{".", ".."}, {"__SVD.csv", "_ (2)_SVD.csv"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SeriesFileNames(c.titles, "_SVD"), c.names) << c.titles[0];
}

}  // namespace
}  // namespace varnel
