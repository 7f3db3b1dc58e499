// The fit results table beside the curves chart and the temperature plot: they follow the
// chart's fit lines, copy and save themselves, and the plot saves as a picture.
#include <gtest/gtest.h>

#include <qcustomplot.h>

#include <QDockWidget>

#include <QHeaderView>

#include <QScrollBar>

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QTableWidget>
#include <cmath>
#include <string>
#include <vector>

#include "app/Workspace.h"
#include "charttools/FitStats.h"
#include "curves/ui/CalcCurve.h"
#include "curves/ui/FitTablePanel.h"
#include "curves/GroupFits.h"
#include "curves/ui/TemperaturePlot.h"
#include "platform/Chart.h"
#include "platform/Prompts.h"
#include "platform/SaveDialogs.h"
#include "support/TempDir.h"
#include "text/NumberText.h"

namespace varnel {
namespace {

using test::TempDir;

// Row r: k = 2, S = 0.5, F = 100 (r + 1); Ln Z = 4 I / (2 line + 1) with these.
TCoeffTable Table() {
  TCoeffTable t;
  for (int r = 0; r < 24; ++r) t.Coeffs[static_cast<size_t>(r)] = {2, 0.5, 100.0 * (r + 1)};
  return t;
}

// 24 peaks whose points lie near Ln Z = 12 - F / temperature, with a small wobble so that
// the fits have a scatter to measure.
CurvePeaks Spectrum(const std::string& title, double temperature) {
  CurvePeaks p;
  p.Title = title;
  p.color = 0x2040c0;
  for (int l = 1; l <= 24; ++l) {
    const double lnZ = 12 - 100.0 * l / temperature + 0.01 * std::sin(3.0 * l);
    p.points.push_back({300.0 + l, std::exp(lnZ) * (2 * l + 1) / 4.0, l});
  }
  return p;
}

class FitTableWindow : public ::testing::Test {
 protected:
  FitTableWindow() {
    w.FormCreate();
    w.CoeffTable = &table;
    ws.CurvePeaksList = {Spectrum("a", 1500), Spectrum("b", 2000), Spectrum("c", 2600)};
    ws.RangeFirst = 1;
    ws.RangeLast = 24;
    EXPECT_TRUE(w.RecalcTemperarureCurves());
  }
  std::vector<std::string> Column(int c) const {
    std::vector<std::string> out;
    for (int r = 0; r < w.FitTable->GridFits->rowCount(); ++r)
      out.push_back(w.FitTable->GridFits->item(r, c)->text().toStdString());
    return out;
  }
  using V = std::vector<std::string>;

