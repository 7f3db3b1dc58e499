#include "iv/ProbeAnalysis.h"

#include <specialfunctions.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <tuple>

#include "iv/ProbeGrid.h"
#include "iv/savgol.h"
#include "text/Errors.h"
#include "text/NumberText.h"

namespace varnel {

namespace {

using probe::BinSweep;
using probe::Grid;
using probe::kNotProbe;
using probe::kTooFew;

const char* const kNoZero =
    "Ток зонда не переходит через ноль снизу вверх: плавающий потенциал не определяется";
const char* const kNoRiseAtVf =
    "Ток у плавающего потенциала не растёт с напряжением: плавающий потенциал не определяется";
const char* const kNoIonBranch =
    "Нет ионной ветви: ниже плавающего потенциала слишком мало точек для прямой ионного тока";
const char* const kIonNotNegative =
    "Ионный ток у плавающего потенциала не отрицателен: ионная ветвь не найдена";
const char* const kNoExp = "Нет экспоненциального участка: ";
const char* const kNoSat =
    "Нет области электронного насыщения: выше потенциала плазмы слишком мало точек";
const char* const kNoKnee =
    "Нет излома электронного тока: прямые экспоненциального участка и насыщения не пересекаются";

constexpr std::size_t kMinFitCells = 5;
constexpr double kVfHalfTe = 0.3;         // half-width of the floating potential's line, in Te
constexpr double kVfMinShare = 0.02;      // ... holding at least this share of the samples
constexpr double kVfSlopePrecision = 0.25; // ... widened until its slope is known this well
constexpr double kVfMaxHalfTe = 1.5;       // ... but not beyond this
constexpr double kIonEndTe = 2.0;         // the ion line ends this far below Vf
constexpr double kRegionTopTe = 0.5;      // the exponential region ends this far below Vp
constexpr double kRegionIonFactor = 2.0;  // ... and starts where I_e is this many I_is
constexpr double kRegionNoiseFactor = 10.0;  // ... and this many times the noise of a cell
constexpr double kSpreadShiftTe = 0.5;    // the other region choices move one end this far
constexpr double kSatStartTe = 1.0;       // the saturation fit starts this far above Vp
constexpr double kDerivWindowTe = 0.2;    // automatic window of dI/dV
constexpr double kEedfWindowTe = 1.0;     // automatic window of the EEDF


// Weighted least-squares line over points (x, y, w), centred at the weighted mean of x.
ProbeLine FitLine(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& w) {
  ProbeLine l;
  const std::size_t n = x.size();
  l.Points = n;
  if (n < 2) throw EArgumentError("A line needs two points");
  double sw = 0, swx = 0, swy = 0;
  for (std::size_t k = 0; k < n; ++k) {
    sw += w[k];
    swx += w[k] * x[k];
    swy += w[k] * y[k];
  }
  l.X0 = swx / sw;
  const double ym = swy / sw;
  double sxx = 0, sxy = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const double dx = x[k] - l.X0;
    sxx += w[k] * dx * dx;
    sxy += w[k] * dx * (y[k] - ym);
  }
  if (!(sxx > 0)) throw EArgumentError("A line needs two different x");
  l.Slope = sxy / sxx;
  l.Y0 = ym;
  double rss = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const double r = y[k] - l.At(x[k]);
    rss += w[k] * r * r;
  }
  const double s2 = n > 2 ? rss / static_cast<double>(n - 2) : 0.0;
  l.VarSlope = s2 / sxx;
  l.VarY0 = s2 / sw;
  const auto [lo, hi] = std::minmax_element(x.begin(), x.end());
  l.From = *lo;
  l.To = *hi;
  return l;
}

// The residual variance per unit weight of a line fitted with n points (the noise of one
// sample when the weights are sample counts).
double UnitVariance(const ProbeLine& l, double sw) {
  return l.VarY0 * sw;
}

struct Points {
  std::vector<double> x, y, w;
  void Add(double a, double b, double c) {
    x.push_back(a);
    y.push_back(b);
    w.push_back(c);
  }
  std::size_t size() const { return x.size(); }
  double Weight() const {
    double s = 0;
    for (double e : w) s += e;
    return s;
  }
};

