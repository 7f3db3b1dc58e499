// The analysis and trim steps of the I-V window over series arrays: fit lines, derivatives,
// reflection, the reference comparison, trimming and the log-axis deletion.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "iv/IvAnalysis.h"
#include "iv/savgol.h"
#include "support/ErrorText.h"
#include "text/Errors.h"
#include "text/NumberText.h"

namespace varnel {
namespace {

using test::ErrorText;

// A named curve whose arrays outlive the views handed to the analysis.
struct Curve {
  // The curve's name, which errors quote and which derived and reflected results copy.
  std::string title;
  std::vector<double> x, y;
  // The view refers to this Curve's title and arrays, so the Curve must outlive every use of the
  // view.
  IvCurveView View() const { return {title, x, y}; }
};

// Each view points into an element of curves. With a braced temporary, as in Views({c}), that
// temporary lasts only to the end of the full expression, so the views are used only inside that
// same call.
std::vector<IvCurveView> Views(const std::vector<Curve>& curves) {
  std::vector<IvCurveView> v;
  for (const Curve& c : curves) v.push_back(c.View());
  return v;
}

// Samples f at n points x0, x0 + step, and so on. For example, 1200 samples from -1.5 in steps of
// 0.0025 end at 1.4975.
Curve Sampled(const std::string& title, int n, double x0, double step, double (*f)(double)) {
  Curve c{title, {}, {}};
  for (int i = 0; i < n; ++i) {
    c.x.push_back(x0 + step * i);
    c.y.push_back(f(c.x.back()));
  }
  return c;
}

// ---- "Линейный МНК" -----------------------------------------------------------------------

TEST(IvFitLineTitle, ShowsTheFitValuesWithFourDigits) {
  struct Case {
    double a, b, err;
    char sep;
    const char* title;
  };
  // Each number prints with at most four significant digits, using the separator in force. So
  // 0.28333333 becomes 0.2833, 1234567 becomes 1.235E6 and 2.5e-6 stays 2.5E-6. Two spaces come
  // before B.
  const Case cases[] = {
      {2, 1, 0, '.', "y=Ax+B; A= 2  B= 1 err= 0"},
      {1.5, 0, 0.28333333, '.', "y=Ax+B; A= 1.5  B= 0 err= 0.2833"},
      {2.5e-6, 1234567, 0.1, '.', "y=Ax+B; A= 2.5E-6  B= 1.235E6 err= 0.1"},
      {-0.75, -12.5, 0.05, ',', "y=Ax+B; A= -0,75  B= -12,5 err= 0,05"},
  };
  for (const Case& c : cases) {
    DecimalSeparatorScope sep(c.sep);
    EXPECT_EQ(IvFitLineTitle(c.a, c.b, c.err), c.title);
  }
}

TEST(LinearFitLines, FitEveryCurveWithALinePointAtEachOfItsX) {
  DecimalSeparatorScope sep('.');
  const std::vector<Curve> curves = {
      {"probe1", {0, 1, 2}, {1, 3, 5}},
      {"probe2", {1, 2, 3}, {2, 2, 5}},
  };
  // The first curve is exactly y = 2x + 1, so its line matches and err is 0. For the second, mean
  // x is 2, mean y is 3, Sxy = 3 and Sxx = 2. That gives A = 1.5 and B = 3 − 1.5 × 2 = 0, and err
  // is the mean of |residual| / |y|.
  const std::vector<IvCurve> lines = LinearFitLines(Views(curves));
  ASSERT_EQ(lines.size(), 2u);

  EXPECT_EQ(lines[0].source, 0);
  EXPECT_EQ(lines[0].title.rfind("y=Ax+B; A= 2  B= 1 err= ", 0), 0u) << lines[0].title;
  EXPECT_EQ(lines[0].x, curves[0].x);
  for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(lines[0].y[k], curves[0].y[k], 1e-9) << k;

  // A = 1.5, B = 0, Err = (0.5/2 + 1/2 + 0.5/5) / 3.
  EXPECT_EQ(lines[1].source, 1);
  // Only the start of the title and its err part are matched, so the digits printed for B are left
  // unchecked.
  EXPECT_EQ(lines[1].title.rfind("y=Ax+B; A= 1.5  B= ", 0), 0u) << lines[1].title;
  EXPECT_NE(lines[1].title.find(" err= 0.2833"), std::string::npos) << lines[1].title;
  const std::vector<double> expected = {1.5, 3, 4.5};
  for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(lines[1].y[k], expected[k], 1e-9) << k;
}

TEST(LinearFitLines, AnEmptyCurveGetsNoLine) {
  DecimalSeparatorScope sep('.');
  const std::vector<Curve> curves = {
      {"first", {0, 1}, {0, 2}},
      {"empty", {}, {}},
      {"last", {0, 1}, {1, 1}},
  };
  const std::vector<IvCurve> lines = LinearFitLines(Views(curves));
  // The empty curve is skipped. source keeps each line's index in the input, so the last curve's
  // line says 2 although it is second in the output.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].source, 0);
  EXPECT_EQ(lines[1].source, 2);
  EXPECT_TRUE(LinearFitLines(Views({{"empty", {}, {}}})).empty());
}

TEST(LinearFitLines, LinesKeepTheCurvesExactXWhileTheFitSeesFloats) {
  // The fit works on 32-bit floats; the line is drawn at the curve's own x values.
  const Curve c{"c", {0.1, 0.2, 0.3}, {0.1, 0.2, 0.3}};
  const std::vector<IvCurve> lines = LinearFitLines(Views({c}));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].x, c.x);
  // Because the fit runs on floats, y agrees with 0.1, 0.2 and 0.3 only to 1e-7.
  for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(lines[0].y[k], c.y[k], 1e-7) << k;
}

