// The main window's options for real spectra, through its handlers: the automatic baseline
// and the dark spectrum taken off the peaks, the peak vertex, the flags of the labels with
// their tooltip, the status of it all with the advice on the tolerance, and "Lines.csv".
#include <QAction>
#include <cmath>

#include "MainWindowFixture.h"
#include "app/ui/LineTable.h"
#include "curves/ui/CalcCurve.h"
#include "platform/StatusBar.h"

namespace varnel::test {
namespace {

// Gaussian lines (sigma 0.02 nm) on a pedestal of 200 counts, sampled every 0.005 nm.
std::vector<std::pair<double, double>> Lines(const std::vector<std::pair<double, double>>& lines, double offset = 0,
                                             double pedestal = 200) {
  std::vector<std::pair<double, double>> pts;
  for (int i = 0; i <= 2000; ++i) {
    const double x = 445 + 0.005 * i;
    double y = pedestal;
    for (auto [c, h] : lines) {
      const double d = (x - c - offset) / 0.02;
      y += h * std::exp(-0.5 * d * d);
    }
    pts.push_back({x, y});
  }
  return pts;
}

class LineOptions : public MainWindowTest {
 protected:
  // Two lines of 1000 and 3000 counts at 447 and 452 nm.
  void SetUp() override {
    Start("447\r\n452\r\n");
    Open(Spectrum("a.txt", Lines({{447, 1000}, {452, 3000}})));
    w->N14Click();
  }
  std::string Label(int line) {
    const ChartSeries& s = chart().Series(0);
    return w->OnGetMarkText(s, w->ws.PeakIndexList[0].Indices[static_cast<size_t>(line)]);
  }
};

// The commands are reached through their menus, also those put among the older ones.
TEST_F(LineOptions, TheMenuCommandsRunTheirHandlers) {
  w->NRefinePeaks->trigger();
  EXPECT_EQ(w->StatusMain->PanelText(3), "вершина пика по трём точкам");
  prompts.files.push_back(std::nullopt);
  w->NLinesCsv->trigger();
  EXPECT_EQ(prompts.LastMessage(), "Сохранение не произведено!");
  w->NAutoBaseline->trigger();
  EXPECT_TRUE(w->ws.LineOptions.AutoBaseline);
}

TEST_F(LineOptions, LinesCsvWithoutPeaksSaysSo) {
  w->N12Click();
  w->NLinesCsvClick();
  EXPECT_EQ(prompts.LastMessage(), "Отсутствуют данные пиков");
}

TEST_F(LineOptions, OffAtStartTheyChangeNothing) {
  for (QAction* a : {w->NDark, w->NAutoBaseline, w->NShowBaseline, w->NRefinePeaks}) {
    EXPECT_TRUE(a->isCheckable());
    EXPECT_FALSE(a->isChecked()) << a->text().toStdString();
  }
  EXPECT_EQ(w->StatusMain->PanelText(3), "");
  EXPECT_EQ(Label(0), "1200");
  EXPECT_EQ(w->ws.CurvePeaksList[0].points[1].y, 3200);
  for (const LineResult& r : *w->LinesOfSeries(chart().Series(0).Tag())) EXPECT_EQ(r.Flags, 0u) << r.Line;
}

TEST_F(LineOptions, TheAutomaticBaselineComesOffTheLabelsAndThePeaks) {
  w->NAutoBaselineClick();
  EXPECT_TRUE(w->NAutoBaseline->isChecked());
  EXPECT_EQ(w->StatusMain->PanelText(3), "Базовая линия: автоматическая (SNIP), ширина 1 нм");
  // The search ran again: the labels and the peaks without the pedestal.
  EXPECT_EQ(Label(0), "1000");
  EXPECT_NEAR(w->ws.CurvePeaksList[0].points[1].y, 3000, 1);
  // A narrower width through its dialog; a bad one changes nothing and says so.
  prompts.inputs.push_back("0.5");
  w->NBaselineWidthClick();
  EXPECT_EQ(w->ws.LineOptions.BaselineWidthNm, 0.5);
  EXPECT_EQ(w->StatusMain->PanelText(3), "Базовая линия: автоматическая (SNIP), ширина 0.5 нм");
  prompts.inputs.push_back("-1");
  w->NBaselineWidthClick();
  EXPECT_EQ(prompts.LastMessage(), "Ширина должна быть числом больше нуля");
  EXPECT_EQ(w->ws.LineOptions.BaselineWidthNm, 0.5);
  // Off again: exactly the plain peaks.
  w->NAutoBaselineClick();
  EXPECT_EQ(Label(0), "1200");
  EXPECT_EQ(w->ws.CurvePeaksList[0].points[1].y, 3200);
  EXPECT_EQ(w->StatusMain->PanelText(3), "");
}

TEST_F(LineOptions, ADarkSpectrumIsChosenTakenOffAndDroppedAgain) {
  // The dark frame on its own coarser grid.
  std::vector<std::pair<double, double>> dark;
  for (int i = 0; i <= 100; ++i) dark.push_back({444 + 0.12 * i, 200});
  const std::string file = Spectrum("dark.txt", dark);
  prompts.files.push_back(std::nullopt);  // cancelled: nothing changes
  w->NDarkClick();
  EXPECT_FALSE(w->NDark->isChecked());
  prompts.files.push_back(ScriptedPrompts::FileAnswer{file, 1});
  w->NDarkClick();
  EXPECT_TRUE(w->NDark->isChecked());
  EXPECT_EQ(w->StatusMain->PanelText(3), "Базовая линия: темновой спектр dark.txt");
  EXPECT_EQ(Label(1), "3000");
  w->NDarkClick();
  EXPECT_FALSE(w->NDark->isChecked());
  EXPECT_EQ(Label(1), "3200");
  // A file that does not read is said, and nothing is taken off.
  const std::string bad = dir.Write("bad.txt", "444 1\r\n445 x\r\n");
  prompts.files.push_back(ScriptedPrompts::FileAnswer{bad, 1});
  w->NDarkClick();
  EXPECT_NE(prompts.LastMessage().find("Темновой спектр не прочитан"), std::string::npos) << prompts.LastMessage();
  EXPECT_FALSE(w->NDark->isChecked());
  EXPECT_FALSE(w->ws.LineOptions.HasDark());
}

// A dark frame below the pedestal leaves 50 counts under the lines: with the automatic
// baseline off, only the dark frame comes off the labels and the peaks, as off the line
// results (Lines.csv) and in the batch.
TEST_F(LineOptions, ADarkSpectrumAloneTakesOffNothingMore) {
  std::vector<std::pair<double, double>> dark;
  for (int i = 0; i <= 100; ++i) dark.push_back({444 + 0.12 * i, 150});
  prompts.files.push_back(ScriptedPrompts::FileAnswer{Spectrum("dark.txt", dark), 1});
  w->NDarkClick();
  ASSERT_TRUE(w->NDark->isChecked());
  EXPECT_EQ(Label(1), "3050");
  EXPECT_EQ(w->ws.CurvePeaksList[0].points[1].y, 3050);
  EXPECT_EQ((*w->LinesOfSeries(chart().Series(0).Tag()))[1].Y, 3050);
}

TEST_F(LineOptions, TheVertexPlacesThePeakBetweenSamples) {
  Open(Spectrum("b.txt", Lines({{447, 1000}, {452, 3000}}, 0.0017, 0)));
  w->N14Click();
  EXPECT_NEAR(w->ws.CurvePeaksList[0].points[0].x, 447, 0.0035);
  w->NRefinePeaksClick();
  EXPECT_TRUE(w->NRefinePeaks->isChecked());
  EXPECT_EQ(w->StatusMain->PanelText(3), "вершина пика по трём точкам");
  EXPECT_NEAR(w->ws.CurvePeaksList[0].points[0].x, 447.0017, 1e-6);
  EXPECT_NEAR(w->ws.CurvePeaksList[0].points[1].y, 3000, 1e-6);
  EXPECT_EQ(Label(1), "3000");
}

TEST_F(LineOptions, FlaggedLabelsStandOutAndSayWhy) {
  // A third line in the table 0.09 nm off the strong one: its window starts on that line's
  // falling flank.
  w->ValueListSpectr->SetValues({"447", "452", "452.09"});
  w->ws.RangeLast = 3;
  w->resize(959, 752);
  w->show();
  w->N14Click();
  const ChartSeries& s = chart().Series(0);
  const PeakIndexRec& rec = w->ws.PeakIndexList[0];
  ASSERT_EQ(rec.Lines, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(w->MarkFlags(s, rec.Indices[0]), 0u);
  EXPECT_EQ(w->MarkFlags(s, rec.Indices[2]), static_cast<std::uint32_t>(kLineEdge));
  EXPECT_EQ(w->ws.CurvePeaksList[0].points[2].flags, static_cast<std::uint32_t>(kLineEdge));
  ASSERT_TRUE(s.MarkFlagged);
  EXPECT_TRUE(s.MarkFlagged(s, rec.Indices[2]));
  EXPECT_FALSE(s.MarkFlagged(s, rec.Indices[1]));
  // The tooltip over the flagged label names its line and flag; over a clean one, nothing.
  chart().RepaintNow();
  auto labelOf = [&](int k) {
    const int px = static_cast<int>(chart().XValueToPixel(s.X(k)));
    for (int py = static_cast<int>(chart().YValueToPixel(s.Y(k))); py > 0; --py)
      if (chart().MarkAt(0, QPoint(px, py)) == k) return QPoint(px, py);
    return QPoint(-1, -1);
  };
  const QPoint flagged = labelOf(rec.Indices[2]);
  if (flagged.y() >= 0) {  // the two labels of the same top may be one above the other or one left out
    EXPECT_EQ(w->MarkToolTip(flagged), "a.txt, линия 3: edge");
  }
  const QPoint clean = labelOf(rec.Indices[0]);
  ASSERT_GE(clean.y(), 0);
  EXPECT_EQ(w->MarkToolTip(clean), "");
}

TEST_F(LineOptions, TheStatusBarAdvisesOnAToleranceThatCannotWork) {
  prompts.inputs.push_back("0.001");
  w->N15Click();
  EXPECT_EQ(w->StatusMain->PanelText(3),
            "Внимание: погрешность пиков 0.001 нм меньше половины шага спектра (0.005 нм): у линий может не "
            "оказаться ни одной точки");
  prompts.inputs.push_back("3");
  w->N15Click();
  EXPECT_NE(w->StatusMain->PanelText(3).find("окна линий 1 и 2 перекрываются"), std::string::npos)
      << w->StatusMain->PanelText(3);
  prompts.inputs.push_back("0.075");
  w->N15Click();
  EXPECT_EQ(w->StatusMain->PanelText(3), "");
}

TEST_F(LineOptions, LinesCsvListsEveryLineOfEverySpectrum) {
  Add(Spectrum("b.txt", Lines({{452, 3000}})));
  w->N14Click();
  w->NAutoBaselineClick();
  prompts.files.push_back(std::nullopt);
  w->NLinesCsvClick();
  EXPECT_EQ(prompts.LastMessage(), "Сохранение не произведено!");
  prompts.files.push_back(ScriptedPrompts::FileAnswer{dir.File("Lines.csv"), 1});
  w->NLinesCsvClick();
  const std::string text = TempDir::Read(dir.File("Lines.csv"));
  EXPECT_NE(text.find("\r\n# Базовая линия: автоматическая (SNIP), ширина 1 нм\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\n№,Спектр,Линия,λ (нм),x (нм),y,Базовая линия,Высота,Ширина (нм),Отметки,I,II\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("\r\n1,a.txt,1,447,447,1000,200,1000,"), std::string::npos) << text;
  // The second spectrum has no line at 447 nm: the window's highest point, flat on the
  // baseline, is weak, and no fit uses it.
  const size_t row = text.find("\r\n2,b.txt,1,447,");
  ASSERT_NE(row, std::string::npos) << text;
  const std::string line = text.substr(row + 2, text.find("\r\n", row + 2) - row - 2);
  EXPECT_EQ(line.substr(line.size() - 9), ",weak,0,0") << line;
}

}  // namespace
}  // namespace varnel::test
