// The temperature curves window driven through its handlers: the curves from the peaks, the
// group fits and their ranges dialog, right-click deletion, tracing, "Curves.txt", pictures,
// printing and closing.
#include <gtest/gtest.h>

#include <QDialog>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QSpinBox>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/LineFlagNames.h"
#include "app/Workspace.h"
#include "charttools/ui/SeriesAdapters.h"
#include "curves/ui/CalcCurve.h"
#include "curves/Coeffs.h"
#include "curves/ui/FitTablePanel.h"
#include "curves/ui/IntervalSetter.h"
#include "platform/Chart.h"
#include "platform/ChartPrint.h"
#include "platform/Prompts.h"
#include "platform/SaveDialogs.h"
#include "support/ErrorText.h"
#include "support/TempDir.h"
#include "text/Errors.h"
#include "text/NumberText.h"

namespace varnel {
namespace {

using test::ErrorText;
using test::TempDir;

// Row r of the table: k = 2, S = 0.5 and F = 100 * (r + 1), so that x tells the line.
TCoeffTable Table(int rows = 24) {
  // Every row has the same k and S, so only F differs, and line l plots at x = F = 100 l.
  TCoeffTable t;
  t.Coeffs.assign(static_cast<size_t>(rows), TCoeffInfo{});
  for (int r = 0; r < rows; ++r) t.Coeffs[static_cast<size_t>(r)] = {2, 0.5, 100.0 * (r + 1)};
  return t;
}

// The intensity that gives Ln Z = lnZ on line `line` of Table(): Z = 4 I / (2 line + 1).
double IntensityFor(double lnZ, int line) {
  return std::exp(lnZ) * (2 * line + 1) / 4.0;
}

// Peaks on `lines` whose points lie on Ln Z = 12 - F / temperature.
CurvePeaks Spectrum(const std::string& title, std::uint32_t color, const std::vector<int>& lines,
                    double temperature = 2000) {
  CurvePeaks p;
  p.Title = title;
  p.color = color;
  // Each point has x = 300 + l, y the intensity for the wanted Ln Z, and line l, so with F = 100 l
  // its Ln Z is 12 - F / temperature.
  for (int l : lines) p.points.push_back({300.0 + l, IntensityFor(12 - 100.0 * l / temperature, l), l});
  return p;
}

std::vector<int> LinesFromTo(int first, int last) {
  std::vector<int> v;
  for (int l = first; l <= last; ++l) v.push_back(l);
  return v;
}

class CurvesWindow : public ::testing::Test {
 protected:
  // FormCreate builds the chart and menus first; the window then reads the coefficient table and
  // the ranges dialog through these pointers, so a test that reassigns table changes what the next
  // recalculation uses.
  CurvesWindow() {
    w.FormCreate();
    w.CoeffTable = &table;
    w.FrmIntervals = &intervals;
  }

  Chart& chart() { return *w.ChartCurves; }
  // Curves drawn straight onto the chart, for the fits.
  ChartSeries& AddCurve(const std::vector<double>& x, const std::vector<double>& y, QColor color = Qt::blue) {
    // Each added curve is titled by its position, "curve 1", "curve 2", …, with its points shown.
    ChartSeries& s =
        chart().AddSeries(SeriesKind::Line, "curve " + std::to_string(chart().SeriesCount() + 1));
    s.SetColor(color);
    s.SetPointerVisible(true);
    s.AddPoints(x, y);
    return s;
  }
  // A straight curve of n points, x = 1024 j, y = b - j: slope -1/1024, exact in floats.
  ChartSeries& StraightCurve(int n, double b = 10, QColor color = Qt::blue) {
    // With x a multiple of 1024 and y whole numbers, the fitted slope is -1/1024, so titles show
    // 1/A = 1024 and B = b, and err is near zero.
    std::vector<double> x, y;
    for (int j = 1; j <= n; ++j) {
      x.push_back(1024.0 * j);
      y.push_back(b - j);
    }
    return AddCurve(x, y, color);
  }
  // The tags of the chart's series in order (0 for curves).
  std::vector<int> Tags() {
    // Tags tell the series apart: 0 for curves, 3 for hot-group lines, 9 for whole-curve lines and
    // 12 for the standard two-group lines.
    std::vector<int> t;
    for (int i = 0; i < chart().SeriesCount(); ++i) t.push_back(chart().Series(i).Tag());
    return t;
  }
  // The ranges dialog answered by `answer`.
  void Ranges(std::function<void(TFrmIntervals&)> answer) {
    // Queues a handler for the next modal dialog, and N8Click then opens the ranges dialog; the
    // handler's return is the dialog's result, so the OK or Cancel click decides whether the
    // ranges are taken.
    prompts.modals.push_back([answer](QDialog& d) {
      auto& f = dynamic_cast<TFrmIntervals&>(d);
      f.show();  // as the modal run does: the spin edits take the ranges on showing
      answer(f);
      f.hide();
      return f.result();
    });
    w.N8Click();
  }
  // Fills cold from and to, then hot from and to, and presses OK.
  static void Enter(TFrmIntervals& f, int a, int b, int c, int d) {
    f.se1From->setValue(a);
    f.se1To->setValue(b);
    f.se2From->setValue(c);
    f.se2To->setValue(d);
    f.bbOK->click();
  }
  std::string Export() {
    // Answers the save dialog with Curves.txt in the temporary directory and filter 1, then reads
    // back what was written.
    prompts.files.push_back(ScriptedPrompts::FileAnswer{dir.File("Curves.txt"), 1});
    w.Origin1Click();
    return TempDir::Read(dir.File("Curves.txt"));
  }