  TempDir dir;
  ScriptedPrompts prompts;
  SaveDialogs dialogs;
  Workspace ws;
  TCoeffTable table = Table();
  TFrmCurves w{dialogs, ws};
};

TEST_F(FitTableWindow, TheTableFollowsTheFitLinesOfTheChart) {
  EXPECT_EQ(w.FitTable->GridFits->rowCount(), 0);
  w.N1910231Click();
  EXPECT_EQ(Column(0), (V{"1", "1", "2", "2", "3", "3"}));
  EXPECT_EQ(Column(1), (V{"a", "a", "b", "b", "c", "c"}));
  EXPECT_EQ(Column(2), (V{"I", "II", "I", "II", "I", "II"}));
  EXPECT_EQ(Column(3), (V{"1-9", "10-23", "1-9", "10-23", "1-9", "10-23"}));
  // Each row holds the fit its line's title shows, and that fit's statistics.
  const std::vector<FitTableRow> rows = w.FitRows();
  ASSERT_EQ(rows.size(), 6u);
  for (size_t i = 0; i < rows.size(); ++i) {
    const ChartSeries& line = w.ChartCurves->Series(3 + static_cast<int>(i));
    const ChartSeries& curve = w.ChartCurves->Series(static_cast<int>(i / 2));
    const TPointArr points = CurveRangePoints(curve.Xs(), curve.Ys(), rows[i].FirstPoint, rows[i].LastPoint);
    TLineFit fit;
    FitLineLSQ(points, fit);
    EXPECT_EQ(line.Title(), FitLineTitle(i % 2 ? kHotFitPrefix : kColdFitPrefix, fit));
    const LineFitStats s = FitStatistics(points, fit);
    EXPECT_EQ(rows[i].Stats.InvA, s.InvA);
    EXPECT_EQ(rows[i].Stats.SigmaInvA, s.SigmaInvA);
    EXPECT_EQ(rows[i].Stats.R2, s.R2);
  }
  EXPECT_NEAR(rows[5].Stats.InvA, 2600, 100);

  w.N9Click();  // the hot group again, as its own lines after the standard ones
  EXPECT_EQ(Column(2), (V{"I", "II", "I", "II", "I", "II", "II", "II", "II"}));
  w.N7Click();
  EXPECT_EQ(w.FitTable->GridFits->rowCount(), 12);
  EXPECT_EQ(Column(3).back(), "1-24");

  // A right click on a fit line takes its row; on a curve, the curve's lines and rows stay.
  const int firstHotOnly = 3 + 6;
  w.ChartCurvesClickSeries(firstHotOnly, Qt::RightButton);
  EXPECT_EQ(w.FitTable->GridFits->rowCount(), 11);
  w.ChartCurvesClickSeries(0, Qt::RightButton);
  EXPECT_EQ(w.FitTable->GridFits->rowCount(), 11);
  EXPECT_EQ(Column(1).front(), "a");

  w.N1910231Click();  // redrawn over the remaining curves b and c: their numbers stay
  EXPECT_EQ(Column(0), (V{"2", "3", "1", "2", "3", "2", "2", "3", "3"}));

  w.N10Click();
  EXPECT_EQ(w.FitTable->GridFits->rowCount(), 0);
  w.N1910231Click();
  EXPECT_TRUE(w.RecalcTemperarureCurves());
  EXPECT_EQ(w.FitTable->GridFits->rowCount(), 0) << "new curves drop every fit line";
}

TEST_F(FitTableWindow, TheTableSharesTheWindowWithTheChartAndScrolls) {
  w.N1910231Click();
  w.N7Click();  // nine rows
  for (const QSize size : {QSize(800, 600), QSize(500, 400)}) {
    SCOPED_TRACE(size.width());
    if (!w.DockFits->isHidden()) w.N13Click();
    w.resize(size);
    w.show();
    QApplication::processEvents();
    w.N13Click();
    QApplication::processEvents();
    EXPECT_EQ(w.size(), size) << "the window keeps its size";
    EXPECT_TRUE(w.DockFits->isVisible());
    EXPECT_TRUE(w.rect().contains(w.DockFits->geometry()));
    // The chart keeps a sensible room, with its plot and legend apart.
    EXPECT_GE(w.ChartCurves->height(), 240);
    w.ChartCurves->RepaintNow();
    EXPECT_GE(w.ChartCurves->PlotRect().height(), 80);
    // The table shows its header and rows and scrolls through the rest.
    QTableWidget& grid = *w.FitTable->GridFits;
    EXPECT_GE(grid.viewport()->height(), grid.verticalHeader()->defaultSectionSize());
    if (size.height() == 400) {
      EXPECT_GT(grid.verticalScrollBar()->maximum(), 0);
    }
  }
}

TEST_F(FitTableWindow, ARangeErrorKeepsTheRowsOfTheLinesDrawnBeforeIt) {
  ws.CurvePeaksList[1].points.resize(20);  // b: too short for the hot group 10-23
  ASSERT_TRUE(w.RecalcTemperarureCurves());
  w.N1910231Click();
  EXPECT_EQ(prompts.LastMessage(), kFixRanges);
  EXPECT_EQ(Column(1), (V{"a", "a"}));
}

TEST_F(FitTableWindow, CopiesTabTextAndSavesCsvWithItsProvenance) {
  w.N1910231Click();
  w.FitTable->bbCopy->click();
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), FitTableTsv(w.FitRows(), DecimalSeparator()));