TEST(LinearFitLines, AValueBeyondTheFloatRangeRaisesTheArithmeticError) {
  // 1e39 exceeds the float maximum of about 3.4e38, so converting it for the fit raises the
  // overflow error.
  const Curve c{"big", {0, 1}, {1, 1e39}};
  EXPECT_EQ(ErrorText([&] { LinearFitLines(Views({c})); }), "Floating point overflow");
}

// ---- derivatives --------------------------------------------------------------------------

TEST(DerivedCurves, AreTheSavitzkyGolayDerivativesOfEveryCurveWithItsTitleAndX) {
  const std::vector<Curve> curves = {
      Sampled("cubic", 1200, -1.5, 0.0025, [](double x) { return x * x * x - x; }),
      Sampled("exp", 700, -20, 0.05, [](double x) { return 1e-3 * std::exp(x / 5); }),
  };
  // For both orders, each result equals SavGolDerive over the float-converted points with window
  // argument 500 and polynomial order 3. The title, the source index and the exact double x are
  // kept.
  for (int order : {1, 2}) {
    SCOPED_TRACE(order);
    const std::vector<IvCurve> d = DerivedCurves(Views(curves), order);
    ASSERT_EQ(d.size(), curves.size());
    for (size_t i = 0; i < curves.size(); ++i) {
      TPointVector p;
      for (size_t k = 0; k < curves[i].x.size(); ++k)
        p.push_back({static_cast<float>(curves[i].x[k]), static_cast<float>(curves[i].y[k])});
      EXPECT_EQ(d[i].source, static_cast<int>(i));
      EXPECT_EQ(d[i].title, curves[i].title);
      EXPECT_EQ(d[i].x, curves[i].x);
      EXPECT_EQ(d[i].y, SavGolDerive(p, 500, 3, order));
    }
  }
  // The cubic's derivatives, away from the copied ends.
  const std::vector<IvCurve> d1 = DerivedCurves(Views({curves[0]}), 1);
  const std::vector<IvCurve> d2 = DerivedCurves(Views({curves[0]}), 2);
  // Every 101st sample from 250 to 856, well away from both ends of the 1200, is compared with 3x²
  // − 1 and 6x.
  for (size_t j = 250; j < 950; j += 101) {
    const double x = curves[0].x[j];
    EXPECT_NEAR(d1[0].y[j], 3 * x * x - 1, 1e-4) << j;
    EXPECT_NEAR(d2[0].y[j], 6 * x, 1e-3) << j;
  }
}