  TempDir dir;
  // Declared before the window, so the working directory is the temporary one for everything the
  // window writes while the fixture lives.
  test::CurrentDirScope cwd{dir.Path()};
  ScriptedPrompts prompts;
  SaveDialogs dialogs;
  Workspace ws;
  TCoeffTable table = Table();
  TFrmCurves w{dialogs, ws};
  TFrmIntervals intervals{w};
};

// ---- the curves ---------------------------------------------------------------------------

TEST_F(CurvesWindow, StartsHiddenWithItsChartAndMenus) {
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(w.windowTitle(), "Температурные кривые");
  EXPECT_EQ(chart().Title(), "Температурные кривые");
  EXPECT_EQ(chart().BottomAxisTitle(), "F(K)");
  EXPECT_EQ(chart().LeftAxisTitle(), "Ln Z");
  EXPECT_FALSE(chart().View3D());
  EXPECT_FALSE(w.TraceEnabled);
  // Default groups: cold 1..9, hot 10..23.
  EXPECT_EQ(w.Ranges.ColdFrom, 1);
  EXPECT_EQ(w.Ranges.ColdTo, 9);
  EXPECT_EQ(w.Ranges.HotFrom, 10);
  EXPECT_EQ(w.Ranges.HotTo, 23);
  const std::vector<std::pair<QAction*, const char*>> items = {{w.Origin1, "Экспорт данных в Origin"},
                                                               {w.N6, "Сохранить как картинку"},
                                                               {w.N11, "Печать"},
                                                               {w.N4, "Закрыть"},
                                                               {w.N2, "Трассировка значений"},
                                                               {w.N7, "Обработать МНК видимое"},
                                                               {w.N1910231, "Стандартная обработка МНК"},
                                                               {w.N9, "Обработать горячую группу"},
                                                               {w.N10, "Очистить все МНК"},
                                                               {w.N8, "Настройки диапазонов"}};
  for (auto [action, caption] : items) EXPECT_EQ(action->text(), QString::fromUtf8(caption));
  EXPECT_EQ(w.N3->title(), "Файл");
  EXPECT_EQ(w.N1->title(), "Опции");
}

TEST_F(CurvesWindow, CurvesFollowTheWorkedExamples) {
  // Line 1 with I = 100, k = 2, S = 0.5: Ln Z = ln((2*100/0.5)/3); from line 3, divisor 7.
  struct Case {
    int rangeFirst;
    int line;
    double lnZ;
  };
  for (const Case c : {Case{1, 1, 4.89285}, Case{3, 3, 4.04555}}) {
    ws.RangeFirst = c.rangeFirst;
    CurvePeaks p;
    p.Title = "shot";
    // The color word reads as 0x00RRGGBB: 0x00FF8000 is red 255, green 128, blue 0.
    p.color = 0x00FF8000;
    p.points = {{300, 100, c.line}};
    ws.CurvePeaksList = {p};
    ASSERT_TRUE(w.RecalcTemperarureCurves());
    ASSERT_EQ(chart().SeriesCount(), 1);
    const ChartSeries& s = chart().Series(0);
    EXPECT_EQ(s.Kind(), SeriesKind::Line);
    EXPECT_TRUE(s.PointerVisible());
    EXPECT_EQ(s.Tag(), 0);
    EXPECT_EQ(s.Title(), "shot");
    EXPECT_EQ(s.Color(), QColor(255, 128, 0));
    ASSERT_EQ(s.Count(), 1);
    // x is the F(K) of the point's line, 100 × line.
    EXPECT_EQ(s.X(0), 100.0 * c.line);
    EXPECT_NEAR(s.Y(0), c.lnZ, 5e-6);
    // LinesOf returns the line that each plotted point came from.
    EXPECT_EQ(w.LinesOf(s), std::vector<int>{c.line});
  }
}

TEST_F(CurvesWindow, APeakTakesTheCoefficientsOfItsOwnLine) {
  // Line 2 has no peak in the second spectrum: its later peaks keep their own lines' F.
  ws.CurvePeaksList = {Spectrum("a", 0xFF0000, LinesFromTo(1, 4)), Spectrum("b", 0x00FF00, {1, 3, 4}),
                       Spectrum("c", 0x0000FF, {})};
  ASSERT_TRUE(w.RecalcTemperarureCurves());
  ASSERT_EQ(chart().SeriesCount(), 3);
  const ChartSeries& b = chart().Series(1);
  ASSERT_EQ(b.Count(), 3);
  EXPECT_EQ(std::vector<double>(b.Xs().begin(), b.Xs().end()), (std::vector<double>{100, 300, 400}));
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(b.Y(i), 12 - b.X(i) / 2000, 1e-12) << i;
  EXPECT_EQ(w.LinesOf(b), (std::vector<int>{1, 3, 4}));
  // A spectrum without peaks still has its curve in the legend, with no points.
  EXPECT_EQ(chart().Series(2).Title(), "c");
  EXPECT_EQ(chart().Series(2).Count(), 0);
  EXPECT_EQ(chart().Legend()->count(), 3);
}

TEST_F(CurvesWindow, ARunStartsAfreshAndNoPeaksLeaveAnEmptyChart) {
  ws.CurvePeaksList = {Spectrum("a", 0xFF0000, LinesFromTo(1, 24))};
  ASSERT_TRUE(w.RecalcTemperarureCurves());
  // The standard fit adds two lines and the whole fit one: 1 curve + 3 lines = 4 series.
  w.N1910231Click();
  w.N7Click();
  ASSERT_EQ(chart().SeriesCount(), 4);
  ASSERT_TRUE(w.RecalcTemperarureCurves());
  EXPECT_EQ(Tags(), std::vector<int>{0}) << "the fit lines are gone, the curve is made again";

  ws.CurvePeaksList.clear();
  // With no spectra the call returns false and the old curve is cleared, not kept.
  EXPECT_FALSE(w.RecalcTemperarureCurves());
  EXPECT_EQ(chart().SeriesCount(), 0);
}

TEST_F(CurvesWindow, AnArithmeticErrorNamesTheCoefficientsOrTheSpectrumAtFaultAndKeepsEarlierCurves) {
  struct Case {
    const char* name;
    TCoeffInfo row3;  // the coefficients of line 3
    double intensity;
    const char* error;
  };
  const Case cases[] = {
      {"zero S", {2, 0, 300}, 100, "Floating point division by zero (коэффициенты линии 3 в Coeffs.txt: k = 2, S = 0)"},
      {"zero k", {0, 0.5, 300}, 100, "Invalid floating point operation (коэффициенты линии 3 в Coeffs.txt: k = 0, S = 0.5)"},
      {"zero S and zero k", {0, 0, 300}, 100,
       "Invalid floating point operation (коэффициенты линии 3 в Coeffs.txt: k = 0, S = 0)"},
      {"negative k", {-2, 0.5, 300}, 100,
       "Invalid floating point operation (коэффициенты линии 3 в Coeffs.txt: k = -2, S = 0.5)"},
      {"zero intensity", {2, 0.5, 300}, 0, "Invalid floating point operation (спектр \"b\", линия 3)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    table = Table();
    CurvePeaks b = Spectrum("b", 0x00FF00, LinesFromTo(1, 5));
    b.points[2].y = c.intensity;
    table.Coeffs[2] = c.row3;
    // The first spectrum has no peak on line 3 and goes through.
    ws.CurvePeaksList = {Spectrum("a", 0xFF0000, {1, 2, 4, 5}), b, Spectrum("c", 0x0000FF, {1})};
    EXPECT_EQ(ErrorText([&] { w.RecalcTemperarureCurves(); }), c.error);
    ASSERT_EQ(chart().SeriesCount(), 1);
    EXPECT_EQ(chart().Series(0).Title(), "a");
  }
  // The zero table of a missing "Coeffs.txt" stops at the very first point.
  table = TCoeffTable{};
  ws.CurvePeaksList = {Spectrum("a", 0xFF0000, {1, 2})};
  EXPECT_EQ(ErrorText([&] { w.RecalcTemperarureCurves(); }),
            "Invalid floating point operation (коэффициенты линии 1 в Coeffs.txt: k = 0, S = 0)");
  EXPECT_EQ(chart().SeriesCount(), 0);
}

// ---- group fits ---------------------------------------------------------------------------

// The value after `key` in a fit line's title, up to the next space.
double TitleValue(const std::string& title, const std::string& key) {
  // Returns NaN when the key is missing, so any comparison fails; for "err= ", which ends the
  // title, find gives npos and the substring runs to the end.
  const size_t at = title.find(key);
  if (at == std::string::npos) return NAN;
  return ParseNumber(title.substr(at + key.size(), title.find(' ', at + key.size()) - at - key.size()));
}

TEST_F(CurvesWindow, TheThreeFitCommandsDrawTheirLinesWithTheirTitles) {
  StraightCurve(24, 10, Qt::red);
  StraightCurve(24, 20, Qt::darkGreen);
  struct Case {
    void (TFrmCurves::*command)();
    int tag;
    std::vector<std::string> prefixes;  // per curve, in the order drawn
    std::vector<std::pair<int, int>> points;
  };
  // Each case gives the command, the tag its lines carry, the title prefix of each line it draws
  // per curve, and the 1-based points each line covers.
  const Case cases[] = {
      {&TFrmCurves::N1910231Click, 12, {"I : y=-Ax+B; 1/A= ", "II : y=-Ax+B; 1/A= "}, {{1, 9}, {10, 23}}},
      {&TFrmCurves::N9Click, 3, {"II : y=-Ax+B; 1/A= "}, {{10, 23}}},
      {&TFrmCurves::N7Click, 9, {"y=-Ax+B; 1/A= "}, {{1, 24}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    // Clearing all fit lines first makes the count 2 curves + 2 × lines per curve, whatever the
    // previous case drew.
    w.N10Click();
    (w.*c.command)();
    const size_t perCurve = c.prefixes.size();
    ASSERT_EQ(chart().SeriesCount(), static_cast<int>(2 + 2 * perCurve));
    for (int curve = 0; curve < 2; ++curve) {
      const ChartSeries& src = chart().Series(curve);
      for (size_t k = 0; k < perCurve; ++k) {
        // Fit lines are appended curve by curve: for the standard fit, series 2 and 3 belong to
        // curve 0 and series 4 and 5 to curve 1.
        const ChartSeries& line =
            chart().Series(2 + curve * static_cast<int>(perCurve) + static_cast<int>(k));
        EXPECT_TRUE(line.IsFastLine());
        EXPECT_EQ(line.Tag(), c.tag);
        // A fit line takes its curve's color.
        EXPECT_EQ(line.Color(), src.Color());
        const std::string b = curve == 0 ? "10" : "20";
        // Both curves fall by 1 per 1024, so 1/A is 1024 and B is 10 or 20.
        const std::string head = c.prefixes[k] + "1024  B= " + b + " err= ";
        EXPECT_EQ(line.Title().substr(0, head.size()), head) << line.Title();
        EXPECT_LT(TitleValue(line.Title(), "err= "), 1e-6);
        // One point per fitted point, at its x, on the fitted line.
        const auto [first, last] = c.points[k];
        ASSERT_EQ(line.Count(), last - first + 1);
        for (int j = first; j <= last; ++j) {
          // Line point j - first lies at the curve's point j, which is index j - 1.
          EXPECT_EQ(line.X(j - first), src.X(j - 1));
          EXPECT_NEAR(line.Y(j - first), src.Y(j - 1), 1e-9);
        }
      }
    }
  }
}

TEST_F(CurvesWindow, ACommandReplacesOnlyItsOwnLines) {
  StraightCurve(24);
  StraightCurve(24, 5);
  w.N9Click();
  w.N7Click();
  w.N1910231Click();
  const std::vector<int> once = Tags();
  // Hot (3), whole (9), then standard (12): each command appends its lines after the others, two
  // per curve for hot and whole and four for standard.
  EXPECT_EQ(once, (std::vector<int>{0, 0, 3, 3, 9, 9, 12, 12, 12, 12}));
  // A rerun removes the command's own lines and appends new ones; the standard lines were already
  // last, so the tags look unchanged.
  w.N1910231Click();
  EXPECT_EQ(Tags(), once) << "run twice: the same lines, not twice as many";
  // The hot lines were in the middle; they go and come back at the end.
  w.N9Click();
  EXPECT_EQ(Tags(), (std::vector<int>{0, 0, 9, 9, 12, 12, 12, 12, 3, 3}));
  w.N10Click();
  EXPECT_EQ(Tags(), (std::vector<int>{0, 0})) << "every fit line goes, every curve stays";
}

TEST_F(CurvesWindow, GroupsBeyondACurveStopTheFitAtThatCurve) {
  // First curve of 24 points, second of 12: the hot group 10..23 does not fit the second.
  StraightCurve(24);
  // Curves of 24, 12 and 24 points.
  StraightCurve(12);
  StraightCurve(24);
  w.N1910231Click();
  // Curve 1's two lines are drawn, then the 12-point curve stops the command with one error
  // message, and curve 3 is never fitted.
  EXPECT_EQ(Tags(), (std::vector<int>{0, 0, 0, 12, 12}));
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text, "Исправьте диапазоны");
  EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Error);
  w.N9Click();
  // The hot fit stops at the same curve after adding curve 1's hot line.
  EXPECT_EQ(Tags(), (std::vector<int>{0, 0, 0, 12, 12, 3}));
  EXPECT_EQ(prompts.LastMessage(), "Исправьте диапазоны");

  // Curves of 20 points: nothing is drawn.
  chart().RemoveAllSeries();
  // A 20-point curve holds the cold group 1..9 but not the hot 10..23, and not even its cold line
  // is drawn.
  StraightCurve(20);
  w.N1910231Click();
  EXPECT_EQ(Tags(), std::vector<int>{0});
  // One more error message, three in all.
  EXPECT_EQ(prompts.messages.size(), 3u);
}

TEST_F(CurvesWindow, AFlatCurveIsADivisionByZeroWithEarlierLinesKept) {
  StraightCurve(24);
  AddCurve({0}, {3});  // one point at x = 0: the fitted slope is exactly 0
  StraightCurve(24);
  // The error leaves the handler with no message box; the first curve's line stays and the third
  // curve is never fitted.
  EXPECT_EQ(ErrorText([&] { w.N7Click(); }), "Floating point division by zero");
  EXPECT_EQ(Tags(), (std::vector<int>{0, 0, 0, 9}));
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(CurvesWindow, AWholeCurveFitOfACurveWithoutPointsSaysSo) {
  StraightCurve(24);
  AddCurve({}, {});
  // Whole-curve fits of two curves are series 2 and 3; the empty curve's line is titled "нет
  // точек" and has no points.
  w.N7Click();
  ASSERT_EQ(chart().SeriesCount(), 4);
  EXPECT_EQ(chart().Series(3).Title(), "y=-Ax+B; 1/A= нет точек");
  EXPECT_EQ(chart().Series(3).Count(), 0);
  // Hidden curves are fitted too.
  chart().Series(0).SetVisible(false);
  // Fitting again replaces the two whole-curve lines, and hiding a curve does not skip it.
  w.N7Click();
  EXPECT_EQ(Tags(), (std::vector<int>{0, 0, 9, 9}));
}

// ---- the ranges dialog --------------------------------------------------------------------

TEST_F(CurvesWindow, RangesInOrderRedrawTheStandardFitAtOnce) {
  StraightCurve(24);
  int shownColdTo = 0;
  // The dialog opens showing the current ranges.
  Ranges([&](TFrmIntervals& f) {
    shownColdTo = f.se1To->value();
    EXPECT_EQ(f.se1From->value(), 1);
    EXPECT_EQ(f.se2From->value(), 10);
    EXPECT_EQ(f.se2To->value(), 23);
    Enter(f, 1, 5, 6, 12);
  });
  EXPECT_EQ(shownColdTo, 9);
  EXPECT_EQ(w.Ranges.ColdTo, 5);
  EXPECT_EQ(w.Ranges.HotFrom, 6);
  EXPECT_EQ(w.Ranges.HotTo, 12);
  // Accepted ranges rerun the standard fit at once, with 5 points over 1..5 and 7 over 6..12.
  ASSERT_EQ(Tags(), (std::vector<int>{0, 12, 12}));
  EXPECT_EQ(chart().Series(1).Count(), 5);
  EXPECT_EQ(chart().Series(2).Count(), 7);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text, "Диапазоны изменены");
  EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Information);

  // The dialog shows the ranges as they are now.
  Ranges([&](TFrmIntervals& f) {
    EXPECT_EQ(f.se1To->value(), 5);
    f.bbCancel->click();
  });
}

TEST_F(CurvesWindow, RangesThatAreRefusedChangeNothing) {
  StraightCurve(24);
  struct Case {
    const char* name;
    std::function<void(TFrmIntervals&)> answer;
  };
  // Backwards groups, a hot group past the first curve's 24 points, and a cancel after an edit
  // each keep the old ranges, run no fit and warn.
  const Case cases[] = {
      {"cold group backwards", [](TFrmIntervals& f) { Enter(f, 5, 3, 10, 23); }},
      {"hot group backwards", [](TFrmIntervals& f) { Enter(f, 1, 9, 20, 11); }},
      {"beyond the first curve", [](TFrmIntervals& f) { Enter(f, 1, 9, 10, 25); }},
      {"cancelled",
       [](TFrmIntervals& f) {
         f.se1To->setValue(4);
         f.bbCancel->click();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    prompts.messages.clear();
    Ranges(c.answer);
    EXPECT_EQ(w.Ranges.ColdFrom, 1);
    EXPECT_EQ(w.Ranges.ColdTo, 9);
    EXPECT_EQ(w.Ranges.HotFrom, 10);
    EXPECT_EQ(w.Ranges.HotTo, 23);
    EXPECT_EQ(Tags(), std::vector<int>{0}) << "no fit was run";
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "Ввод отменен или данные не годятся");
    EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Warning);
  }
}

TEST_F(CurvesWindow, TheDialogChecksTheFirstCurveOnly) {
  StraightCurve(24);
  StraightCurve(12);
  // The dialog checks only the first, 24-point curve and takes 10..23; the standard fit that
  // follows fails at the 12-point curve, so the error comes before the confirmation.
  Ranges([](TFrmIntervals& f) { Enter(f, 1, 9, 10, 23); });
  EXPECT_EQ(Tags(), (std::vector<int>{0, 0, 12, 12}));
  ASSERT_EQ(prompts.messages.size(), 2u);
  EXPECT_EQ(prompts.messages[0].text, "Исправьте диапазоны");
  EXPECT_EQ(prompts.messages[1].text, "Диапазоны изменены");
}

TEST_F(CurvesWindow, WithoutCurvesRangesInOrderAreTakenWithoutAFit) {
  // With no curves only the order is checked, so 30 and 50, beyond any curve, are taken.
  Ranges([](TFrmIntervals& f) { Enter(f, 2, 30, 31, 50); });
  EXPECT_EQ(w.Ranges.ColdFrom, 2);
  EXPECT_EQ(w.Ranges.HotTo, 50);
  EXPECT_EQ(chart().SeriesCount(), 0);
  EXPECT_EQ(prompts.LastMessage(), "Диапазоны изменены");

  // A backwards cold group is still refused.
  Ranges([](TFrmIntervals& f) { Enter(f, 8, 7, 1, 2); });
  EXPECT_EQ(w.Ranges.ColdFrom, 2);
  EXPECT_EQ(prompts.LastMessage(), "Ввод отменен или данные не годятся");
}

TEST_F(CurvesWindow, TheRangeSpinEditsHoldOneToFifty) {
  for (QSpinBox* s : {intervals.se1From, intervals.se1To, intervals.se2From, intervals.se2To}) {
    EXPECT_EQ(s->minimum(), 1);
    EXPECT_EQ(s->maximum(), 50);
    // A value past 50 is clamped to 50.
    s->setValue(70);
    EXPECT_EQ(s->value(), 50);
  }
  EXPECT_EQ(intervals.windowTitle(), "Диапазоны стандартного МНК");
  EXPECT_TRUE(intervals.bbOK->isDefault());
  EXPECT_EQ(intervals.bbCancel->text().toStdString(), "Отмена");
}

// ---- right click, export ------------------------------------------------------------------

TEST_F(CurvesWindow, ARightClickDeletesTheSeriesUnderIt) {
  StraightCurve(24, 10, Qt::red);
  StraightCurve(24, 20, Qt::darkGreen);
  w.N1910231Click();
  // Other buttons do nothing.
  emit chart().ClickSeries(0, 3, Qt::LeftButton, {}, QPoint());
  // The arguments are series index, point index and button; a left click removes nothing.
  EXPECT_EQ(chart().SeriesCount(), 6);
  // A fit line: only that line.
  emit chart().ClickSeries(3, 1, Qt::RightButton, {}, QPoint());
  // Series 3 is curve 0's hot line, and only it goes.
  EXPECT_EQ(Tags(), (std::vector<int>{0, 0, 12, 12, 12}));
  // A curve: its fit lines stay.
  emit chart().ClickSeries(0, 1, Qt::RightButton, {}, QPoint());
  // Deleting curve 0 keeps its cold line; the green curve moves to index 0 and the legend shrinks
  // to 4.
  EXPECT_EQ(Tags(), (std::vector<int>{0, 12, 12, 12}));
  EXPECT_EQ(chart().Series(0).Color(), QColor(Qt::darkGreen));
  EXPECT_EQ(chart().Legend()->count(), 4);
}

TEST_F(CurvesWindow, CurvesFileHoldsCompleteCurvesColumnByColumn) {
  // Ln Z of 1.5, -0.25 and 0 on lines 1 and 2: x = 100 and 200.
  CurvePeaks a, b;
  a.Title = "a";
  b.Title = "b";
  a.points = {{300, IntensityFor(1.5, 1), 1}, {301, IntensityFor(-0.25, 2), 2}};
  b.points = {{300, IntensityFor(0, 1), 1}, {301, IntensityFor(10.12344, 2), 2}};
  ws.CurvePeaksList = {a, b};
  ASSERT_TRUE(w.RecalcTemperarureCurves());
  w.N1910231Click();  // too few points: no lines
  // Groups 1..2 and 1..2 fit both two-point curves: 2 curves + 4 lines = 6 series.
  Ranges([](TFrmIntervals& f) { Enter(f, 1, 2, 1, 2); });
  ASSERT_EQ(chart().SeriesCount(), 6);
  // Only the curves are written, not the fit lines: x with two decimals and each Ln Z
  // right-aligned in 10 characters with four decimals, so 10.12344 becomes 10.1234; columns are
  // numbered in curve order and lines end with CR LF.
  EXPECT_EQ(Export(),
            "F(K)\t       LnZ1\t       LnZ2\r\n"
            "100.00\t    1.5000\t    0.0000\r\n"
            "200.00\t   -0.2500\t   10.1234\r\n");
  EXPECT_EQ(dialogs.SaveDataDialog.title, "Сохранить пики как");
  EXPECT_EQ(prompts.fileDialogs.back().fileName, "Curves.txt");
}

TEST_F(CurvesWindow, CurvesFileAlignsIncompleteCurvesByLine) {
  // The second spectrum has no peak on line 2, the third none on line 1.
  CurvePeaks a, b, c;
  a.points = {{1, IntensityFor(1, 1), 1}, {2, IntensityFor(2, 2), 2}, {3, IntensityFor(3, 3), 3}};
  b.points = {{1, IntensityFor(-1, 1), 1}, {3, IntensityFor(-3, 3), 3}};
  c.points = {{2, IntensityFor(0.5, 2), 2}, {3, IntensityFor(0.75, 3), 3}};
  ws.CurvePeaksList = {a, b, c};
  ASSERT_TRUE(w.RecalcTemperarureCurves());
  // There is one row per line, by x; a curve with no point on that line leaves its cell empty, so
  // a row can end in a bare tab.
  EXPECT_EQ(Export(),
            "F(K)\t       LnZ1\t       LnZ2\t       LnZ3\r\n"
            "100.00\t    1.0000\t   -1.0000\t\r\n"
            "200.00\t    2.0000\t\t    0.5000\r\n"
            "300.00\t    3.0000\t   -3.0000\t    0.7500\r\n");
  // The first curve deleted: numbers follow the chart; line 2, which the new first curve
  // lacks, keeps its row for the curve that has it.
  emit chart().ClickSeries(0, 0, Qt::RightButton, {}, QPoint());
  EXPECT_EQ(Export(),
            "F(K)\t       LnZ1\t       LnZ2\r\n"
            "100.00\t   -1.0000\t\r\n"
            "200.00\t\t    0.5000\r\n"
            "300.00\t   -3.0000\t    0.7500\r\n");
}

TEST_F(CurvesWindow, CurvesFileNeedsSeriesAndAChosenFile) {
  // An empty chart returns before any dialog.
  w.Origin1Click();
  EXPECT_TRUE(prompts.fileDialogs.empty()) << "an empty chart: no dialog, no message";
  EXPECT_TRUE(prompts.messages.empty());

  StraightCurve(3);
  // nullopt cancels the save dialog.
  prompts.files.push_back(std::nullopt);
  w.Origin1Click();
  EXPECT_EQ(prompts.LastMessage(), "Сохранение не произведено!");
  EXPECT_EQ(prompts.messages.back().icon, MessageIcon::Information);
  EXPECT_FALSE(std::filesystem::exists(dir.File("Curves.txt")));
}

// ---- flagged lines and exclusions ----------------------------------------------------------

// 24 lines on Ln Z = 12 - F / 2000, lines 3 and 12 flagged and lifted well off the line.
CurvePeaks FlaggedSpectrum() {
  CurvePeaks p = Spectrum("flagged", 0x0000ff, LinesFromTo(1, 24));
  for (PeakPos& q : p.points)
    if (q.line == 3 || q.line == 12) {
      q.y *= 3;
      q.flags = q.line == 3 ? kLineWeak : (kLineEdge | kLineBroad);
    }
  return p;
}

TEST_F(CurvesWindow, FlaggedPointsAreHollowAndSayTheirFlags) {
  ws.CurvePeaksList = {FlaggedSpectrum()};
  ASSERT_TRUE(w.RecalcTemperarureCurves());
  const ChartSeries& s = chart().Series(0);
  ASSERT_TRUE(s.PointHollow);
  for (int i = 0; i < s.Count(); ++i)
    EXPECT_EQ(s.PointHollow(s, i), i == 2 || i == 11) << i;
  // Pixel mapping needs the chart laid out and painted, so the window is shown at a fixed size
  // first.
  w.resize(700, 500);
  w.show();
  chart().RepaintNow();
  const QPoint at(static_cast<int>(chart().XValueToPixel(s.X(11))), static_cast<int>(chart().YValueToPixel(s.Y(11))));
  // The tooltip names the spectrum, the line and its flags; an unflagged point has none.
  EXPECT_EQ(w.PointToolTip(at), "flagged, линия 12: edge broad");
  const QPoint clean(static_cast<int>(chart().XValueToPixel(s.X(5))), static_cast<int>(chart().YValueToPixel(s.Y(5))));
  EXPECT_EQ(w.PointToolTip(clean), "");
}

TEST_F(CurvesWindow, ExclusionsLeaveFlaggedLinesAndOutliersOutOfTheFits) {
  ws.CurvePeaksList = {FlaggedSpectrum()};
  ASSERT_TRUE(w.RecalcTemperarureCurves());
  w.N1910231Click();
  const std::vector<FitTableRow> plain = w.FitRows();
  ASSERT_EQ(plain.size(), 2u);
  // In the plain standard fit the lifted points move 1/A more than 100 away from 2000.
  EXPECT_GT(std::fabs(plain[0].Stats.InvA - 2000), 100) << "the lifted points pull the plain fit";
  EXPECT_FALSE(w.N15->isChecked());
  EXPECT_FALSE(w.N16->isChecked());
  // The table has 11 columns while no exclusion is on.
  EXPECT_EQ(w.FitTable->GridFits->columnCount(), 11);

  // "Исключать отмеченные линии" fits again what is drawn, without lines 3 and 12.
  w.N15Click();
  EXPECT_TRUE(w.N15->isChecked());
  const std::vector<FitTableRow> rows = w.FitRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NEAR(rows[0].Stats.InvA, 2000, 1);
  EXPECT_NEAR(rows[1].Stats.InvA, 2000, 1);
  EXPECT_EQ(rows[0].Stats.Points, 8);
  EXPECT_EQ(ExclusionsCell(rows[0]), "3 weak");
  EXPECT_EQ(ExclusionsCell(rows[1]), "12 edge broad");
  // The fit table has its column of lines left out; the lines' titles give the new 1/A.
  ASSERT_EQ(w.FitTable->GridFits->columnCount(), 12);
  EXPECT_EQ(w.FitTable->GridFits->horizontalHeaderItem(11)->text(), "Исключённые линии");
  EXPECT_EQ(w.FitTable->GridFits->item(1, 11)->text(), "12 edge broad");
  // The first fit line's title is the prefix followed by 2000.
  EXPECT_EQ(chart().Series(1).Title().substr(0, std::string(kColdFitPrefix).size() + 4),
            std::string(kColdFitPrefix) + "2000");
  const std::string csv = FitTableCsv(w.Provenance(), rows);
  EXPECT_NE(csv.find("\r\n# Исключения из групп: отмеченные линии\r\n"), std::string::npos) << csv;

  // The outliers alone find the same two points by their residuals.
  w.N15Click();
  w.N16Click();
  const std::vector<FitTableRow> rejected = w.FitRows();
  EXPECT_EQ(ExclusionsCell(rejected[0]), "3 3σ");
  EXPECT_EQ(ExclusionsCell(rejected[1]), "12 3σ");
  // Both off: the plain fits and table again.
  w.N16Click();
  // With both options off the plain 1/A comes back exactly, with 11 columns.
  EXPECT_EQ(w.FitRows()[0].Stats.InvA, plain[0].Stats.InvA);
  EXPECT_EQ(w.FitTable->GridFits->columnCount(), 11);
}

TEST_F(CurvesWindow, AGroupLeftWithTooFewPointsSaysSo) {
  CurvePeaks p = Spectrum("few", 0x0000ff, LinesFromTo(1, 24));
  for (PeakPos& q : p.points)
    if (q.line <= 6) q.flags = kLineWeak;  // 3 of the cold group's 9 points left
    else if (q.line >= 10 && q.line <= 23) q.flags = kLineBroad;  // none of the hot group's
  ws.CurvePeaksList = {p};
  ASSERT_TRUE(w.RecalcTemperarureCurves());
  w.N15Click();
  w.N1910231Click();
  // A short or empty group is not a range error, so no message appears.
  EXPECT_TRUE(prompts.messages.empty()) << prompts.LastMessage();
  const std::vector<FitTableRow> rows = w.FitRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(rows[0].TooFew);
  EXPECT_EQ(w.FitTable->GridFits->item(0, 6)->text(), "") << "no sigma for three points";
  EXPECT_EQ(w.FitTable->GridFits->item(0, 11)->text().toStdString().rfind("меньше 4 точек; 1 weak", 0), 0u);
  EXPECT_TRUE(rows[1].NoFit);
  // Series 2 is the hot line, titled "нет точек" and with no points.
  EXPECT_EQ(chart().Series(2).Title(), std::string(kHotFitPrefix) + "нет точек");
  EXPECT_EQ(chart().Series(2).Count(), 0);
}

TEST_F(CurvesWindow, TheProvenanceCarriesTheLineOptions) {
  // Default line options print no baseline line.
  EXPECT_EQ(FitTableCsv(w.Provenance(), {}).find("Базовая линия"), std::string::npos);
  ws.LineOptions.AutoBaseline = true;
  ws.LineOptions.BaselineWidthNm = 2;
  ws.LineOptions.RefinePeaks = true;
  const std::string csv = FitTableCsv(w.Provenance(), {});
  EXPECT_NE(csv.find("\r\n# Базовая линия: автоматическая (SNIP), ширина 2 нм\r\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\r\n# Пики: вершина логарифмической параболы по трём точкам\r\n"), std::string::npos);
  // The exclusions line appears as well, reading "нет" because neither exclusion option is on.
  EXPECT_NE(csv.find("\r\n# Исключения из групп: нет\r\n"), std::string::npos);
}

// ---- tracing ------------------------------------------------------------------------------

TEST_F(CurvesWindow, TraceTextsShowBothValues) {
  struct Case {
    double x, y;
    const char* text;
  };
  // X keeps six significant digits and Y four; very small and large values switch to an exponent
  // with a sign and two digits, as 1.2345E-05 and 1.235E04.
  const Case cases[] = {
      {1234.5678, 3.14159, "X= 1234.57  Y= 3.142"},
      {0.000012345, -2.5, "X= 1.2345E-05  Y= -2.5"},
      {1234567.8, 12345.6, "X= 1.23457E06  Y= 1.235E04"},
  };
  for (const auto& c : cases) EXPECT_EQ(TFrmCurves::TraceText(c.x, c.y), c.text);
}

TEST_F(CurvesWindow, TracingReadsOutEverySeriesUnderTheMouse) {
  w.resize(700, 500);
  w.show();
  StraightCurve(24);
  w.N7Click();  // the fit line lies on the curve
  std::vector<double> x = {1024, 24576}, y = {20, 20};
  AddCurve(x, y);  // far above the others
  chart().RepaintNow();
  // Point 12 of the curve, x = 12288 and y = -2, where the fit line also lies.
  const QPoint onCurve(static_cast<int>(chart().XValueToPixel(1024.0 * 12)),
                       static_cast<int>(chart().YValueToPixel(10 - 12)));
  // The same x, well above both series.
  const QPoint away(onCurve.x(), static_cast<int>(chart().YValueToPixel(15)));

  w.ChartCurvesMouseMove(onCurve);
  EXPECT_TRUE(w.TraceTexts().empty()) << "tracing is off at start";

  w.N2Click();
  EXPECT_TRUE(w.TraceEnabled);
  EXPECT_TRUE(w.N2->isChecked());
  w.ChartCurvesMouseMove(onCurve);
  // Both texts show the pointer's chart coordinates, not the series points.
  const std::string text =
      TFrmCurves::TraceText(chart().XPixelToValue(onCurve.x()), chart().YPixelToValue(onCurve.y()));
  EXPECT_EQ(w.TraceTexts(), (std::vector<std::string>{text, text}))
      << "the curve and its fit line meet there";
  w.ChartCurvesMouseMove(away);
  EXPECT_TRUE(w.TraceTexts().empty());

  w.ChartCurvesMouseMove(onCurve);
  // Leaving the chart clears the readout.
  w.ChartCurvesMouseLeave();
  EXPECT_TRUE(w.TraceTexts().empty());
  w.N2Click();
  EXPECT_FALSE(w.N2->isChecked());
  // With tracing off again, moves add nothing.
  w.ChartCurvesMouseMove(onCurve);
  EXPECT_TRUE(w.TraceTexts().empty());
}

// ---- pictures, printing, closing ----------------------------------------------------------

TEST_F(CurvesWindow, PicturesByFilterIndex) {
  StraightCurve(24);
  struct Case {
    int filterIndex;
    std::string magic;  // the first bytes of the file; empty: nothing written
  };
  const Case cases[] = {
      {1, "BM"},
      {2, std::string("\x01\x00\x00\x00", 4)},
      {3, std::string("\xD7\xCD\xC6\x9A", 4)},
      {4, "\x89PNG"},
      {7, ""},  // not a type of the dialog's filter
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filterIndex);
    prompts.messages.clear();
    // The .xyz extension plays no part: the filter index alone picks the format.
    const std::string path = dir.File("picture" + std::to_string(c.filterIndex) + ".xyz");
    prompts.files.push_back(ScriptedPrompts::FileAnswer{path, c.filterIndex});
    w.N6Click();
    // Every save proposes the same default name.
    EXPECT_EQ(prompts.fileDialogs.back().fileName, "ChartTemperatureCurves");
    if (c.magic.empty()) {
      EXPECT_EQ(prompts.LastMessage(), "Сохранение не произведено!");
      EXPECT_FALSE(std::filesystem::exists(path));
    } else {
      EXPECT_TRUE(prompts.messages.empty());
      EXPECT_EQ(TempDir::Read(path).substr(0, c.magic.size()), c.magic);
    }
  }
  // A cancelled dialog also reports that nothing was saved.
  prompts.files.push_back(std::nullopt);
  w.N6Click();
  EXPECT_EQ(prompts.LastMessage(), "Сохранение не произведено!");
}

TEST_F(CurvesWindow, PrintingWithoutAPrinterOffersAPdfPage) {
  // With a printer set up, the PDF page is not offered.
  if (HavePrinter()) GTEST_SKIP() << "a printer is set up";
  StraightCurve(24);
  prompts.files.push_back(ScriptedPrompts::FileAnswer{dir.File("page.pdf"), 1});
  w.N11Click();
  // The page is written where the file dialog answered.
  EXPECT_EQ(TempDir::Read(dir.File("page.pdf")).substr(0, 5), "%PDF-");
  EXPECT_EQ(prompts.fileDialogs.back().fileName, "ChartTemperatureCurves.pdf");
}

TEST_F(CurvesWindow, ClosingHidesAndKeepsTheCurves) {
  w.show();
  StraightCurve(24);
  w.N7Click();
  // Closing through the menu or the window hides it and keeps both series.
  w.N4Click();
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(chart().SeriesCount(), 2);
  w.show();
  w.close();
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(chart().SeriesCount(), 2);
  // Only ClearCurves removes them.
  w.ClearCurves();
  EXPECT_EQ(chart().SeriesCount(), 0);
}

}  // namespace
}  // namespace varnel