  w.LineTableValues = [] {
    std::vector<std::string> v;
    for (int l = 1; l <= 24; ++l) v.push_back(FormatGeneral(300.0 + l, 15, 0));
    return v;
  };
  ws.PeakTolerance = 0.05;
  prompts.files.push_back(ScriptedPrompts::FileAnswer{dir.File("fits.csv"), 1});
  w.FitTable->bbSaveCsv->click();
  const std::string csv = TempDir::Read(dir.File("fits.csv"));
  for (const char* want :
       {"# Погрешность пиков: 0.05\r\n", "# Диапазон линий: 1-24\r\n",
        "# Группы: I = точки 1-9; II = точки 10-23\r\n", "# Линия 2: 302; k=2; S=0.5; F(K)=200\r\n",
        "\r\n1,a,I,1-9,9,", "\r\n3,c,II,10-23,14,"})
    EXPECT_NE(csv.find(want), std::string::npos) << want << "\n" << csv;
  EXPECT_EQ(w.FitTable->SaveCsvDialog().fileName, dir.File("fits.csv"));

  prompts.files.push_back(std::nullopt);
  w.FitTable->bbSaveCsv->click();
  EXPECT_EQ(prompts.LastMessage(), kNotSaved);
}

TEST_F(FitTableWindow, TheTemperaturePlotShowsOneSeriesPerGroupWithErrorBars) {
  // Its axes: 1/A with its unit, the spectra counted without minor ticks between them.
  EXPECT_EQ(w.FrmTemperatures->ChartTemperatures->LeftAxisTitle(), "1/A, К");
  EXPECT_FALSE(w.FrmTemperatures->ChartTemperatures->Plot()->xAxis->subTicks());
  w.N1910231Click();
  w.N7Click();
  w.N14Click();
  const Chart& plot = *w.FrmTemperatures->ChartTemperatures;
  ASSERT_EQ(plot.SeriesCount(), 3);
  const std::vector<FitTableRow> rows = w.FitRows();
  const char* titles[] = {"I", "II", "вся кривая"};
  for (int g = 0; g < 3; ++g) {
    const ChartSeries& s = plot.Series(g);
    EXPECT_EQ(s.Title(), titles[g]);
    ASSERT_EQ(s.Count(), 3);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(s.X(i), i + 1);
      const FitTableRow& row =
          g < 2 ? rows[static_cast<size_t>(2 * i + g)] : rows[static_cast<size_t>(6 + i)];
      EXPECT_EQ(s.Y(i), row.Stats.InvA);
      EXPECT_EQ(w.FrmTemperatures->Shown()[static_cast<size_t>(g)].Sigma[static_cast<size_t>(i)],
                *row.Stats.SigmaInvA);
    }
  }
  w.N10Click();
  EXPECT_EQ(plot.SeriesCount(), 0) << "the plot follows the fit lines too";

  w.N1910231Click();
  prompts.files.push_back(ScriptedPrompts::FileAnswer{dir.File("t.png"), 4});
  w.FrmTemperatures->N2Click();
  EXPECT_EQ(TempDir::Read(dir.File("t.png")).substr(1, 3), "PNG");
}

TEST(TemperatureSeries, PointsGoBySpectrumAndUndefinedUncertaintiesDrawNoBar) {
  auto row = [](int spectrum, FitGroup g, double invA, std::optional<double> sigma) {
    FitTableRow r;
    r.Spectrum = spectrum;
    r.Group = g;
    r.Stats.InvA = invA;
    r.Stats.SigmaInvA = sigma;
    return r;
  };
  const std::vector<FitTableRow> rows = {row(2, FitGroup::Hot, 20, 1), row(3, FitGroup::Hot, 30, 2),
                                         row(1, FitGroup::Hot, 10, std::nullopt)};
  const std::vector<TemperatureSeries> s = TemperatureSeriesOf(rows);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].Group, FitGroup::Hot);
  EXPECT_EQ(s[0].Spectrum, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(s[0].InvA, (std::vector<double>{10, 20, 30}));
  EXPECT_EQ(s[0].Sigma, (std::vector<double>{0, 1, 2}));
}

}  // namespace
}  // namespace varnel
