// The I-V window's probe commands driven through their handlers with scripted prompts: the
// analysis with its results panel, drawing and EEDF chart, the region from the cut lines, the
// logarithmic fit, the settings dialog and their memory, the derivative window and the
// averaging of every rising sweep.
#include <gtest/gtest.h>

#include <qcustomplot.h>
#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QLineEdit>
#include <QSettings>
#include <QTableWidget>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "iv/IvAnalysis.h"
#include "iv/ProbeSynth.h"
#include "iv/savgol.h"
#include "iv/ui/ProbeOverlay.h"
#include "iv/ui/ProbeSettingsDialog.h"
#include "iv/ui/ProbeTablePanel.h"
#include "iv/ui/VAH_tool.h"
#include "platform/Chart.h"
#include "platform/Prompts.h"
#include "platform/SaveDialogs.h"
#include "platform/StatusBar.h"
#include "support/TempDir.h"
#include "text/NumberText.h"
#include "text/TextFile.h"

namespace varnel {
namespace {

namespace fs = std::filesystem;

// Drives the I-V window's probe commands through a real TFrmVAH, with file answers, text inputs
// and modal dialogs scripted by ScriptedPrompts. Each command takes the answer queued for it, so
// the answer must be pushed before the command that opens the prompt. The fixture builds a
// synthetic probe sweep, writes it as a raw CSV recording into a temporary directory that is also
// the current directory, and loads it with N7Click. Tests then run probe commands and check the
// probe table panel, the I-V and EEDF charts, the status line, the stored options and the files
// written.
class VahProbeTest : public ::testing::Test {
 protected:
  // Numbers the window formats into titles, cells and the status line are compared with strings
  // that use a point, so every test starts with '.' as the decimal separator. Typed input such as
  // "2,5e-6" is still accepted with a comma, as the settings test shows.
  void SetUp() override { SetDecimalSeparator('.'); }

  // A raw recording of a synthetic sweep, chosen in the next open dialog and loaded.
  test::SynthSweep Load(const std::string& name, const test::SynthProbe& p) {
    // The sweep is returned so that tests can compare results with its known values, such as Vf.
    // The recording's file stem becomes the curve title: run7.csv gives the curve "run7".
    const test::SynthSweep s = test::MakeProbeSweep(p);
    // The file answer has to be queued before N7Click, because N7Click opens the file dialog and
    // takes the next answer.
    prompts.files.push_back(ScriptedPrompts::FileAnswer{dir.Write(name, test::SynthRecordingCsv(s)), 1});
    w.N7Click();
    return s;
  }
  std::string Cell(int row, int column) const {
    // Column 0 holds the curve title, column 5 the Te text and column 17 the reason a curve got no
    // result, as the first test reads them. The item must exist, so row and column have to lie
    // inside the grid.
    return w.ProbeTable->GridProbe->item(row, column)->text().toStdString();
  }
  Chart& chart() { return *w.ChartVAH; }