TEST(DerivedCurves, ACurveShorterThanTheWindowIsDifferentiatedWithTheWindowThatFitsIt) {
  // 300 samples of a cubic: the window shrinks to 299 samples, which a cubic fits exactly.
  const Curve c = Sampled("short", 300, -1.5, 0.01, [](double x) { return x * x * x - x; });
  const std::vector<IvCurve> d = DerivedCurves(Views({c}), 1);
  ASSERT_EQ(d.size(), 1u);
  TPointVector p;
  for (size_t k = 0; k < c.x.size(); ++k) p.push_back({static_cast<float>(c.x[k]), static_cast<float>(c.y[k])});
  // The shrunk count of 299 is what DerivedCurves hands to SavGolDerive.
  EXPECT_EQ(d[0].y, SavGolDerive(p, 299, 3, 1));
  EXPECT_NEAR(d[0].y[150], 3 * c.x[150] * c.x[150] - 1, 1e-3);
}

TEST(DerivedCurves, ACurveOfFewerThanFivePointsIsNamedBeforeAnythingIsComputed) {
  const std::vector<Curve> curves = {
      Sampled("long enough", 5, 0, 1, [](double x) { return x; }),
      Sampled("run7", 4, 0, 1, [](double x) { return x; }),
  };
  // Every curve is checked before any derivative is taken. The error names the four-point curve
  // although the curve before it is fine, and 5 points is the least accepted.
  EXPECT_EQ(ErrorText([&] { DerivedCurves(Views(curves), 2); }),
            "В кривой «run7» точек: 4, а для производной нужно не меньше 5");
  EXPECT_EQ(ErrorText([&] {
              DerivedCurves(Views({{"empty", {}, {}}}), 1);
            }),
            "В кривой «empty» точек: 0, а для производной нужно не меньше 5");
  EXPECT_EQ(DerivedCurves(Views({curves[0]}), 1).size(), 1u);
}

