// The example data through the windows' commands: "Открыть" and "Добавить" the three example
// spectra, "Выделить максимумы" over the whole line table, the temperature curves and the
// whole-curve fits give 1/A within 3% of the rotational temperature each was made at.
#include <gtest/gtest.h>

#include <string>

#include "app/ui/Startup.h"
#include "app/ui/Tessan.h"
#include "curves/ui/CalcCurve.h"
#include "platform/Chart.h"
#include "platform/Prompts.h"
#include "support/TempDir.h"
#include "text/NumberText.h"

namespace varnel {
namespace {

const std::string kDir = VARNEL_EXAMPLES;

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