// ln(I - I_ion) over the cells with from <= V <= to whose electron current is positive.
Points LnElectron(const Grid& g, const ProbeLine& ion, double from, double to) {
  Points p;
  for (std::size_t k = 0; k < g.v.size(); ++k) {
    if (g.v[k] < from || g.v[k] > to) continue;
    const double ie = g.i[k] - IonCurrentAt(ion, g.v[k]);
    if (ie > 0) p.Add(g.v[k], std::log(ie), g.w[k]);
  }
  return p;
}

// The cells of [from, to]: how many, and the first (for telling regions apart).
std::pair<std::size_t, std::size_t> CellSpan(const Grid& g, double from, double to) {
  std::size_t count = 0, first = 0;
  for (std::size_t k = 0; k < g.v.size(); ++k)
    if (g.v[k] >= from && g.v[k] <= to) {
      if (count == 0) first = k;
      ++count;
    }
  return {count, first};
}

ProbeLine FitExponential(const Grid& g, const ProbeLine& ion, double from, double to) {
  const Points p = LnElectron(g, ion, from, to);
  if (p.size() < kMinFitCells)
    throw EProbeError(std::string(kNoExp) + "между " + FormatGeneral(from, 4, 0) + " и " +
                      FormatGeneral(to, 4, 0) + " В меньше " + FormatInteger(kMinFitCells) +
                      " точек с электронным током больше нуля");
  const ProbeLine l = FitLine(p.x, p.y, p.w);
  if (!(l.Slope > 0))
    throw EProbeError(std::string(kNoExp) + "электронный ток между " + FormatGeneral(from, 4, 0) + " и " +
                      FormatGeneral(to, 4, 0) + " В не растёт с напряжением");
  return l;
}

struct VfFit {
  double vf = 0, sigma = 0;
  ProbeLine line;
};

// The zero of a line fitted to the current around `centre`, half-width `half` volts, widened
// until it holds enough cells and samples and its slope is known to kVfSlopePrecision, but
// not beyond `maxHalf`.
VfFit FitFloating(const Grid& g, double centre, double half, double maxHalf) {
  const double needSamples = std::max(10.0, kVfMinShare * static_cast<double>(g.samples));
  const double span = g.vmax - g.vmin;
  VfFit f;
  for (;;) {
    Points p;
    for (std::size_t k = 0; k < g.v.size(); ++k)
      if (std::fabs(g.v[k] - centre) <= half) p.Add(g.v[k], g.i[k], g.w[k]);
    const bool enough = p.size() >= kMinFitCells && p.Weight() >= needSamples;
    if (enough) {
      f.line = FitLine(p.x, p.y, p.w);
      const ProbeLine& l = f.line;
      if ((l.Slope > 0 && std::sqrt(l.VarSlope) <= kVfSlopePrecision * l.Slope) || half * 1.25 > maxHalf) break;
    } else if (half > span) {
      throw EProbeError(kNoZero);
    }
    half *= 1.25;
  }
  const ProbeLine& l = f.line;
  if (!(l.Slope > 0)) throw EProbeError(kNoRiseAtVf);
  f.vf = l.X0 - l.Y0 / l.Slope;
  const double q = l.Y0 / l.Slope;
  f.sigma = std::sqrt(l.VarY0 + q * q * l.VarSlope) / l.Slope;
  return f;
}

// The last rise of the smoothed current through zero.
double FirstFloatingGuess(const Grid& g) {
  const int half = std::max(2, static_cast<int>(std::lround(0.01 * static_cast<double>(g.u.size()))));
  const std::vector<double> s = GridDerivative(g.u, g.cell, half, 0);
  for (std::size_t k = s.size() - 1; k > 0; --k)
    if (s[k - 1] <= 0 && s[k] > 0) {
      const double t = s[k - 1] == s[k] ? 0.0 : -s[k - 1] / (s[k] - s[k - 1]);
      return g.Centre(g.first + k - 1) + t * g.cell;
    }
  throw EProbeError(kNoZero);
}

// The ion line over V <= upTo, the electron current of `exp` (when given) taken off first.
std::optional<ProbeLine> FitIonUpTo(const Grid& g, const ProbeLine* exp, double upTo, double& noise) {
  Points p;
  for (std::size_t k = 0; k < g.v.size() && g.v[k] <= upTo; ++k)
    p.Add(g.v[k], g.i[k] - (exp ? std::exp(exp->At(g.v[k])) : 0.0), g.w[k]);
  if (p.size() < 3) return std::nullopt;
  ProbeLine l = FitLine(p.x, p.y, p.w);
  noise = std::sqrt(UnitVariance(l, p.Weight()));
  return l;
}

