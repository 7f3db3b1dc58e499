// The example data is physical: the three example spectra, taken through the peak search
// over the whole line table, the curve points and the whole-curve fit, give 1/A within 3%
// of the rotational temperature each was made at, both through the plain functions and
// through the windows' commands.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/LineAnalysis.h"
#include "app/LineTableFile.h"
#include "app/PeakSearch.h"
#include "app/Startup.h"
#include "app/Tessan.h"
#include "curves/CalcCurve.h"
#include "curves/CurvePoints.h"
#include "curves/GroupFits.h"
#include "platform/Chart.h"
#include "platform/Prompts.h"
#include "support/TempDir.h"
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
    EXPECT_NO_THROW(StandardFit(curve.x, curve.y, GroupRanges{}));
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
    const SpectrumLines s = AnalyseSpectrumLines(x, y, lambdas, lines, kTolerance, options);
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

TEST(ExampleData, TheWindowsGiveTheTemperatures) {
  // The working folder as the program finds it: the line table and the coefficients.
  test::TempDir dir;
  for (const char* name : {"TableValues.txt", "Coeffs.txt"})
    dir.Write(name, test::TempDir::Read(kDir + "/" + name));
  test::CurrentDirScope cwd(dir.Path());
  DecimalSeparatorScope keep(DecimalSeparator());
  ScriptedPrompts prompts;
  auto windows = CreateWindows(false);
  TFrmMAIN& main = *windows->FrmMAIN;
  TFrmCurves& curves = *windows->FrmCurves;

  // "Открыть", then "Добавить" twice; "Выделить максимумы" over the whole line table.
  prompts.files.push_back(ScriptedPrompts::FileAnswer{kDir + "/shot_01.txt", 1});
  main.N3Click();
  for (const char* shot : {"shot_02.txt", "shot_03.txt"}) {
    prompts.files.push_back(ScriptedPrompts::FileAnswer{kDir + "/" + shot, 1});
    main.N11Click();
  }
  ASSERT_EQ(main.ws.RangeFirst, 1);
  ASSERT_EQ(main.ws.RangeLast, 24);
  main.N14Click();
  // "Рассчитать температурные кривые", then "Обработать МНК видимое".
  main.N16Click();
  curves.N7Click();
  EXPECT_TRUE(prompts.messages.empty()) << prompts.LastMessage();

  const Chart& chart = *curves.ChartCurves;
  ASSERT_EQ(chart.SeriesCount(), 6);
  const double temperatures[] = {1500, 2000, 2600};
  for (int i = 0; i < 3; ++i) {
    const ChartSeries& curve = chart.Series(i);
    EXPECT_EQ(curve.Count(), 24) << curve.Title();
    const ChartSeries& fit = chart.Series(3 + i);
    ASSERT_EQ(fit.Tag(), 9);
    // "y=-Ax+B; 1/A= 1503  B= ..." : 1/A as the user reads it off the legend.
    const std::string& title = fit.Title();
    const std::string prefix = "y=-Ax+B; 1/A= ";
    ASSERT_EQ(title.substr(0, prefix.size()), prefix) << title;
    const size_t end = title.find("  B= ");
    ASSERT_NE(end, std::string::npos) << title;
    const double inverseA = ParseNumber(title.substr(prefix.size(), end - prefix.size()));
    EXPECT_NEAR(inverseA, temperatures[i], 0.03 * temperatures[i]) << curve.Title() << ": " << title;
  }
  main.FormClose();
}

}  // namespace
}  // namespace varnel