TEST(DeriveWindowSamples, TurnsVoltsIntoSamplesAndShrinksToTheCurve) {
  std::vector<double> x(1000);
  // With 10 mV between points, n points span (n − 1) × 0.01 V.
  for (size_t k = 0; k < x.size(); ++k) x[k] = 0.01 * static_cast<double>(k);  // 10 mV apart
  struct Case {
    DeriveWindow w;
    size_t n;
    int samples;
  };
  using K = DeriveWindow::Kind;
  // Even sample counts round up to odd: 40 gives 41. Volts become steps of the spacing, so 1 V /
  // 10 mV = 100 steps gives 101 samples. The count is capped at the largest odd length of the
  // curve (300 gives 299, 1000 gives 999) and raised to at least 5 (0.001 V gives 5). Fewer than 5
  // points give 0, and Auto gives the same 501 as kIvDefaultWindow.
  const Case cases[] = {
      {kIvDefaultWindow, 1000, 501}, {{K::Samples, 501}, 1000, 501}, {{K::Samples, 40}, 1000, 41},
      {kIvDefaultWindow, 300, 299},  {kIvDefaultWindow, 301, 301},   {{K::Volts, 1.0}, 1000, 101},
      {{K::Volts, 100}, 1000, 999},  {{K::Volts, 0.001}, 1000, 5},   {{K::Auto, 0}, 1000, 501},
      {kIvDefaultWindow, 5, 5},      {kIvDefaultWindow, 4, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DeriveWindowSamples(c.w, std::span<const double>(x).first(c.n)), c.samples)
        << DeriveWindowText(c.w) << " over " << c.n;
}

TEST(DeriveWindow, ReadsSamplesVoltsAndAutoAndRefusesTheRest) {
  using K = DeriveWindow::Kind;
  // A bare integer is a sample count. A number followed by V or В is volts, accepting '.' or ','
  // before the decimals and leading spaces. "авто" parses to the default window, which prints as
  // авто.
  EXPECT_EQ(ParseDeriveWindow("501"), (DeriveWindow{K::Samples, 501}));
  EXPECT_EQ(ParseDeriveWindow(" 0.8V"), (DeriveWindow{K::Volts, 0.8}));
  EXPECT_EQ(ParseDeriveWindow("0,8 В"), (DeriveWindow{K::Volts, 0.8}));
  EXPECT_EQ(ParseDeriveWindow("авто"), DeriveWindow{});
  // Refused inputs include empty text, counts under 5, fractional or negative counts, zero or NaN
  // volts, and trailing words.
  for (const char* bad : {"", "4", "12.5", "-3", "0V", "x", "5 отсчётов", "nanV"})
    EXPECT_FALSE(ParseDeriveWindow(bad)) << bad;
  // This separator scope only affects the printed text below; every parse above ran before it.
  DecimalSeparatorScope sep(',');
  EXPECT_EQ(DeriveWindowText({K::Samples, 500}), "501 отсч.");
  EXPECT_EQ(DeriveWindowText({K::Volts, 0.75}), "0,75 В");
  EXPECT_EQ(DeriveWindowText({}), "авто");
}

TEST(DerivedCurves, AWindowWithoutWidthRaisesTheArithmeticError) {
  Curve flat = Sampled("flat", 600, 0, 1, [](double x) { return x; });
  // 501 equal x values give the first window an x span of zero, which raises EMathError.
  for (size_t k = 0; k < 501; ++k) flat.x[k] = 3;  // the first window has no width
  EXPECT_THROW(DerivedCurves(Views({flat}), 1), EMathError);
}

// ---- "Развернуть" -------------------------------------------------------------------------

TEST(ReflectedCurves, DropTheNegativeEndAndReflectAboutTheLastPoint) {
  struct Case {
    const char* what;
    Curve in;
    std::vector<double> x, y;
  };
  // Only the trailing run of y below zero is dropped, keeping at least the first point. Then y is
  // reversed and each new x is the last kept x minus the old x, read backwards. For x {4, 2, 0}
  // that gives 0 − 0, 0 − 2 and 0 − 4.
  const Case cases[] = {
      {"negative end dropped", {"c", {0, 1, 2, 3, 4}, {1, 2, 3, -1, -2}}, {0, 1, 2}, {3, 2, 1}},
      {"all negative keeps the first point", {"c", {0, 1, 2}, {-1, -2, -3}}, {0}, {-1}},
      {"a single point", {"c", {5}, {-2}}, {0}, {-2}},
      {"a negative value inside stays", {"c", {0, 1, 2}, {1, -1, 2}}, {0, 1, 2}, {2, -1, 1}},
      {"a zero at the end stays", {"c", {0, 1}, {1, 0}}, {0, 1}, {0, 1}},
      {"x falling along the curve", {"c", {4, 2, 0}, {1, 2, 3}}, {0, -2, -4}, {3, 2, 1}},
      {"an empty curve stays empty", {"c", {}, {}}, {}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const std::vector<IvCurve> r = ReflectedCurves(Views({k.in}));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].x, k.x);
    EXPECT_EQ(r[0].y, k.y);
  }
}

TEST(ReflectedCurves, OneResultPerCurveInOrderWithItsTitle) {
  const std::vector<Curve> curves = {{"a", {0, 1}, {1, 2}}, {"b", {}, {}}, {"c", {2, 3}, {5, -1}}};
  const std::vector<IvCurve> r = ReflectedCurves(Views(curves));
  ASSERT_EQ(r.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(r[i].source, static_cast<int>(i));
    EXPECT_EQ(r[i].title, curves[i].title);
  }
  // "c" loses its trailing -1, leaving one point whose reflected x is 0. The empty curve still
  // gets its own result, so results match inputs one to one.
  EXPECT_EQ(r[2].x, std::vector<double>{0});
}