ProbeLine FitIon(const Grid& g, const ProbeLine* exp, double vf, double te, double& noise) {
  for (double below : {kIonEndTe, 1.0, 0.3})
    if (auto l = FitIonUpTo(g, exp, vf - below * te, noise)) return *l;
  throw EProbeError(kNoIonBranch);
}

// The first ion line: the lower half of the ion branch, which needs no temperature.
ProbeLine FirstIonLine(const Grid& g, double vf, double& noise) {
  for (double share : {0.5, 0.8, 0.95})
    if (auto l = FitIonUpTo(g, nullptr, g.vmin + share * (vf - g.vmin), noise)) return *l;
  throw EProbeError(kNoIonBranch);
}

// ln(I - I_ion) above the plasma potential.
ProbeLine FitSaturation(const Grid& g, const ProbeLine& ion, double vp, double te) {
  for (double above : {kSatStartTe, 0.3}) {
    const Points p = LnElectron(g, ion, vp + above * te, g.vmax);
    if (p.size() >= kMinFitCells) return FitLine(p.x, p.y, p.w);
  }
  throw EProbeError(kNoSat);
}

// dI/dV of the grid's curve with a window of half-width `half`. The last one is kept: once Te
// settles, the rounds of the region choice ask for the same window again.
class SlopeCache {
 public:
  explicit SlopeCache(const Grid& g) : g_(g) {}
  const std::vector<double>& Of(int half) {
    if (half != half_) {
      d_ = GridDerivative(g_.u, g_.cell, half, 1);
      half_ = half;
    }
    return d_;
  }

 private:
  const Grid& g_;
  int half_ = -1;
  std::vector<double> d_;
};

// The voltage of the largest dI/dV at or above `from`, refined by a parabola; false when the
// largest value lies at the end of the range searched (no knee within the sweep).
bool DerivativePeak(const Grid& g, SlopeCache& slopes, int half, double from, double& vp) {
  const std::vector<double>& d = slopes.Of(half);
  const std::size_t n = d.size();
  const std::size_t h = std::min(static_cast<std::size_t>(half), (n - 1) / 2);
  std::size_t lo = g.CellOf(from);
  lo = lo < g.first ? 0 : lo - g.first;
  lo = std::max(lo, h);
  const std::size_t hi = n - h;  // exclusive
  if (lo + 1 >= hi) return false;
  std::size_t best = lo;
  for (std::size_t k = lo; k < hi; ++k)
    if (d[k] > d[best]) best = k;
  double t = 0;
  if (best > 0 && best + 1 < n) {
    const double den = d[best - 1] - 2 * d[best] + d[best + 1];
    if (den < 0) t = std::clamp(0.5 * (d[best - 1] - d[best + 1]) / den, -0.5, 0.5);
  }
  vp = g.Centre(g.first + best) + t * g.cell;
  return best + 1 < hi;
}

// The width of a derivative window in cells: a number of samples of the sweep, a width in volts,
// or (automatic) a share of Te.
double WindowCells(const Grid& g, const DeriveWindow& w, double te, double autoTe) {
  switch (w.kind) {
    case DeriveWindow::Kind::Samples:
      return w.value * static_cast<double>(g.CellCount()) / static_cast<double>(g.samples);
    case DeriveWindow::Kind::Volts:
      return w.value / g.cell;
    case DeriveWindow::Kind::Auto:
      break;
  }
  return autoTe * te / g.cell;
}

// Half of a window of that many cells (an even number acts as the odd one above it, as the
// derivative commands' 500 acts as 501), at least 2.
int HalfCells(double cells) {
  return static_cast<int>(std::clamp(std::floor(cells / 2), 2.0, 1e9));
}

// The mean energy of a Maxwellian of temperature t over energies 0..e.
double TruncatedMeanEnergy(double t, double e) {
  const double x = e / t;
  return 1.5 * t * alglib::incompletegamma(2.5, x) / alglib::incompletegamma(1.5, x);
}

