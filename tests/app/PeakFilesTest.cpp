// The lines of the peak files "Peaks.txt" and "PeaksForOrigin.txt".
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "app/PeakCurves.h"
#include "app/PeakFiles.h"
#include "support/ErrorText.h"

namespace varnel::test {
namespace {

using Lines = std::vector<std::string>;

// Each spectrum gives a title line between dashes, one line per peak and a closing line, even when
// it has no peaks. The wavelength is 5 wide with 2 decimals and the intensity 10 wide with 4
// decimals, split by a tab.
TEST(PeakFileLines, PeaksHasOneBlockPerSpectrum) {
  EXPECT_EQ(
      PeaksFileLines({OneSpectrum(), PeakCurve({}, "b"), PeakCurve({{5.5, -0.5, 3}}, "c")}),
      (Lines{
          "//--------------------a.txt--------------------\\\\", "656.28\t  123.2500", "486.10\t   50.0000",
          "//----------------------------------------\\\\", "//--------------------b--------------------\\\\",
          "//----------------------------------------\\\\", "//--------------------c--------------------\\\\",
          " 5.50\t   -0.5000", "//----------------------------------------\\\\"}));
  // No spectra give no lines.
  EXPECT_TRUE(PeaksFileLines({}).empty());
}

TEST(PeakFileLines, OriginHeaderNamesEverySpectrum) {
  std::vector<CurvePeaks> three = MissingLines();
  // The header has one column, I1 to In, for each spectrum.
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
  // A first spectrum without peaks gives no rows, so only the header is left.
  EXPECT_EQ(PeaksForOriginLines(firstEmpty), Lines{"lambda\tI1\tI2\tI3"});
}

TEST(PeakFileLines, OriginFindsLinesInSpectraWhosePeaksAreOutOfLineOrder) {
  // Peaks in line order are the rule; out of order or repeated, a line still finds its first peak.
  const std::vector<CurvePeaks> spectra = {
      PeakCurve({{5.5, 10, 1}, {486.1, 50, 2}, {656.28, 123.25, 3}}, "a"),
      PeakCurve({{656.28, 3, 3}, {5.5, 1, 1}, {656.28, 33, 3}}, "b"),
      PeakCurve({{486.1, 2, 2}, {486.1, 22, 2}}, "c")};
  // A repeated line takes its first peak, so "b" gives 3 rather than 33 and "c" gives 2 rather
  // than 22. A missing value in the last column leaves a trailing tab.
  EXPECT_EQ(PeaksForOriginLines(spectra),
            (Lines{"lambda\tI1\tI2\tI3", " 5.50\t   10.0000\t    1.0000\t", "486.10\t   50.0000\t\t    2.0000",
                   "656.28\t  123.2500\t    3.0000\t"}));
}

TEST(PeakFileLines, APeakThatIsNotANumberNamesItsSpectrumAndLine) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<CurvePeaks> spectra = {PeakCurve({{5.5, 10, 1}, {nan, 50, 7}}, "s1"),
                                           PeakCurve({{5.5, nan, 1}}, "s2")};
  EXPECT_EQ(ErrorText([&] { PeaksFileLines(spectra); }),
            "Invalid floating point operation (спектр \"s1\", линия 7)");
  EXPECT_EQ(ErrorText([&] { PeaksForOriginLines(spectra); }),
            "Invalid floating point operation (спектр \"s2\", линия 1)");
}

}  // namespace
}  // namespace varnel::test