// ---- "Сравнить с эталоном" ----------------------------------------------------------------

TEST(TheoryPoints, HoldTheReferenceCurve) {
  // The table holds 33 points with strictly rising x. The largest y, 9.32, is at the fifth point,
  // x = 17.5.
  ASSERT_EQ(TheoryPoints.size(), 33u);
  struct Entry {
    size_t number;  // from 1
    double x, y;
  };
  const Entry entries[] = {{1, 9, 0},      {2, 10, 1.87},   {3, 12.5, 7.33}, {5, 17.5, 9.32}, {11, 35, 6.98},
                           {12, 40, 6.63}, {17, 90, 4.83},  {18, 100, 4.64}, {20, 140, 4},    {23, 250, 2.97},
                           {25, 350, 2.4}, {29, 600, 1.79}, {32, 900, 1.31}, {33, 1000, 1.21}};
  for (const Entry& e : entries) {
    EXPECT_EQ(TheoryPoints[e.number - 1].x, e.x) << e.number;
    EXPECT_EQ(TheoryPoints[e.number - 1].y, e.y) << e.number;
  }
  double top = 0;
  for (size_t i = 0; i < TheoryPoints.size(); ++i) {
    top = std::max(top, TheoryPoints[i].y);
    if (i > 0) {
      EXPECT_LT(TheoryPoints[i - 1].x, TheoryPoints[i].x) << i;
    }
  }
  EXPECT_EQ(top, 9.32);
}

TEST(TheoryPointsKept, EveryPointUpToTheCurvesEndAndTheFirstBeyondButNeverFewerThanTwo) {
  struct Case {
    double b;
    size_t kept;
    double lastX;
  };
  // TheoryPointsKept(b) counts every point with x ≤ b plus one more, capped at 33 and never below
  // 2. For b = 95 it keeps the 17 points up to 90 plus 100, for b = 100 it keeps up to 100 plus
  // 120, and for b = 8 no point qualifies yet two are kept.
  const Case cases[] = {
      {95, 18, 100}, {100, 19, 120}, {899, 32, 900}, {900, 33, 1000}, {1e6, 33, 1000},
      {10, 3, 12.5}, {9, 2, 10},     {8, 2, 10},     {-5, 2, 10},
  };
  for (const Case& c : cases) {
    const size_t kept = TheoryPointsKept(c.b);
    EXPECT_EQ(kept, c.kept) << c.b;
    // kept is at least 2 in every case, so kept − 1 is always a valid index.
    EXPECT_EQ(TheoryPoints[kept - 1].x, c.lastX) << c.b;
  }
}

TEST(CompareWithReference, ScalesEveryCurveToTheReferencesMaximum) {
  const std::vector<Curve> curves = {
      {"half", {10, 50, 95}, {1, 4.66, 2}},
      {"upside down", {0, 20}, {-2, -8}},
      {"already there", {0, 30}, {9.32, 1}},
  };
  // Each factor is 9.32 divided by the curve's largest y: 9.32 / 4.66 = 2, 9.32 / -2 = -4.66, and
  // 9.32 / 9.32 = 1.
  const ReferenceComparison plan = CompareWithReference(Views(curves));
  ASSERT_EQ(plan.factors.size(), 3u);
  EXPECT_EQ(plan.factors[0], 2);
  EXPECT_EQ(4.66 * plan.factors[0], 9.32);
  EXPECT_DOUBLE_EQ(plan.factors[1], -4.66);  // a negative maximum turns the curve over
  EXPECT_EQ(plan.factors[2], 1);

  // The curves reach x = 95: the reference keeps x up to 90 and the point at 100.
  EXPECT_EQ(plan.theory.title, "Theory");
  // The theory curve's source is -1, unlike the 0-based indices of the input curves.
  EXPECT_EQ(plan.theory.source, -1);
  ASSERT_EQ(plan.theory.x.size(), 18u);
  ASSERT_EQ(plan.theory.y.size(), 18u);
  EXPECT_EQ(plan.theory.x.back(), 100);
  EXPECT_EQ(plan.theory.y.back(), 4.64);
  EXPECT_EQ(plan.theory.x[4], 17.5);
  EXPECT_EQ(plan.theory.y[4], 9.32);
}