// The temperature whose truncated Maxwellian has mean energy `mean` over 0..e.
std::optional<double> TemperatureOfMeanEnergy(double mean, double e) {
  if (!(mean > 0) || !(mean < 0.6 * e)) return std::nullopt;
  double lo = mean / 1.5 * 0.5, hi = mean / 1.5;
  while (TruncatedMeanEnergy(hi, e) < mean) hi *= 2;
  for (int k = 0; k < 200 && hi - lo > 1e-12 * hi; ++k) {
    const double mid = 0.5 * (lo + hi);
    (TruncatedMeanEnergy(mid, e) < mean ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

double Trapezoid(const std::vector<double>& x, const std::vector<double>& y) {
  double s = 0;
  for (std::size_t k = 1; k < x.size(); ++k) s += 0.5 * (y[k] + y[k - 1]) * (x[k] - x[k - 1]);
  return s;
}

void Eedf(const Grid& g, const ProbeSettings& s, ProbeResult& r) {
  const double vp = r.VpCross;
  const int half = HalfCells(WindowCells(g, s.Window, r.Te, kEedfWindowTe));
  const double volts = (2 * half + 1) * g.cell;
  // The electron current from a window below Vf up to the cell of Vp.
  const std::size_t kEnd = g.CellOf(vp);
  const std::size_t kStart0 = g.CellOf(r.Vf - volts);
  const std::size_t kStart = std::max(kStart0, g.first);
  if (kEnd <= kStart + 4) return;
  std::vector<double> ie(kEnd - kStart + 1);
  for (std::size_t c = kStart; c <= kEnd; ++c)
    ie[c - kStart] = g.u[c - g.first] - IonCurrentAt(r.IonLine, g.Centre(c));
  const std::vector<double> d2 = GridDerivative(ie, g.cell, half, 2);
  const int used = std::min(half, static_cast<int>((ie.size() - 1) / 2));
  r.WindowEedf = 2 * used + 1;
  r.WindowEedfVolts = r.WindowEedf * g.cell;
  // The energy axis starts where the second derivative, coming down from the knee, turns
  // positive. A real knee is rounded: between that point and the intersection the current
  // already bends over into saturation, d2I/dV2 < 0 there is no part of the distribution, and
  // counted in it would shift the mean energy up by several Te. For a sharp knee the second
  // derivative stays positive up to the intersection, which is then the origin.
  std::size_t top = kEnd;
  double origin = vp;
  if (!(d2[kEnd - kStart] > 0)) {
    std::size_t c = kEnd;
    while (c > kStart && !(d2[c - kStart] > 0)) --c;
    if (d2[c - kStart] > 0) {
      const double a = d2[c - kStart], b = d2[c + 1 - kStart];
      top = c;
      origin = g.Centre(c) + g.cell * a / (a - b);
    }
  }
  r.EedfOrigin = origin;
  const double e = kElementaryCharge;
  const double coef = s.AreaM2 > 0 ? 2.0 / (e * e * s.AreaM2) : 0.0;
  for (std::size_t c = top + 1; c-- > kStart;) {
    const double eps = origin - g.Centre(c);
    if (eps < 0) continue;
    if (g.Centre(c) < r.Vf) break;
    const double root = std::sqrt(2 * kElectronMass * e * eps);
    r.EedfEnergy.push_back(eps);
    r.EedfNorm.push_back(root * d2[c - kStart]);  // normalised below
    if (coef > 0) r.EedfAbs.push_back(coef * root * d2[c - kStart]);
  }
  if (r.EedfEnergy.size() < 3) {
    r.EedfEnergy.clear();
    r.EedfNorm.clear();
    r.EedfAbs.clear();
    return;
  }
  const double total = Trapezoid(r.EedfEnergy, r.EedfNorm);
  if (!(total > 0)) {
    r.Notes.push_back("ФРЭЭ не положительна: температура по средней энергии не определяется");
    return;
  }
  std::vector<double> weighted(r.EedfEnergy.size());
  for (std::size_t k = 0; k < weighted.size(); ++k) {
    r.EedfNorm[k] /= total;
    weighted[k] = r.EedfEnergy[k] * r.EedfNorm[k];
  }
  r.EedfMeanEnergy = Trapezoid(r.EedfEnergy, weighted);
  const double range = r.EedfEnergy.back();
  r.TeEedf = TemperatureOfMeanEnergy(r.EedfMeanEnergy, range);
  if (!r.TeEedf)
    r.Notes.push_back("Средняя энергия ФРЭЭ не соответствует никакому максвелловскому распределению");
  if (coef > 0 && r.TeEedf) {
    const double ne = Trapezoid(r.EedfEnergy, r.EedfAbs);
    r.NeEedf = ne / alglib::incompletegamma(1.5, range / *r.TeEedf);
  }
}

// Everything that depends on Te, for one round of the region choice.
struct Round {
  ProbeLine exp, ion, sat;
  VfFit vf;
  double te = 0, vp = 0, noise = 0;
};

void CheckSettings(const ProbeSettings& s) {
  if (!std::isfinite(s.AreaM2) || s.AreaM2 < 0) throw EProbeError("Площадь зонда должна быть числом не меньше нуля");
  if (!std::isfinite(s.IonMassU) || !(s.IonMassU > 0))
    throw EProbeError("Масса иона должна быть числом больше нуля");
  if (s.Window.kind == DeriveWindow::Kind::Samples && !(s.Window.value >= 5))
    throw EProbeError("Окно производной должно быть не меньше 5 точек");
  if (s.Window.kind == DeriveWindow::Kind::Volts && !(s.Window.value > 0 && std::isfinite(s.Window.value)))
    throw EProbeError("Окно производной в вольтах должно быть больше нуля");
  if (s.RegionFrom.has_value() != s.RegionTo.has_value() ||
      (s.RegionFrom && !(std::isfinite(*s.RegionFrom) && std::isfinite(*s.RegionTo) && *s.RegionFrom != *s.RegionTo)))
    throw EProbeError("Экспоненциальный участок задан неверно: нужны две разные границы");
}

}  // namespace

double ProbeLine::SigmaAt(double x) const {
  const double dx = x - X0;
  return std::sqrt(VarY0 + dx * dx * VarSlope);
}

std::vector<double> GridDerivative(std::span<const double> y, double h, int half, int ld) {
  const std::size_t n = y.size();
  if (n < 5) throw EProbeError(kTooFew + FormatInteger(static_cast<long long>(n)) + " (нужно не меньше 5)");
  half = std::clamp(half, 2, static_cast<int>((n - 1) / 2));
  const std::size_t w = 2 * static_cast<std::size_t>(half) + 1;
  const std::size_t hh = static_cast<std::size_t>(half);
  // The coefficients of t^j of the cubic over a window, j = 0..3.
  std::vector<double> c[4];
  for (int j = 0; j < 4; ++j) c[j] = SavGolCoeffs(half, half, 3, j);
  double fact = 1;
  for (int k = 2; k <= ld; ++k) fact *= k;
  const double scale = fact / std::pow(h, ld);
  std::vector<double> out(n);
  const std::vector<double>& cl = c[ld];
  for (std::size_t j = hh; j + hh < n; ++j) {
    const double* p = y.data() + (j - hh);
    double s = 0;
    for (std::size_t k = 0; k < w; ++k) s += cl[k] * p[k];
    out[j] = s * scale;
  }
  // The ends: the cubic of the first and of the last whole window, at each point's place.
  auto edge = [&](std::size_t start, std::size_t from, std::size_t to) {
    double a[4];
    for (int j = 0; j < 4; ++j) {
      double s = 0;
      for (std::size_t k = 0; k < w; ++k) s += c[j][k] * y[start + k];
      a[j] = s;
    }
    for (std::size_t p = from; p < to; ++p) {
      const double t = static_cast<double>(p) - static_cast<double>(start + hh);
      double d = 0;
      for (int j = ld; j < 4; ++j) {
        double f = 1;
        for (int q = j; q > j - ld; --q) f *= q;
        d += a[j] * f * std::pow(t, j - ld);
      }
      out[p] = d / std::pow(h, ld);
    }
  };
  edge(0, 0, hh);
  edge(n - w, n - hh, n);
  return out;
}

ProbeResult AnalyseProbe(std::span<const double> vIn, std::span<const double> iIn, const ProbeSettings& s) {
  CheckSettings(s);
  Grid g = BinSweep(vIn, iIn);
  ProbeResult r;
  r.Samples = g.samples;
  r.Cells = g.v.size();
  r.CellVolts = g.cell;

  // Electron current is taken as positive; a recording of the other sign is turned over.
  const std::size_t tenth = std::max<std::size_t>(1, g.v.size() / 10);
  double low = 0, high = 0;
  for (std::size_t k = 0; k < tenth; ++k) {
    low += g.i[k];
    high += g.i[g.v.size() - 1 - k];
  }
  if (high < low) {
    for (double& x : g.i) x = -x;
    for (double& x : g.u) x = -x;
    r.Notes.push_back("Электронный ток в записи отрицателен: ток взят с обратным знаком");
  }

  // First guesses: Vf from the smoothed current, the ion line over the lower half of the ion
  // branch, Vp from the dI/dV maximum with a window of 2% of the sweep.
  Round cur;
  SlopeCache slopes(g);
  const double span = g.vmax - g.vmin;
  cur.vf = FitFloating(g, FirstFloatingGuess(g), 0.02 * span, 0.1 * span);
  cur.ion = FirstIonLine(g, cur.vf.vf, cur.noise);
  double vp0 = 0;
  const int half0 = std::max(2, static_cast<int>(std::lround(0.01 * static_cast<double>(g.u.size()))));
  DerivativePeak(g, slopes, half0, cur.vf.vf, vp0);
  if (!(vp0 > cur.vf.vf))
    throw EProbeError(std::string(kNoExp) + "максимум dI/dV не лежит выше плавающего потенциала");
  cur.vp = vp0;

  double lo, hi;
  r.RegionGiven = s.RegionFrom.has_value();
  if (r.RegionGiven) {
    lo = std::min(*s.RegionFrom, *s.RegionTo);
    hi = std::max(*s.RegionFrom, *s.RegionTo);
  } else {
    lo = cur.vf.vf + 0.25 * (vp0 - cur.vf.vf);
    hi = vp0 - 0.15 * (vp0 - cur.vf.vf);
  }

  bool settled = false;
  double lastTe = 0;
  std::vector<std::pair<std::size_t, std::size_t>> seen{CellSpan(g, lo, hi)};
  for (int round = 1; round <= kProbeMaxIterations; ++round) {
    r.Iterations = round;
    cur.exp = FitExponential(g, cur.ion, lo, hi);
    cur.te = 1.0 / cur.exp.Slope;
    cur.ion = FitIon(g, &cur.exp, cur.vf.vf, cur.te, cur.noise);
    for (int k = 0; k < 2; ++k) cur.vf = FitFloating(g, cur.vf.vf, kVfHalfTe * cur.te, kVfMaxHalfTe * cur.te);
    cur.sat = FitSaturation(g, cur.ion, cur.vp, cur.te);
    const double db = cur.exp.Slope - cur.sat.Slope;
    if (!(db > 0)) throw EProbeError(kNoKnee);
    cur.vp = (cur.sat.Intercept() - cur.exp.Intercept()) / db;
    if (!(cur.vp > cur.vf.vf) || cur.vp > g.vmax) throw EProbeError(kNoKnee);

    if (r.RegionGiven) {
      settled = std::fabs(cur.te - lastTe) <= 1e-9 * cur.te;
      lastTe = cur.te;
      if (settled) break;
      continue;
    }
    const double iis = -cur.ion.At(cur.vf.vf);
    if (!(iis > 0)) throw EProbeError(kIonNotNegative);
    const double noiseCell = cur.noise / std::sqrt(g.MeanCount());
    const double threshold = std::max(kRegionIonFactor * iis, kRegionNoiseFactor * noiseCell);
    const double lnIes = cur.exp.At(cur.vp);
    const double newLo = cur.vp - cur.te * (lnIes - std::log(threshold));
    // The knee of a real probe is rounded: the region ends below the lower of the two
    // plasma potentials (the dI/dV peak with the automatic window whatever window is given,
    // so that the region does not depend on it).
    double vpd = cur.vp;
    DerivativePeak(g, slopes, HalfCells(WindowCells(g, DeriveWindow{}, cur.te, kDerivWindowTe)), cur.vf.vf,
                   vpd);
    const double newHi = std::min(cur.vp, vpd) - kRegionTopTe * cur.te;
    const auto span = CellSpan(g, newLo, newHi);
    if (!(newHi > newLo) || span.first < kMinFitCells)
      throw EProbeError(std::string(kNoExp) +
                        "электронный ток поднимается над шумом и ионным током меньше чем на " +
                        FormatGeneral(kRegionTopTe, 2, 0) + " Te ниже излома");
    // Settled when the region keeps its cells, or comes back to cells it had before (noise
    // can make it step to and fro by a cell).
    settled = std::find(seen.begin(), seen.end(), span) != seen.end();
    seen.push_back(span);
    lo = newLo;
    hi = newHi;
    if (settled) {
      // One more fit over the settled region keeps every value consistent with it.
      cur.exp = FitExponential(g, cur.ion, lo, hi);
      cur.te = 1.0 / cur.exp.Slope;
      break;
    }
  }
  if (!settled)
    r.Notes.push_back("Экспоненциальный участок не установился за " + FormatInteger(kProbeMaxIterations) +
                      " шагов: взят последний");

  // Results of the last round.
  r.ExpLine = cur.exp;
  r.IonLine = cur.ion;
  r.SatLine = cur.sat;
  r.NoiseA = cur.noise;
  r.Vf = cur.vf.vf;
  r.SigmaVf = cur.vf.sigma;
  r.VfLine = cur.vf.line;
  r.Te = cur.te;
  r.SigmaTe = std::sqrt(cur.exp.VarSlope) / (cur.exp.Slope * cur.exp.Slope);
  r.Iis = -cur.ion.At(r.Vf);
  if (!(r.Iis > 0)) throw EProbeError(kIonNotNegative);
  r.SigmaIis = cur.ion.SigmaAt(r.Vf);

  // Vp where the two lines meet, I_es there.
  const double db = cur.exp.Slope - cur.sat.Slope;
  if (!(db > 0)) throw EProbeError(kNoKnee);
  r.VpCross = (cur.sat.Intercept() - cur.exp.Intercept()) / db;
  const double s1 = cur.exp.SigmaAt(r.VpCross), s2 = cur.sat.SigmaAt(r.VpCross);
  r.SigmaVpCross = std::sqrt(s1 * s1 + s2 * s2) / db;
  const double lnIes = cur.sat.At(r.VpCross);
  r.Ies = std::exp(lnIes);
  const double b1 = cur.exp.Slope, b2 = cur.sat.Slope;
  r.SigmaIes = r.Ies * std::sqrt(b1 * b1 * s2 * s2 + b2 * b2 * s1 * s1) / db;

  // The other region choices.
  double teMin = r.Te, teMax = r.Te;
  const double shift = kSpreadShiftTe * r.Te;
  const std::pair<double, double> variants[] = {
      {lo - shift, hi}, {lo + shift, hi}, {lo, hi - shift}, {lo, hi + shift}};
  for (const auto& [a, b] : variants) {
    if (!(b > a)) continue;
    const Points p = LnElectron(g, cur.ion, a, b);
    if (p.size() < kMinFitCells) continue;
    const ProbeLine l = FitLine(p.x, p.y, p.w);
    if (!(l.Slope > 0)) continue;
    teMin = std::min(teMin, 1.0 / l.Slope);
    teMax = std::max(teMax, 1.0 / l.Slope);
  }
  r.TeSpread = 0.5 * (teMax - teMin);

  // dI/dV maximum.
  const int half = HalfCells(WindowCells(g, s.Window, r.Te, kDerivWindowTe));
  r.WindowDeriv = 2 * std::min(half, static_cast<int>((g.u.size() - 1) / 2)) + 1;
  r.WindowDerivVolts = r.WindowDeriv * g.cell;
  r.VpDeriv = r.VpCross;
  if (!DerivativePeak(g, slopes, half, r.Vf, r.VpDeriv))
    r.Notes.push_back("Максимум dI/dV лежит на краю кривой: потенциал плазмы по нему ненадёжен");

  // Densities with the probe area.
  if (s.AreaM2 > 0) {
    const double e = kElementaryCharge;
    const double sigmaTe = std::hypot(r.SigmaTe, r.TeSpread);
    const double relTe = 0.5 * sigmaTe / r.Te;
    const double ve = std::sqrt(e * r.Te / (2 * std::numbers::pi * kElectronMass));
    r.Ne = r.Ies / (e * s.AreaM2 * ve);
    r.SigmaNe = *r.Ne * std::hypot(r.SigmaIes / r.Ies, relTe);
    const double cs = std::sqrt(e * r.Te / (s.IonMassU * kAtomicMassUnit));
    r.Ni = r.Iis / (std::exp(-0.5) * e * s.AreaM2 * cs);
    r.SigmaNi = *r.Ni * std::hypot(r.SigmaIis / r.Iis, relTe);
  }

  Eedf(g, s, r);
  // A sweep far from any probe characteristic can drive a fit to numbers without meaning.
  for (double v : {r.Vf, r.SigmaVf, r.Te, r.SigmaTe, r.TeSpread, r.Iis, r.SigmaIis, r.Ies, r.SigmaIes, r.VpCross,
                   r.SigmaVpCross, r.VpDeriv, r.Ne.value_or(0), r.SigmaNe.value_or(0), r.Ni.value_or(0),
                   r.SigmaNi.value_or(0)})
    if (!std::isfinite(v)) throw EProbeError(kNotProbe);
  if (!(r.Te > 0)) throw EProbeError(kNotProbe);
  return r;
}

namespace {

// The ion line of a sweep the analysis cannot take: the lower half of its ion branch.
ProbeLine RoughIonLine(std::span<const double> v, std::span<const double> i) {
  const Grid g = BinSweep(v, i);
  double noise = 0;
  const double span = g.vmax - g.vmin;
  return FirstIonLine(g, FitFloating(g, FirstFloatingGuess(g), 0.02 * span, 0.1 * span).vf, noise);
}

}  // namespace

ProbeLine ProbeIonLine(std::span<const double> v, std::span<const double> i) {
  try {
    return AnalyseProbe(v, i).IonLine;
  } catch (const EProbeError&) {
  }
  return RoughIonLine(v, i);
}

LogCurrentFit FitLogCurrent(std::span<const double> v, std::span<const double> i, const ProbeLine& ion,
                            double from, double to) {
  if (v.size() != i.size()) throw EArgumentError("The voltage and current arrays differ in length");
  if (from > to) std::swap(from, to);
  LogCurrentFit f;
  std::vector<double> x, y, w;
  for (std::size_t k = 0; k < v.size(); ++k) {
    if (!(v[k] >= from && v[k] <= to)) continue;
    f.x.push_back(v[k]);
    const double ie = i[k] - IonCurrentAt(ion, v[k]);
    if (ie > 0 && std::isfinite(ie)) {
      x.push_back(v[k]);
      y.push_back(std::log(ie));
      w.push_back(1.0);
    } else {
      ++f.Skipped;
    }
  }
  f.Points = x.size();
  const bool distinct = !x.empty() && *std::max_element(x.begin(), x.end()) > *std::min_element(x.begin(), x.end());
  if (x.size() < 2 || !distinct)
    throw EProbeError("Между отсечками меньше двух точек с током I - Iи больше нуля: Te не определяется");
  const ProbeLine l = FitLine(x, y, w);
  if (!(l.Slope > 0)) throw EProbeError("Ток I - Iи между отсечками не растёт с напряжением: Te не определяется");
  f.A = l.Slope;
  f.B = l.Intercept();
  f.Te = 1.0 / f.A;
  f.y.resize(f.x.size());
  for (std::size_t k = 0; k < f.x.size(); ++k) f.y[k] = FittedCurrentAt(ion, l, f.x[k]);
  return f;
}

std::string LogFitLineTitle(double a, double b, double te) {
  return "ln(I-Ii)=AV+B; A= " + FormatGeneral(a, 4, 5) + "  B= " + FormatGeneral(b, 4, 5) +
         " Te= " + FormatGeneral(te, 4, 5) + " эВ";
}

XYSeries LogFitLine(std::span<const double> v, std::span<const double> i,
                    const std::optional<std::pair<double, double>>& region, const DeriveWindow& window) {
  ProbeLine ion;
  double from = 0, to = 0;
  if (region) {
    ion = ProbeIonLine(v, i);
    std::tie(from, to) = *region;
  } else {
    ProbeSettings s;
    s.Window = window;
    ProbeResult r;
    try {
      r = AnalyseProbe(v, i, s);
    } catch (const EProbeError&) {
      // The ion line comes first: when not even the rough one is found, that is the reason
      // given. The analysis ProbeIonLine runs has the automatic window; with another window it
      // may still succeed, and then the rough line is not wanted.
      if (window == DeriveWindow{})
        RoughIonLine(v, i);
      else
        ProbeIonLine(v, i);
      throw;
    }
    ion = r.IonLine;
    from = r.ExpLine.From;
    to = r.ExpLine.To;
  }
  LogCurrentFit f = FitLogCurrent(v, i, ion, from, to);
  XYSeries line;
  line.title = LogFitLineTitle(f.A, f.B, f.Te);
  line.x = std::move(f.x);
  line.y = std::move(f.y);
  return line;
}

}  // namespace varnel
