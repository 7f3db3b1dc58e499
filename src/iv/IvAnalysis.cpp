/*
 * Implements the I-V analysis steps over views of a curve's arrays and returns freshly built
 * curves or plans, never touching the inputs. The fit and the derivative first copy a curve into
 * 32-bit float points through SinglePoints, reusing one caller-held buffer, while results keep the
 * exact double x. Non-finite results raise the arithmetic error through CheckFinite or
 * CheckAllFinite. Argument problems raise errors whose text names the curve, so a batch either
 * returns whole or throws.
 */
#include "iv/IvAnalysis.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "charttools/LineFit.h"
#include "iv/savgol.h"
#include "text/CheckedMath.h"
#include "text/Errors.h"
#include "text/NumberText.h"

namespace varnel {

namespace {

std::string Quoted(std::string_view title) {
  return "«" + std::string(title) + "»";
}

// The points of a curve as the numeric routines take them: values rounded to 32-bit floats.
// A value beyond the float range, or not finite, raises the arithmetic error (RoundToSingle).
// The conversion and the check are loops of their own over single-width values, so that both
// vectorise; an IEEE conversion turns a value beyond the float range into an infinity.
void SinglePoints(const IvCurveView& c, TPointArr& p) {
  const size_t n = c.x.size();
  p.resize(n);
  const double* __restrict xs = c.x.data();
  const double* __restrict ys = c.y.data();
  TPointF* __restrict out = p.data();
  for (size_t i = 0; i < n; ++i) {
    out[i].x = static_cast<float>(xs[i]);
    out[i].y = static_cast<float>(ys[i]);
  }
  int bad = 0;  // an integer as wide as a float, as a reduction over bool would not vectorise
  for (size_t i = 0; i < n; ++i)
    bad |= static_cast<int>(!(std::fabs(out[i].x) <= FLT_MAX)) |
           static_cast<int>(!(std::fabs(out[i].y) <= FLT_MAX));
  // The vectorised pass only detects a bad value; this slow pass repeats the conversion with
  // RoundToSingle, which raises the error.
  if (bad)
    for (size_t i = 0; i < n; ++i) p[i] = {RoundToSingle(c.x[i]), RoundToSingle(c.y[i])};
}

// Raises the arithmetic error when some value is not finite; a branch-free pass first.
void CheckAllFinite(const std::vector<double>& v) {
  constexpr double kMax = std::numeric_limits<double>::max();
  int bad = 0;
  // A NaN fails the <= comparison, so NaN as well as infinities sets `bad`.
  for (double e : v) bad |= static_cast<int>(!(std::fabs(e) <= kMax));
  if (bad)
    for (double e : v) CheckFinite(e);
}

// Scans the whole reference table for its largest y, which for the points shown is 9.32.
double TheoryMaxY() {
  double m = TheoryPoints[0].y;
  for (const IvXY& p : TheoryPoints) m = std::max(m, p.y);
  return m;
}

}  // namespace

std::string IvFitLineTitle(double a, double b, double err) {
  return "y=Ax+B; A= " + FormatGeneral(a, 4, 5) + "  B= " + FormatGeneral(b, 4, 5) +
         " err= " + FormatGeneral(err, 4, 5);
}

std::vector<IvCurve> LinearFitLines(std::span<const IvCurveView> curves) {
  std::vector<IvCurve> out;
  TPointArr points;
  for (size_t i = 0; i < curves.size(); ++i) {
    const IvCurveView& c = curves[i];
    if (c.x.empty()) continue;  // no points, no fit and no line
    TLineFit fit;
    SinglePoints(c, points);
    // The fit's coefficients are checked before any line is built, so a degenerate fit raises
    // instead of producing a series of NaNs.
    FitLineLSQ(points, fit);
    CheckFinite(fit.A);
    CheckFinite(fit.B);
    CheckFinite(fit.Err);
    IvCurve line;
    // `source` is the index in the input, not in the output: for curves [a, empty, c] the lines
    // carry sources 0 and 2.
    line.source = static_cast<int>(i);
    line.title = IvFitLineTitle(fit.A, fit.B, fit.Err);
    line.x.assign(c.x.begin(), c.x.end());
    line.y.resize(line.x.size());
    for (size_t k = 0; k < line.x.size(); ++k) line.y[k] = fit.A * line.x[k] + fit.B;
    // A*x + B can overflow even when A, B and x are finite, hence the check on the computed y.
    CheckAllFinite(line.y);
    out.push_back(std::move(line));
  }
  return out;
}

std::string DeriveWindowText(const DeriveWindow& w) {
  switch (w.kind) {
    case DeriveWindow::Kind::Samples:
      // The integer cast truncates, then the value is forced odd: 500 and 501 both read as 2*250+1
      // = 501.
      return FormatInteger(2 * (static_cast<long long>(w.value) / 2) + 1) + " отсч.";
    case DeriveWindow::Kind::Volts:
      return FormatGeneral(w.value, 6, 0) + " В";
    case DeriveWindow::Kind::Auto:
      break;
  }
  return "авто";
}

std::optional<DeriveWindow> ParseDeriveWindow(std::string_view text) {
  std::string t(TrimBlanks(text));
  if (t == "авто" || t == "Авто" || t == "auto" || t == "Auto") return DeriveWindow{};
  bool volts = false;
  // A suffix is stripped only when text remains before it, so a bare "V" is left to fail as a
  // number.
  for (std::string_view suffix : {"V", "v", "В", "в"})
    if (t.size() > suffix.size() && t.ends_with(suffix)) {
      t.resize(t.size() - suffix.size());
      volts = true;
      break;
    }
  t = std::string(TrimBlanks(t));
  // Either decimal mark is accepted whatever the process-wide format is.
  for (char& c : t)
    if (c == ',') c = '.';
  double v = 0;
  try {
    v = ParseNumber(t, '.');
  } catch (const EConvertError&) {
    return std::nullopt;
  }
  if (!std::isfinite(v)) return std::nullopt;
  if (volts) {
    if (!(v > 0)) return std::nullopt;
    return DeriveWindow{DeriveWindow::Kind::Volts, v};
  }
  // Samples must be a whole number from 5 to 1e8: "4" and "7.5" give nullopt.
  if (!(v >= 5) || v != std::floor(v) || v > 1e8) return std::nullopt;
  return DeriveWindow{DeriveWindow::Kind::Samples, v};
}

int DeriveWindowSamples(const DeriveWindow& w, std::span<const double> x) {
  const size_t n = x.size();
  if (n < 5) return 0;
  double samples = kIvDeriveWindow;
  if (w.kind == DeriveWindow::Kind::Samples) samples = w.value;
  if (w.kind == DeriveWindow::Kind::Volts) {
    const double spacing = std::fabs(x.back() - x.front()) / static_cast<double>(n - 1);
    // Mean spacing comes from the end points: 101 points over 0..10 V give 0.1 V, so 0.8 V means 8
    // samples and an odd window of 9. Equal end x falls back to the whole curve.
    samples = spacing > 0 ? w.value / spacing : static_cast<double>(n);
  }
  // The odd window the number acts as, no longer than the curve.
  const double largest = static_cast<double>(n % 2 == 1 ? n : n - 1);
  long long odd = 2 * static_cast<long long>(std::floor(std::min(samples, largest) / 2)) + 1;
  if (static_cast<double>(odd) > largest) odd -= 2;
  return static_cast<int>(std::max(odd, 5LL));
}

IvCurve SGFilterAndSecondDerive(const IvCurveView& series, int window_size, int degree, int order,
                                TPointArr& scratch) {
  IvCurve d;
  d.title = std::string(series.title);
  SinglePoints(series, scratch);
  // The derivative works on the float copy while x is copied exact; `source` stays -1 for the
  // caller to set.
  d.y = SavGolDerive(scratch, window_size, degree, order);
  d.x.assign(series.x.begin(), series.x.end());
  return d;
}

std::vector<IvCurve> DerivedCurves(std::span<const IvCurveView> curves, int order,
                                   const IvProgress& progress, const DeriveWindow& window) {
  // Every curve's length is checked before any derivative is computed, so a short curve anywhere
  // leaves nothing half done.
  constexpr size_t kFewest = 5;
  for (const IvCurveView& c : curves)
    if (c.x.size() < kFewest)
      throw EArgumentError("В кривой " + Quoted(c.title) + " точек: " + std::to_string(c.x.size()) +
                           ", а для производной нужно не меньше " + std::to_string(kFewest));
  std::vector<IvCurve> out;
  out.reserve(curves.size());
  // One buffer of float points serves every curve: fresh memory costs a page fault per page.
  TPointArr points;
  for (size_t i = 0; i < curves.size(); ++i) {
    // Called only before each curve, so the last report is (total-1, total).
    if (progress) progress(i, curves.size());
    const IvCurveView& c = curves[i];
    out.push_back(
        SGFilterAndSecondDerive(c, DeriveWindowSamples(window, c.x), kIvDeriveDegree, order, points));
    out.back().source = static_cast<int>(i);
  }
  return out;
}

std::vector<IvCurve> ReflectedCurves(std::span<const IvCurveView> curves) {
  std::vector<IvCurve> out;
  out.reserve(curves.size());
  for (size_t i = 0; i < curves.size(); ++i) {
    const IvCurveView& c = curves[i];
    IvCurve r;
    r.source = static_cast<int>(i);
    r.title = std::string(c.title);
    if (!c.x.empty()) {
      // The negative values at the end go; the first point always stays.
      size_t n = c.x.size() - 1;
      while (n > 0 && c.y[n] < 0) --n;
      const double xe = c.x[n];
      r.x.resize(n + 1);
      r.y.resize(n + 1);
      for (size_t k = 0; k <= n; ++k) {
        r.x[k] = xe - c.x[n - k];
        r.y[k] = c.y[n - k];
      }
      // Only x needs checking: the differences xe - x may overflow, while y is copied unchanged.
      CheckAllFinite(r.x);
    }
    out.push_back(std::move(r));
  }
  return out;
}

std::size_t TheoryPointsKept(double b) {
  size_t k = TheoryPoints.size();
  while (k > 2 && TheoryPoints[k - 2].x > b) --k;
  return k;
}

ReferenceComparison CompareWithReference(std::span<const IvCurveView> curves) {
  const double top = TheoryMaxY();
  ReferenceComparison plan;
  plan.factors.reserve(curves.size());
  // With no curves b stays at minus infinity, and only the two first reference points are drawn.
  double b = -std::numeric_limits<double>::infinity();
  for (const IvCurveView& c : curves) {
    if (c.y.empty())
      throw EArgumentError("В кривой " + Quoted(c.title) + " нет точек для сравнения с эталоном");
    const auto [lo, hi] = std::minmax_element(c.y.begin(), c.y.end());
    if (*hi == 0)
      throw EMathError("Наибольшее y кривой " + Quoted(c.title) + " равно 0: её нельзя привести к эталону");
    // For example, a largest y of 4.66 gives f = 9.32 / 4.66 = 2.
    const double f = top / *hi;
    // The extremes scale to the extremes, so checking them checks every product.
    if (!std::isfinite(f) || !std::isfinite(f * *lo) || !std::isfinite(f * *hi))
      throw EMathError("Кривую " + Quoted(c.title) +
                       " нельзя привести к эталону: значения выходят за пределы представимых чисел");
    plan.factors.push_back(f);
    b = std::max(b, *std::max_element(c.x.begin(), c.x.end()));
  }
  const size_t kept = TheoryPointsKept(b);
  plan.theory.title = kTheoryTitle;
  plan.theory.x.reserve(kept);
  plan.theory.y.reserve(kept);
  for (size_t k = 0; k < kept; ++k) {
    plan.theory.x.push_back(TheoryPoints[k].x);
    plan.theory.y.push_back(TheoryPoints[k].y);
  }
  return plan;
}

IndexRange TrimRange(std::span<const double> x, double c, double d) {
  // Both scans work inward from the ends only: x = [1..5] with c = 2, d = 4 keeps indices 1 to 3,
  // while an interior point outside [c, d] on a non-monotonic curve stays.
  IndexRange r{0, x.size()};
  while (r.first < r.last && x[r.first] < c) ++r.first;
  while (r.last > r.first && x[r.last - 1] > d) --r.last;
  return r;
}

std::optional<XYPoints> TrimCurve(std::span<const double> x, std::span<const double> y, double c, double d) {
  const IndexRange r = TrimRange(x, c, d);
  // nullopt signals that nothing is cut, so the caller can leave the series as it is.
  if (r.first == 0 && r.last == x.size()) return std::nullopt;
  return XYPoints{{x.begin() + r.first, x.begin() + r.last}, {y.begin() + r.first, y.begin() + r.last}};
}

std::optional<XYPoints> DropNegativeY(std::span<const double> x, std::span<const double> y) {
  const auto firstNegative = std::find_if(y.begin(), y.end(), [](double v) { return v < 0; });
  if (firstNegative == y.end()) return std::nullopt;
  const size_t head = static_cast<size_t>(firstNegative - y.begin());
  XYPoints p;
  // The head before the first negative y is copied in bulk, and the count beyond it sizes the
  // vectors exactly; a NaN y is not below 0 and stays.
  const size_t kept =
      head + static_cast<size_t>(std::count_if(firstNegative, y.end(), [](double v) { return !(v < 0); }));
  p.x.reserve(kept);
  p.y.reserve(kept);
  p.x.assign(x.begin(), x.begin() + head);
  p.y.assign(y.begin(), y.begin() + head);
  for (size_t i = head; i < y.size(); ++i)
    if (!(y[i] < 0)) {
      p.x.push_back(x[i]);
      p.y.push_back(y[i]);
    }
  return p;
}

}  // namespace varnel
