// The example data is physical: the three example spectra, taken through the peak search
// over the whole line table, the curve points and the whole-curve fit, give 1/A within 3%
// of the rotational temperature each was made at (the windows' commands: ui/).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/LineAnalysis.h"
#include "app/LineTableFile.h"
#include "app/PeakSearch.h"
#include "curves/Coeffs.h"
#include "curves/CurvePoints.h"
#include "curves/GroupFits.h"
#include "text/NumberText.h"
#include "text/TextFile.h"

namespace varnel {
namespace {

const std::string kDir = VARNEL_EXAMPLES;
constexpr double kTolerance = 0.075;  // the main window's peak tolerance at start

std::vector<double> LineTable() {
  DecimalSeparatorScope keep(DecimalSeparator());  // reading the table switches it to "."
  std::vector<std::string> texts;
  LoadLineTableFile(kDir + "/TableValues.txt", texts);
  std::vector<double> lambdas;
  for (const auto& t : texts) lambdas.push_back(ParseNumber(t, '.'));
  return lambdas;
}

TEST(ExampleData, WholeCurveFitsGiveTheTemperatures) {
  const std::vector<double> lambdas = LineTable();
  ASSERT_EQ(lambdas.size(), 24u);
  TCoeffTable coeffs;
  LoadCoeffs(kDir + "/Coeffs.txt", coeffs);
  ASSERT_EQ(coeffs.CoeffCount(), 24);

  struct Shot {
    const char* file;
    double temperature;
  };
  for (const Shot shot : {Shot{"shot_01.txt", 1500}, Shot{"shot_02.txt", 2000}, Shot{"shot_03.txt", 2600}}) {
    SCOPED_TRACE(shot.file);
    std::vector<double> x, y;
    TextFileReader(kDir + "/" + shot.file).ReadPairs(x, y);

    CurvePeaks peaks;
    peaks.Title = shot.file;
    for (const LinePeak& p : FindSpectrumPeaks(x, y, lambdas, kTolerance)) {
      const auto i = static_cast<size_t>(p.point);
      peaks.points.push_back({x[i], y[i], p.line + 1});
    }
    ASSERT_EQ(peaks.points.size(), 24u) << "every line of the band has its own peak";

    const TemperatureCurve curve = CurvePoints(peaks, 1, 1.5f, coeffs);
    ASSERT_EQ(curve.Count(), 24);
    const TLineFit whole = FitCurveRange(curve.x, curve.y, 1, curve.Count());
    EXPECT_NEAR(-1 / whole.A, shot.temperature, 0.03 * shot.temperature);
    // The start-up groups 1..9 and 10..23 fit the band as it is.
    const GroupRanges g;
    EXPECT_NO_THROW(FitCurveRange(curve.x, curve.y, g.ColdFrom, g.ColdTo));
    EXPECT_NO_THROW(FitCurveRange(curve.x, curve.y, g.HotFrom, g.HotTo));
  }
}

// The examples stand on a dark level and stray light of 40 to 70 counts, which pulls the cold
// group's weaker lines up: taken off by the automatic baseline, both groups of the standard fit
// read the temperature within 2%.
TEST(ExampleData, WithTheBaselineTakenOffBothGroupsGiveTheTemperatures) {
  const std::vector<double> lambdas = LineTable();
  std::vector<int> lines;
  for (size_t j = 0; j < lambdas.size(); ++j) lines.push_back(static_cast<int>(j) + 1);
  TCoeffTable coeffs;
  LoadCoeffs(kDir + "/Coeffs.txt", coeffs);
  LineAnalysisOptions options;
  options.AutoBaseline = true;
  struct Shot {
    const char* file;
    double temperature;
  };
  for (const Shot shot : {Shot{"shot_01.txt", 1500}, Shot{"shot_02.txt", 2000}, Shot{"shot_03.txt", 2600}}) {
    SCOPED_TRACE(shot.file);
    std::vector<double> x, y;
    TextFileReader(kDir + "/" + shot.file).ReadPairs(x, y);
    CurvePeaks peaks;
    const SpectrumLines s = AnalyseSpectrumLines(x, y, ActiveLines{lambdas, lines}, kTolerance, options);
    peaks.points = FoundPeaks(s);
    ASSERT_EQ(peaks.points.size(), 24u);
    for (const LineResult& r : s.Lines) EXPECT_EQ(r.Flags, 0u) << "line " << r.Line << ": " << LineFlagsText(r.Flags);
    const TemperatureCurve curve = CurvePoints(peaks, 1, 1.5f, coeffs);
    const GroupRanges g;
    const double cold = -1 / FitCurveRange(curve.x, curve.y, g.ColdFrom, g.ColdTo).A;
    const double hot = -1 / FitCurveRange(curve.x, curve.y, g.HotFrom, g.HotTo).A;
    EXPECT_NEAR(cold, shot.temperature, 0.02 * shot.temperature);
    EXPECT_NEAR(hot, shot.temperature, 0.02 * shot.temperature);
    RecordProperty(std::string(shot.file) + " I", std::to_string(cold));
    RecordProperty(std::string(shot.file) + " II", std::to_string(hot));
  }
}
}  // namespace
}  // namespace varnel