  // Members are built in this order and destroyed in reverse. The temporary directory exists
  // before the current directory moves into it, and the window, which is built from dialogs, is
  // destroyed before dialogs is.
  test::TempDir dir;
  test::CurrentDirScope cwd{dir.Path()};
  ScriptedPrompts prompts;
  SaveDialogs dialogs;
  TFrmVAH w{dialogs};
};

// Gives a single-sweep probe with the chosen Te, NoiseOfIes at 0.001 and, unless stated otherwise,
// 5000 samples per sweep.
test::SynthProbe Sweep(double te, std::size_t samples = 5000) {
  test::SynthProbe p;
  p.Te = te;
  p.NoiseOfIes = 0.001;
  p.SamplesPerSweep = samples;
  return p;
}

TEST_F(VahProbeTest, TheAnalysisFillsThePanelDrawsOnTheChartAndShowsTheEedf) {
  // The probe area is set before the run, and the check of Ne below dereferences the result's Ne,
  // so this run must produce a density.
  w.Probe.Settings.AreaM2 = 2e-6;
  const test::SynthProbe p = Sweep(3);
  const test::SynthSweep s = Load("run7.csv", p);
  // This 3-point curve is added after the recording, so the panel gets two rows in chart order:
  // run7 with a result, and "short", which falls below the 20-point minimum.
  w.AddSeries(std::vector<double>{0, 1, 2}, std::vector<double>{1, 2, 3}, "short");
  w.NProbeClick();
  ASSERT_EQ(w.ProbeTable->Rows().size(), 2u);
  const ProbeTableRow& row = w.ProbeTable->Rows()[0];
  EXPECT_EQ(row.Title, "run7");
  ASSERT_TRUE(row.Result);
  // Tolerances: Te must lie within 2% of p.Te (0.06 for Te = 3), Vf within 0.05 Te of the sweep's
  // own Vf, and Ne within 10% of p.Density.
  EXPECT_NEAR(row.Result->Te, p.Te, 0.02 * p.Te);
  EXPECT_NEAR(row.Result->Vf, s.Vf, 0.05 * p.Te);
  EXPECT_NEAR(*row.Result->Ne, p.Density, 0.1 * p.Density);
  EXPECT_EQ(Cell(0, 0), "run7");
  // The cell must show the value exactly as FormatGeneral prints it with 5 digits, so the panel
  // and the result agree to the printed digit.
  EXPECT_EQ(Cell(0, 5), QString::fromStdString(FormatGeneral(row.Result->Te, 5, 0)).toStdString());
  // A curve the analysis cannot take has its reason and no numbers.
  EXPECT_FALSE(w.ProbeTable->Rows()[1].Result);
  EXPECT_EQ(Cell(1, 1), "");
  EXPECT_EQ(Cell(1, 17), "Слишком мало точек для анализа зонда: 3 (нужно не меньше 20)");
  EXPECT_FALSE(w.DockProbe->isHidden());
  EXPECT_FALSE(w.DockEEDF->isHidden());
  // Only the curve that has a result gets an EEDF series, so the chart holds one. Its colour is
  // the colour of the I-V curve, so the two charts can be matched.
  ASSERT_EQ(w.ChartEEDF->SeriesCount(), 1);
  EXPECT_EQ(w.ChartEEDF->Series(0).Title(), "run7: Te= " + FormatGeneral(*row.Result->TeEedf, 4, 0) + " эВ");
  EXPECT_EQ(w.ChartEEDF->Series(0).Color(), chart().Series(0).Color());
  EXPECT_EQ(w.StatusVAH->PanelText(0), "Анализ зонда: кривых — 2, без результата — 1");
  // The analysis adds no series and leaves Processed alone.
  EXPECT_EQ(chart().SeriesCount(), 2);
  EXPECT_FALSE(w.Processed);
}

TEST_F(VahProbeTest, TheDrawingFollowsTheCurveItWasMadeFor) {
  Load("run7.csv", Sweep(2));
  // The window is shown and painted so that grab() returns a real picture, which is then compared
  // before and after the analysis.
  w.show();
  chart().RepaintNow();
  const QImage before = chart().grab().toImage();
  w.NProbeClick();
  EXPECT_EQ(w.ProbeDrawings().Shown().size(), 1u);
  chart().RepaintNow();
  EXPECT_NE(chart().grab().toImage(), before);
  // Trimming changes the curve: its drawing goes with it.
  w.N18Click();
  w.Cuts.Cut1Pos = 0.02;
  w.Cuts.Cut2Pos = 0.9;
  w.N20Click();
  EXPECT_TRUE(w.ProbeDrawings().Shown().empty());
  // Analysed again, the trimmed curve has its drawing; hidden, it has none.
  w.N18Click();
  w.NProbeClick();
  ASSERT_EQ(w.ProbeDrawings().Shown().size(), 1u);
  chart().Series(0).SetVisible(false);
  EXPECT_TRUE(w.ProbeDrawings().Shown().empty());
}

TEST_F(VahProbeTest, TheAnalysisRedrawsItsDrawingAndTheCurvesOnlyWhenTheDocksTakeRoom) {
  const test::SynthProbe p = Sweep(3);
  const test::SynthSweep s = Load("run7.csv", p);
  w.show();
  chart().RepaintNow();
  QApplication::processEvents();
  // full counts whole redraws of the plot through afterReplot, and overlays counts calls of the
  // overlay painter.
  int full = 0, overlays = 0;
  QObject::connect(chart().Plot(), &QCustomPlot::afterReplot, [&] { ++full; });
  chart().AddOverlayPainter([&](QPainter&) { ++overlays; });
  // This is the chart's size before the probe docks appear.
  const QSize alone = chart().size();
  w.NProbeClick();
  QApplication::processEvents();
  // The docks appear beside the chart: it is drawn whole at its new size.
  EXPECT_NE(chart().size(), alone);
  EXPECT_GE(full, 1);
  ASSERT_EQ(w.ProbeDrawings().Shown().size(), 1u);
  // Analysed again over the cut lines' region: the drawing changes, the curves are not drawn again.
  w.N18Click();
  const QRect r = chart().PlotRect();
  // Cut positions are fractions of the plot rectangle's width: a voltage drawn at the left edge
  // gives 0 and one at the right edge gives 1. Converting through the chart's own pixels puts the
  // lines exactly at the chosen voltages.
  auto fraction = [&](double v) { return (chart().XValueToPixel(v) - r.left()) / r.width(); };
  // The region runs from Vf + Te to Vp - 2 Te, which for Te = 3 is 9 V wide short of Vp - Vf.
  w.Cuts.Cut1Pos = fraction(s.Vf + p.Te);
  w.Cuts.Cut2Pos = fraction(p.Vp - 2 * p.Te);
  chart().RepaintNow();
  QApplication::processEvents();
  const QImage before = chart().Plot()->grab().toImage();
  // The counters are reset after the repaint, so that only the second analysis is counted.
  full = overlays = 0;
  w.NProbeClick();
  QApplication::processEvents();
  // The docks are already shown, so the chart keeps its size. The new drawing appears through the
  // overlay alone, yet the picture still differs.
  EXPECT_EQ(full, 0);
  EXPECT_GE(overlays, 1);
  EXPECT_NE(chart().Plot()->grab().toImage(), before);
}

TEST_F(VahProbeTest, ShownCutLinesGiveTheExponentialRegion) {
  const test::SynthProbe p = Sweep(4);
  const test::SynthSweep s = Load("run7.csv", p);
  w.show();
  chart().RepaintNow();
  w.N18Click();
  // Cut lines at Vf + 1 Te and Vp - 1 Te, placed through the chart's own conversion.
  const QRect r = chart().PlotRect();
  auto fraction = [&](double v) { return (chart().XValueToPixel(v) - r.left()) / r.width(); };
  // With Te = 4, the lines stand at Vf + 4 V and Vp - 4 V.
  w.Cuts.Cut1Pos = fraction(s.Vf + p.Te);
  w.Cuts.Cut2Pos = fraction(p.Vp - p.Te);
  w.NProbeClick();
  const ProbeResult& res = *w.ProbeTable->Rows()[0].Result;
  // RegionGiven is set because the lines were shown when the analysis ran. Both ends of the fit
  // must lie within 0.05 Te (0.2 V) of the chosen voltages.
  EXPECT_TRUE(res.RegionGiven);
  EXPECT_NEAR(res.ExpLine.From, s.Vf + p.Te, 0.05 * p.Te);
  EXPECT_NEAR(res.ExpLine.To, p.Vp - p.Te, 0.05 * p.Te);
  EXPECT_NEAR(res.Te, p.Te, 0.02 * p.Te);
}

TEST_F(VahProbeTest, TheLogarithmicFitDrawsItsLineWithTeInItsTitle) {
  const test::SynthProbe p = Sweep(2.5);
  Load("run7.csv", p);
  w.NLogFitClick();
  ASSERT_EQ(chart().SeriesCount(), 2);
  const ChartSeries& line = chart().Series(1);
  // The line carries its own tag, so it can be found and replaced on the next run without touching
  // the curve.
  EXPECT_EQ(line.Tag(), kIvLogFitLineTag);
  EXPECT_EQ(line.PenWidth(), 2);
  EXPECT_EQ(line.Color(), chart().Series(0).Color());
  const std::string title = line.Title();
  ASSERT_EQ(title.rfind("ln(I-Ii)=AV+B; A= ", 0), 0u) << title;
  // std::stod reads the number after "Te= " and stops at the first character that cannot belong to
  // it, so any text after the value is ignored.
  const double te = std::stod(title.substr(title.find("Te= ") + 4));
  EXPECT_NEAR(te, p.Te, 0.02 * p.Te);
  EXPECT_TRUE(w.Processed);
  // A second run replaces the line; "Линейный МНК" fits the curve only and keeps it.
  w.NLogFitClick();
  EXPECT_EQ(chart().SeriesCount(), 2);
  // N12Click adds the linear fit line with kIvFitLineTag and leaves the log fit line in place,
  // which makes three series.
  w.N12Click();
  ASSERT_EQ(chart().SeriesCount(), 3);
  EXPECT_EQ(chart().Series(1).Tag(), kIvLogFitLineTag);
  EXPECT_EQ(chart().Series(2).Tag(), kIvFitLineTag);
  // A curve that cannot be fitted is named in one warning; the others get their lines.
  w.AddSeries(std::vector<double>{0, 1, 2}, std::vector<double>{1, 2, 3}, "short");
  w.NLogFitClick();
  EXPECT_EQ(prompts.LastMessage(),
            "Логарифмический МНК не выполнен:\nshort: Слишком мало точек для анализа зонда: 3 (нужно не меньше 20)");
  // Four series: the curve, the log fit line, the linear fit line and "short", which gets no line.
  EXPECT_EQ(chart().SeriesCount(), 4);
}

TEST_F(VahProbeTest, TheSettingsDialogIsRememberedAndRefusesNonsense) {
  const std::string ini = dir.File("varnel.ini");
  {
    QSettings settings(QString::fromStdString(ini), QSettings::IniFormat);
    // Binding the window to this new ini file loads the stored options. Nothing is stored yet, so
    // the ion mass is the argon default.
    w.RememberProbeOptions(&settings);
    EXPECT_EQ(w.Probe.Settings.IonMassU, kArgonMassU);
    // The callback stands in for the user: it fills the dialog's fields and returns Accepted, as
    // if OK had been pressed.
    prompts.modals.push_back([](QDialog& d) {
      auto& f = dynamic_cast<TFrmProbeSettings&>(d);
      f.edArea->setText("2,5e-6");
      f.edIonMass->setText("4.0026");
      return static_cast<int>(QDialog::Accepted);
    });
    w.NProbeSettingsClick();
    EXPECT_EQ(w.Probe.Settings.AreaM2, 2.5e-6);
    EXPECT_EQ(w.Probe.Settings.IonMassU, 4.0026);
    // A negative area is refused as a whole, and the earlier 2.5e-6 is kept.
    prompts.modals.push_back([](QDialog& d) {
      dynamic_cast<TFrmProbeSettings&>(d).edArea->setText("-1");
      return static_cast<int>(QDialog::Accepted);
    });
    w.NProbeSettingsClick();
    EXPECT_EQ(prompts.LastMessage(), "Площадь зонда должна быть положительным числом (м²) или пустой: параметры не изменены");
    EXPECT_EQ(w.Probe.Settings.AreaM2, 2.5e-6);
    // "0,5 В" sets a derivative window of 0.5 V, and NAllSweepsClick turns averaging on. Both must
    // survive into the next window.
    prompts.inputs.push_back("0,5 В");
    w.NDeriveWindowClick();
    w.NAllSweepsClick();
    // This call comes while the block's QSettings still exists. A second window that reads the
    // same file afterwards must see every option chosen above.
    w.RememberProbeOptions(nullptr);
  }
  QSettings settings(QString::fromStdString(ini), QSettings::IniFormat);
  SaveDialogs d2;
  // This is a fresh window with its own SaveDialogs, so every value it shows has come from the ini
  // file.
  TFrmVAH again(d2);
  again.RememberProbeOptions(&settings);
  EXPECT_EQ(again.Probe.Settings.AreaM2, 2.5e-6);
  EXPECT_EQ(again.Probe.Settings.IonMassU, 4.0026);
  EXPECT_EQ(again.Probe.Settings.Window, (DeriveWindow{DeriveWindow::Kind::Volts, 0.5}));
  EXPECT_TRUE(again.Probe.AllSweeps);
  EXPECT_TRUE(again.NAllSweeps->isChecked());
}

TEST_F(VahProbeTest, TheDerivativeWindowServesTheDerivativeCommands) {
  // By default the derivative commands keep their 500 samples.
  std::vector<double> x(700), y(700);
  for (std::size_t k = 0; k < x.size(); ++k) {
    x[k] = 0.01 * static_cast<double>(k);
    y[k] = std::exp(x[k]);
  }
  TPointVector pts;
  // These float points are the input for the reference SavGolDerive, which the window's result
  // must match exactly.
  for (std::size_t k = 0; k < x.size(); ++k) pts.push_back({static_cast<float>(x[k]), static_cast<float>(y[k])});
  w.AddSeries(x, y, "c");
  w.N17Click();
  EXPECT_EQ(std::vector<double>(chart().Series(0).Ys().begin(), chart().Series(0).Ys().end()),
            SavGolDerive(pts, 500, 3, 1));
  // A window in volts: 1.01 V is 101 samples here.
  prompts.inputs.push_back("1,01 В");
  w.NDeriveWindowClick();
  EXPECT_EQ(w.StatusVAH->PanelText(0), "Окно производной: 1.01 В");
  // The derivative replaced the curve, so the chart is cleared and the curve is added again before
  // the next run.
  w.N8Click();
  w.AddSeries(x, y, "c");
  w.N17Click();
  EXPECT_EQ(std::vector<double>(chart().Series(0).Ys().begin(), chart().Series(0).Ys().end()),
            SavGolDerive(pts, 101, 3, 1));
  // Nonsense leaves the window as it was.
  prompts.inputs.push_back("3");
  w.NDeriveWindowClick();
  EXPECT_EQ(prompts.LastMessage(),
            "Окно производной не изменено: нужно число точек не меньше 5, ширина в вольтах (например 0,8 В) или «авто»");
  EXPECT_EQ(w.Probe.Settings.Window, (DeriveWindow{DeriveWindow::Kind::Volts, 1.01}));
  // A curve under 501 samples is differentiated with the window that fits it.
  prompts.inputs.push_back("авто");
  w.NDeriveWindowClick();
  w.N8Click();
  // The cubic takes the first 300 x values, from 0 to 2.99.
  std::vector<double> cubic(300);
  for (std::size_t k = 0; k < cubic.size(); ++k) cubic[k] = x[k] * x[k] * x[k];
  w.AddSeries(std::vector<double>(x.begin(), x.begin() + 300), cubic, "s");
  // N6Click differentiates twice. The second derivative of x³ is 6x, which gives 9 at sample 150,
  // where x = 1.5. The curve keeps all 300 points.
  w.N6Click();
  EXPECT_EQ(chart().Series(0).Count(), 300);
  EXPECT_NEAR(chart().Series(0).Y(150), 6 * 1.5, 1e-3);
}

TEST_F(VahProbeTest, EveryRisingSweepIsAveragedAndTheFilteredFileStaysAsItIs) {
  // This recording holds three sweeps of 3000 samples each, with noise 0.003.
  test::SynthProbe p = Sweep(3, 3000);
  p.Sweeps = 3;
  p.NoiseOfIes = 0.003;
  Load("three.csv", p);
  // This is the filtered file written by the load without averaging, kept so it can be compared
  // after the averaged load rewrites it.
  const std::string filteredAlone = test::TempDir::Read(dir.File("three - filtered.csv"));
  const int firstRise = chart().Series(0).Count();
  w.N8Click();
  w.NAllSweepsClick();
  EXPECT_TRUE(w.NAllSweeps->isChecked());
  // The same name is loaded again, now averaged, and "three - filtered.csv" is written a second
  // time.
  Load("three.csv", p);
  ASSERT_EQ(chart().SeriesCount(), 1);
  EXPECT_EQ(chart().Series(0).Title(), "three");
  // The averaged curve has about as many points as one sweep (3000 ± 10) and a different count
  // from the single rise.
  EXPECT_NEAR(chart().Series(0).Count(), 3000, 10);
  EXPECT_NE(chart().Series(0).Count(), firstRise);
  // The filtered file is byte for byte what the single-rise load wrote, so averaging changes only
  // the curve on the chart.
  EXPECT_EQ(test::TempDir::Read(dir.File("three - filtered.csv")), filteredAlone);
  EXPECT_NE(w.StatusVAH->PanelText(0).find("three: усреднено подъёмов — 3, точек — "), std::string::npos)
      << w.StatusVAH->PanelText(0);
  w.NProbeClick();
  EXPECT_EQ(w.ProbeTable->Rows()[0].Sweeps, 3u);
  EXPECT_NEAR(w.ProbeTable->Rows()[0].Result->Te, p.Te, 0.02 * p.Te);
  // A recording without a whole rise: a warning, and the filtered sweep as without averaging.
  std::string text = "t,a,b\r\n";
  // In this recording CH1 falls from 60 at row 0 to 0 at row 60, then rises only to 39, so no rise
  // runs from a minimum back up to the maximum.
  for (int k = 0; k < 100; ++k) text += std::to_string(k) + "," + std::to_string(k < 60 ? 60 - k : k - 60) + ",1\r\n";
  prompts.files.push_back(ScriptedPrompts::FileAnswer{dir.Write("half.csv", text), 1});
  w.N7Click();
  EXPECT_EQ(prompts.LastMessage(),
            "half: В записи нет ни одного полного подъёма напряжения зонда. Добавлен первый подъём, как без "
            "усреднения");
  EXPECT_EQ(chart().Series(chart().SeriesCount() - 1).Count(), 0);  // its maximum comes before its minimum
}

TEST_F(VahProbeTest, TheSweepCountBelongsToTheCurveAsLoaded) {
  test::SynthProbe p = Sweep(3, 3000);
  p.Sweeps = 3;
  // Averaging is switched on before the first load, so the curve is built from three sweeps.
  w.NAllSweepsClick();
  Load("three.csv", p);
  w.NProbeClick();
  ASSERT_EQ(w.ProbeTable->Rows().size(), 1u);
  EXPECT_EQ(w.ProbeTable->Rows()[0].Sweeps, 3u);
  // The same recording opened again without averaging: one sweep, and the provenance says so.
  w.NAllSweepsClick();
  prompts.files.push_back(ScriptedPrompts::FileAnswer{dir.File("three.csv"), 1});
  // N4Click opens the recording again, which clears the chart. The curve is now built from its
  // first rise only, and the count of one sweep travels with it.
  w.N4Click();
  w.NProbeClick();
  ASSERT_EQ(w.ProbeTable->Rows().size(), 1u);
  EXPECT_EQ(w.ProbeTable->Rows()[0].Sweeps, 1u);
  prompts.files.push_back(ScriptedPrompts::FileAnswer{dir.File("out.csv"), 1});
  // The saved CSV records the single sweep as a line of provenance.
  w.ProbeTable->bbSaveCsvClick();
  EXPECT_NE(test::TempDir::Read(dir.File("out.csv"))
                .find("# Подъёмы напряжения: один, как в отфильтрованном файле\r\n"),
            std::string::npos);
  // Averaged again, then taken off the chart: the filtered points added under the same title
  // are one sweep.
  w.NAllSweepsClick();
  prompts.files.push_back(ScriptedPrompts::FileAnswer{dir.File("three.csv"), 1});
  w.N4Click();
  w.NProbeClick();
  EXPECT_EQ(w.ProbeTable->Rows()[0].Sweeps, 3u);
  w.ChartVAHClickSeries(0, Qt::RightButton);
  fs::create_directory(dir.File("points"));
  // The filtered file is copied under the name three.csv, so its title loses ".csv" and becomes
  // "three", the same title as the averaged curve removed just before.
  fs::copy_file(dir.File("three - filtered.csv"), dir.File("points/three.csv"));
  prompts.files.push_back(ScriptedPrompts::FileAnswer{dir.File("points/three.csv"), 1});
  // N10Click adds the filtered points. They count as one sweep even though an averaged curve with
  // the same title was on the chart before.
  w.N10Click();
  ASSERT_EQ(chart().SeriesCount(), 1);
  w.NProbeClick();
  EXPECT_EQ(w.ProbeTable->Rows()[0].Title, "three");
  EXPECT_EQ(w.ProbeTable->Rows()[0].Sweeps, 1u);
}

TEST_F(VahProbeTest, ThePanelCopiesAndSavesWithItsProvenance) {
  w.Probe.Settings.AreaM2 = 2e-6;
  Load("run7.csv", Sweep(3));
  w.NProbeClick();
  w.ProbeTable->bbCopyClick();
  const std::string copied = QApplication::clipboard()->text().toStdString();
  // The copied text starts with a tab-separated header and holds a row that begins with the curve
  // title.
  EXPECT_EQ(copied.rfind("Кривая\tVf (В)\t", 0), 0u);
  EXPECT_NE(copied.find("\nrun7\t"), std::string::npos);

  prompts.files.push_back(ScriptedPrompts::FileAnswer{dir.File("out.csv"), 1});
  w.ProbeTable->bbSaveCsvClick();
  // The save dialog suggests "Probe.csv" as the file name.
  EXPECT_EQ(prompts.fileDialogs.back().fileName, "Probe.csv");
  const std::string csv = test::TempDir::Read(dir.File("out.csv"));
  EXPECT_EQ(csv.rfind("# Varnel Utility ", 0), 0u);
  // The area appears in the CSV provenance as "2e-06" in square metres, each line ending in CRLF.
  EXPECT_NE(csv.find("# Площадь зонда: 2e-06 м²\r\n"), std::string::npos);
  EXPECT_NE(csv.find("\r\nrun7,"), std::string::npos);

  prompts.files.push_back(ScriptedPrompts::FileAnswer{dir.File("out.json"), 1});
  w.ProbeTable->bbSaveJsonClick();
  const nlohmann::json doc = nlohmann::json::parse(test::TempDir::Read(dir.File("out.json")));
  EXPECT_EQ(doc["provenance"]["probe_area_m2"], 2e-6);
  EXPECT_EQ(doc["probes"][0]["title"], "run7");

  // A null answer stands for a cancelled dialog: nothing is written, and the command says so.
  prompts.files.push_back(std::nullopt);
  w.ProbeTable->bbSaveCsvClick();
  EXPECT_EQ(prompts.LastMessage(), "Сохранение не произведено!");

  fs::create_directory(dir.File("eedf"));
  prompts.folders.push_back(dir.File("eedf"));
  w.ProbeTable->bbSaveEedfClick();
  // Each curve's EEDF is written into the chosen folder as "<title> - EEDF.csv".
  const std::string eedf = test::TempDir::Read(dir.File("eedf/run7 - EEDF.csv"));
  EXPECT_NE(eedf.find("\r\nε (эВ),f(ε)/n (1/эВ),f(ε) (1/(м³·эВ))\r\n"), std::string::npos);
}

}  // namespace
}  // namespace varnel