TEST(CompareWithReference, CurvesReaching900GetTheWholeReference) {
  const std::vector<Curve> curves = {{"short", {0, 50}, {1, 2}}, {"long", {0, 900}, {3, 1}}};
  const ReferenceComparison plan = CompareWithReference(Views(curves));
  // The largest x over all curves decides the cut, so "long" reaching 900 brings in the whole
  // table up to 1000.
  EXPECT_EQ(plan.theory.x.size(), 33u);
  EXPECT_EQ(plan.theory.x.back(), 1000);
}

TEST(CompareWithReference, ASecondRunLeavesScaledCurvesAloneAndReachesOnePointFurther) {
  const Curve scaled{"probe", {10, 95}, {9.32, 3}};
  const ReferenceComparison first = CompareWithReference(Views({scaled}));
  ASSERT_EQ(first.theory.x.size(), 18u);
  const Curve theory{first.theory.title, first.theory.x, first.theory.y};
  // In the second run the earlier theory is itself an input. Its largest y is 9.32, so its factor
  // is 1. Its last x of 100 moves the cut to 19 points ending at 120, so each rerun reaches one
  // point further.
  const ReferenceComparison second = CompareWithReference(Views({scaled, theory}));
  EXPECT_EQ(second.factors, (std::vector<double>{1, 1}));
  EXPECT_EQ(second.theory.x.size(), 19u);
  EXPECT_EQ(second.theory.x.back(), 120);
}

TEST(CompareWithReference, ACurveThatCannotBeScaledIsNamedAndNothingIsPlanned) {
  struct Case {
    const char* what;
    Curve bad;
    const char* text;
  };
  // The rejected cases are an empty curve, a largest y of exactly 0 even when other values are
  // negative, and a factor that overflows: 9.32 / 1e-310 is about 9.3e310, past the double range.
  const Case cases[] = {
      {"empty", {"run3", {}, {}}, "В кривой «run3» нет точек для сравнения с эталоном"},
      {"largest y 0",
       {"run4", {0, 1, 2}, {-1, 0, -3}},
       "Наибольшее y кривой «run4» равно 0: её нельзя привести к эталону"},
      {"all zero",
       {"flat", {0, 1}, {0, 0}},
       "Наибольшее y кривой «flat» равно 0: её нельзя привести к эталону"},
      {"overflowing factor",
       {"tiny", {0, 1}, {1e-310, -1}},
       "Кривую «tiny» нельзя привести к эталону: значения выходят за пределы представимых чисел"},
  };
  const Curve good{"good", {0, 95}, {1, 4.66}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // The bad curve comes after a good one: the check covers every curve before any result.
    EXPECT_EQ(ErrorText([&] { CompareWithReference(Views({good, k.bad})); }), k.text);
    EXPECT_EQ(ErrorText([&] { CompareWithReference(Views({k.bad, good})); }), k.text);
  }
}

// ---- "Обрезать" ---------------------------------------------------------------------------

