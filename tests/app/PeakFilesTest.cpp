// The lines of the peak files "Peaks.txt" and "PeaksForOrigin.txt".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/PeakCurves.h"
#include "app/PeakFiles.h"

namespace varnel::test {
namespace {

using Lines = std::vector<std::string>;

TEST(PeakFileLines, PeaksHasOneBlockPerSpectrum) {
  EXPECT_EQ(
      PeaksFileLines({OneSpectrum(), PeakCurve({}, "b"), PeakCurve({{5.5, -0.5, 3}}, "c")}),
      (Lines{
          "//--------------------a.txt--------------------\\\\", "656.28\t  123.2500", "486.10\t   50.0000",
          "//----------------------------------------\\\\", "//--------------------b--------------------\\\\",
          "//----------------------------------------\\\\", "//--------------------c--------------------\\\\",
          " 5.50\t   -0.5000", "//----------------------------------------\\\\"}));
  EXPECT_TRUE(PeaksFileLines({}).empty());
}

TEST(PeakFileLines, OriginHeaderNamesEverySpectrum) {
  std::vector<CurvePeaks> three = MissingLines();
  EXPECT_EQ(PeaksForOriginLines(three).front(), "lambda\tI1\tI2\tI3");
  three.resize(1);
  EXPECT_EQ(PeaksForOriginLines(three),
            (Lines{"lambda\tI1", " 5.50\t   10.0000", "486.10\t   50.0000", "656.28\t  123.2500"}));
}

TEST(PeakFileLines, OriginRowsFollowTheLinesOfTheFirstSpectrum) {
  const Lines lines = PeaksForOriginLines(MissingLines());
  EXPECT_EQ(lines, (Lines{"lambda\tI1\tI2\tI3", " 5.50\t   10.0000\t   11.0000\t   12.0000",
                          "486.10\t   50.0000\t\t   52.2500", "656.28\t  123.2500\t   -0.5000\t 1234.5678"}));
  // A first spectrum without peaks gives the header alone, whatever the others hold.
  std::vector<CurvePeaks> firstEmpty = MissingLines();
  firstEmpty.front().points.clear();
  EXPECT_EQ(PeaksForOriginLines(firstEmpty), Lines{"lambda\tI1\tI2\tI3"});
}

}  // namespace
}  // namespace varnel::test
