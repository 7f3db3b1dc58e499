// The main window's commands of the temperature curves ("Рассчитать температурные кривые",
// "Настройки") and the windows the start-up wires for them.
#include <gtest/gtest.h>

#include <filesystem>

#include "MainWindowFixture.h"
#include "curves/ui/CalcCurve.h"
#include "curves/ui/Settings.h"
#include "platform/StringGrid.h"

namespace varnel::test {
namespace {

// Coefficients of three lines: k = 2, S = 0.5, F = 100, 200, 300.
constexpr const char* kCoeffs = "3\r\n2 0.5 100\r\n2 0.5 200\r\n2 0.5 300\r\n";
// Line positions, one per row, matching the three coefficient rows.
constexpr const char* kLines = "500\r\n550\r\n600\r\n";

// Gives access to the curves and settings windows the start-up created.
class CurvesCommands : public MainWindowTest {
 protected:
  TFrmCurves& curves() { return *windows->FrmCurves; }
  TFrmSettings& settings() { return *windows->FrmSettings; }
  // Spectrum "a" has peaks at all three lines. "b" has a one-point spike of 60 over a floor of 10
  // at 500 and 600 only, spread over ±2 in steps of 0.01. Finding the maxima must give a peak list
  // for both spectra.
  void LoadTwoSpectra() {
    Open(PeakSpectrum("a.txt", {{500, 100}, {550, 200}, {600, 300}}));
    // Around lines 1 and 3 only: no peak for line 2.
    std::vector<std::pair<double, double>> b;
    for (double x : {500.0, 600.0})
      for (int k = -200; k <= 200; ++k) b.push_back({x + 0.01 * k, k == 0 ? 60.0 : 10.0});
    Add(Spectrum("b.txt", b));
    w->N14Click();  // Выделить максимумы
    ASSERT_EQ(chart().SeriesCount(), 2) << prompts.LastMessage();
    ASSERT_EQ(w->ws.CurvePeaksList.size(), 2u) << prompts.LastMessage();
  }
};

// With no peaks, the curves window is not shown and one information message is given instead.
TEST_F(CurvesCommands, WithoutPeaksTheCurvesWindowGoesAwayWithAMessage) {
  Start(kLines);
  w->N16->trigger();
  EXPECT_FALSE(curves().isVisible());
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text, "Отсутствуют данные пиков");
  EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Information);
}

TEST_F(CurvesCommands, CurvesOfTheFoundPeaksWithTheCoefficientsOfTheFile) {
  dir.Write("Coeffs.txt", kCoeffs);
  Start(kLines);
  LoadTwoSpectra();
  w->N16->trigger();
  EXPECT_TRUE(curves().isVisible());
  EXPECT_FALSE(curves().isModal());
  EXPECT_TRUE(prompts.messages.empty());
  Chart& c = *curves().ChartCurves;
  ASSERT_EQ(c.SeriesCount(), 2);
  EXPECT_EQ(c.Series(0).Title(), chart().Series(0).Title());
  EXPECT_EQ(c.Series(1).Color(), chart().Series(1).Color());
  ASSERT_EQ(c.Series(1).Count(), 2);
  EXPECT_EQ(c.Series(1).X(1), 300) << "the peak of line 3 takes the coefficients of line 3";
  EXPECT_EQ(curves().LinesOf(c.Series(1)), (std::vector<int>{1, 3}));
}

// The window stays shown with an error message, and no series is drawn.
TEST_F(CurvesCommands, AnErrorWhileComputingLeavesTheWindowShown) {
  // No "Coeffs.txt": the zero table makes the very first point 0/0.
  Start(kLines);
  LoadTwoSpectra();
  w->N16->trigger();
  EXPECT_TRUE(curves().isVisible());
  ASSERT_EQ(prompts.messages.size(), 1u);
  // The coefficients are at fault, not the spectrum: the message names them.
  EXPECT_EQ(prompts.messages[0].text,
            "Invalid floating point operation (коэффициенты линии 1 в Coeffs.txt: k = 0, S = 0)");
  EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Error);
  EXPECT_EQ(curves().ChartCurves->SeriesCount(), 0);
}

TEST_F(CurvesCommands, EditedCoefficientsReachTheNextComputation) {
  dir.Write("Coeffs.txt", kCoeffs);
  Start(kLines);
  LoadTwoSpectra();
  w->N17->trigger();
  EXPECT_TRUE(settings().isVisible());
  EXPECT_FALSE(settings().isModal());
  settings().SGSettings->SetCell(3, 3, "333");
  settings().close();
  w->N16Click();
  EXPECT_EQ(curves().ChartCurves->Series(0).X(2), 333);
}

// Row 2 is "x". The error names that row, yet the table still has 2 rows, the bad one read as
// zeros.
TEST_F(CurvesCommands, TheCoefficientsFileIsReadAtStartAndWrittenAtExit) {
  dir.Write("Coeffs.txt", "2\r\n1 2 3\r\nx\r\n");
  Start(kLines);
  ASSERT_EQ(prompts.messages.size(), 1u) << "the error of the file is shown at start";
  EXPECT_EQ(prompts.messages[0].text, "Invalid numeric input (Coeffs.txt, row 2)");
  EXPECT_EQ(settings().Table.CoeffCount(), 2);
  w->FormClose();
  w = nullptr;
  windows.reset();
  // On exit the old file is kept as ".bak" and rewritten with fixed-width columns.
  EXPECT_EQ(TempDir::Read(dir.File("Coeffs.txt.bak")), "2\r\n1 2 3\r\nx\r\n");
  EXPECT_EQ(TempDir::Read(dir.File("Coeffs.txt")),
            "2\r\n      1.00\t     2.000\t         3\r\n      0.00\t     0.000\t         0\r\n");
}

TEST_F(CurvesCommands, ClosingTheMainWindowEmptiesTheCurves) {
  dir.Write("Coeffs.txt", kCoeffs);
  Start(kLines);
  LoadTwoSpectra();
  w->N16Click();
  // Fitting three points makes the ranges not fit. The series still go away when the main window
  // closes.
  curves().N1910231Click();  // three points: the ranges do not fit
  w->FormClose();
  EXPECT_EQ(curves().ChartCurves->SeriesCount(), 0);
}

}  // namespace
}  // namespace varnel::test