TEST(TrimRange, KeepsThePointsBetweenTheBoundsAndNeverReadsPastTheEnds) {
  const std::vector<double> ramp = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  struct Case {
    const char* what;
    std::vector<double> x;
    double c, d;
    size_t first, last;
  };
  // The result is a half-open index range. first skips the leading run of x below c, last stops
  // before the trailing run of x above d, and last never falls below first. With c = 6 and d = 2,
  // first is 6 and the range collapses to 6..6. In {5, 1, 3, 9, 2} the leading 5 is above d but
  // stays, because only values below c are dropped at the front.
  const Case cases[] = {
      {"inside", ramp, 2.5, 6.5, 3, 7},
      {"points at exactly c and d stay", ramp, 2, 6, 2, 7},
      {"nothing outside", ramp, -1, 100, 0, 10},
      {"every point below c", ramp, 100, 200, 10, 10},
      {"every point above d", ramp, -20, -10, 0, 0},
      {"c above d", ramp, 6, 2, 6, 6},
      {"empty curve", {}, 0, 1, 0, 0},
      {"a single point inside", {5}, 5, 5, 0, 1},
      {"a single point outside", {5}, 6, 7, 1, 1},
      // Only the leading and trailing runs go: a point out of range inside the curve stays.
      {"unsorted x", {1, 5, 3, 9, 8}, 2, 6, 1, 3},
      {"unsorted x, ends inside", {5, 1, 3, 9, 2}, 2, 4, 0, 5},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // An exact-size copy, so a read past either end is a fault a sanitizer build reports.
    const std::vector<double> x = k.x;
    const IndexRange r = TrimRange(x, k.c, k.d);
    EXPECT_EQ(r.first, k.first);
    EXPECT_EQ(r.last, k.last);
  }
}

TEST(TrimCurve, GivesTheKeptPointsOrNothingWhenEveryPointStays) {
  const std::vector<double> x = {0, 1, 2, 3, 4};
  const std::vector<double> y = {10, 11, 12, 13, 14};

  // With c = 0.5 and d = 3, indices 1 to 3 are kept, with the matching y.
  const std::optional<XYPoints> inside = TrimCurve(x, y, 0.5, 3);
  ASSERT_TRUE(inside);
  EXPECT_EQ(inside->x, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(inside->y, (std::vector<double>{11, 12, 13}));

  // No point inside: the series is left empty, still a series.
  const std::optional<XYPoints> none = TrimCurve(x, y, 10, 20);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->x.empty());
  EXPECT_TRUE(none->y.empty());

  // When every point stays, as with bounds 0 and 4 or an empty curve, the result is nullopt, which
  // is distinct from an empty series.
  EXPECT_FALSE(TrimCurve(x, y, 0, 4));
  EXPECT_FALSE(TrimCurve({}, {}, 0, 1));
}

// ---- logarithmic y axis -------------------------------------------------------------------

TEST(DropNegativeY, DeletesThePointsBelowZeroAndKeepsZeros) {
  struct Case {
    const char* what;
    std::vector<double> x, y;
    bool changed;
    std::vector<double> keptX, keptY;
  };
  // The result is nullopt when no y is below zero. Otherwise it holds the points with y ≥ 0 in
  // order. -0.0 does not count as below zero, and an all-negative curve gives present but empty
  // series.
  const Case cases[] = {
      {"no negative value", {0, 1, 2}, {0, 1, 0}, false, {}, {}},
      {"negatives among the points", {0, 1, 2, 3, 4}, {1, -1, 0, -2, 3}, true, {0, 2, 4}, {1, 0, 3}},
      {"negative first point", {0, 1}, {-1, 1}, true, {1}, {1}},
      {"every point negative", {0, 1}, {-1, -1e-300}, true, {}, {}},
      {"negative zero is zero", {0, 1}, {-0.0, 2}, false, {}, {}},
      {"empty curve", {}, {}, false, {}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const std::optional<XYPoints> p = DropNegativeY(k.x, k.y);
    ASSERT_EQ(p.has_value(), k.changed);
    if (p) {
      EXPECT_EQ(p->x, k.keptX);
      EXPECT_EQ(p->y, k.keptY);
    }
  }
}

}  // namespace
}  // namespace varnel
