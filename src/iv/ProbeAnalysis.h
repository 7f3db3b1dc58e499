#pragma once
// Langmuir-probe analysis of one I-V sweep (x = probe voltage in volts, y = probe current in
// amperes): the floating potential, the ion saturation line, the electron temperature from the
// exponential region, the plasma potential by two methods, the saturation currents, the
// densities and the electron energy distribution (Druyvesteyn), each with its uncertainty.
//
// How it works, in order:
//  1. The samples are averaged into voltage cells (as many cells as samples, at most
//     kProbeMaxCells), so that the order of the samples does not matter, repeated voltages of
//     a coarse digitiser are averaged and a recording of 10^6 samples costs little. Fits use the
//     cells weighted by their sample counts; derivatives use the curve through the cells' mean
//     points, taken at the cell centres (a uniform grid).
//  2. Floating potential: the last rise of the smoothed current through zero, then a straight
//     line fitted to the current within +-0.3 Te of it (at least 2% of the samples, at least 5
//     cells), widened step by step while its slope is known to worse than 25% (a coarse
//     digitiser, noise), up to +-1.5 Te; Vf is where that line crosses zero, sigma from the fit.
//  3. Ion line: a straight line through the ion branch, V <= Vf - 2 Te, fitted to the current
//     less the electron current that the exponential fit extrapolates there (the first one
//     through the lower half of the ion branch). I_is is its magnitude at Vf; where the line
//     crosses zero the ion current ends (ions never make a positive current). Its residuals
//     give the noise of one sample.
//  4. Electron temperature: ln(I - I_ion) is fitted by a straight line over the exponential
//     region; Te = 1 / slope. The region is chosen iteratively: it starts at 25%..85% of the way
//     from Vf to the dI/dV maximum; then, from each fit, it runs from where the electron current
//     is twice the ion saturation current and ten times the noise of a cell, up to 0.5 Te below
//     the lower of the two plasma potentials (the intersection, and the dI/dV peak with the
//     automatic window: a real knee is rounded); the ion line, Vf and the saturation fit are
//     redone with each new Te, until the region keeps its cells or comes back to cells it had
//     (at most kProbeMaxIterations rounds). A given region replaces the choice. The spread is
//     half the range of Te over the region and the four regions with one end moved by 0.5 Te.
//  5. Electron saturation: ln(I - I_ion) fitted by a line from 1 Te above the plasma potential
//     to the end of the sweep (from 0.3 Te above when that holds fewer than 5 cells). The plasma
//     potential of the intersection is where this line meets the exponential fit, and I_es is
//     the electron current there.
//  6. dI/dV maximum: the Savitzky-Golay derivative (cubic) with a window of 0.2 Te, the peak
//     refined by a parabola through its neighbours.
//  7. Densities (with the probe area): n_e = I_es / (e A sqrt(e Te / (2 pi m_e))), and Bohm's
//     n_i = I_is / (exp(-1/2) e A sqrt(e Te / m_i)); their sigmas combine the current's sigma with
//     the fit sigma and the spread of Te.
//  8. EEDF: the second derivative of the electron current below the plasma potential of the
//     intersection (cubic Savitzky-Golay, window 1 Te; points within half a window of the end
//     take the cubic of the last whole window, so the knee does not leak in), on
//     eps = V0 - V from 0 to V0 - Vf: f(eps) = (2 / (e^2 A)) sqrt(2 m_e e eps) d2I/dV2, where V0
//     is the intersection, or the zero of d2I/dV2 below it when the knee is rounded (d2I/dV2
//     turns negative before the intersection: that part is saturation, not distribution). Its mean
//     energy over that range gives the temperature of the Maxwellian that has the same mean
//     energy over the same range (2/3 of the mean energy when the range is long).
// The automatic windows follow Te and the sampling: 0.2 Te (dI/dV) and 1 Te (EEDF) turned into
// cells, at least 5. The window may be given in samples of the sweep (turned into cells by the
// sweep's sampling density) or in volts instead; a window wider than the sweep shrinks to it.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "iv/IvAnalysis.h"

namespace varnel {

// Physical constants (CODATA 2018) and the default ion.
inline constexpr double kElementaryCharge = 1.602176634e-19;  // C
inline constexpr double kElectronMass = 9.1093837015e-31;     // kg
inline constexpr double kAtomicMassUnit = 1.66053906660e-27;  // kg
inline constexpr double kArgonMassU = 39.948;

inline constexpr std::size_t kProbeMinSamples = 20;
inline constexpr std::size_t kProbeMaxCells = 16384;
inline constexpr int kProbeMaxIterations = 30;

// A sweep the analysis cannot take: the text says why, in the user's language.
class EProbeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ProbeSettings {
  double AreaM2 = 0;  // probe area; 0 when not known: no densities, the EEDF per unit density only
  double IonMassU = kArgonMassU;
  DeriveWindow Window;  // Auto: 0.2 Te for dI/dV, 1 Te for the EEDF
  // The exponential region in volts (both or neither); overrides the automatic choice.
  std::optional<double> RegionFrom, RegionTo;
};

// A straight line y = Slope * (x - X0) + Y0 fitted over [From, To] (centred, so that slope and
// Y0 are uncorrelated), with the variances of both.
struct ProbeLine {
  double Slope = 0, Y0 = 0, X0 = 0;
  double VarSlope = 0, VarY0 = 0;
  double From = 0, To = 0;
  std::size_t Points = 0;  // cells fitted
  double At(double x) const { return Slope * (x - X0) + Y0; }
  double SigmaAt(double x) const;
  double Intercept() const { return Y0 - Slope * X0; }  // B of y = A x + B
};

// The ion current of an ion line at v: ions reaching the probe never make a positive current,
// so the line extrapolated past its zero gives none.
inline double IonCurrentAt(const ProbeLine& ion, double v) {
  return std::min(ion.At(v), 0.0);
}
// The current a fit gives at v: the ion current plus the electron current of a line fitted to
// ln(I - I_ion).
inline double FittedCurrentAt(const ProbeLine& ion, const ProbeLine& lnElectron, double v) {
  return IonCurrentAt(ion, v) + std::exp(lnElectron.At(v));
}

struct ProbeResult {
  std::size_t Samples = 0;  // samples of the sweep
  std::size_t Cells = 0;    // voltage cells holding samples
  double CellVolts = 0;     // width of a cell

  double Vf = 0, SigmaVf = 0;
  ProbeLine VfLine;  // the local line through the zero crossing (current)

  ProbeLine IonLine;  // ion current against voltage
  double Iis = 0, SigmaIis = 0;  // |I_ion(Vf)|
  double NoiseA = 0;             // noise of one sample, from the ion line's residuals

  ProbeLine ExpLine;  // ln I_e against voltage over the exponential region
  double Te = 0, SigmaTe = 0, TeSpread = 0;  // eV; SigmaTe from the fit, spread from the regions
  bool RegionGiven = false;
  int Iterations = 0;  // rounds of the region choice

  ProbeLine SatLine;  // ln I_e against voltage over the electron saturation
  double VpDeriv = 0;  // dI/dV maximum
  double VpCross = 0, SigmaVpCross = 0;  // intersection of ExpLine and SatLine
  double Ies = 0, SigmaIes = 0;

  std::optional<double> Ne, SigmaNe, Ni, SigmaNi;  // m^-3, with the probe area

  int WindowDeriv = 0, WindowEedf = 0;  // cells
  double WindowDerivVolts = 0, WindowEedfVolts = 0;

  // The EEDF on eps = EedfOrigin - V (eV, ascending): per unit density (1/eV, integral 1 over
  // the range) and, with the probe area, absolute (m^-3 eV^-1). The origin is the plasma
  // potential of the intersection, or below it where the second derivative turns negative
  // before it (a rounded knee).
  double EedfOrigin = 0;
  std::vector<double> EedfEnergy, EedfNorm, EedfAbs;
  double EedfMeanEnergy = 0;
  // The temperature of the Maxwellian with the same mean energy over the same range; none when
  // the mean energy is beyond what any Maxwellian gives there (0.6 of the range) or not positive.
  std::optional<double> TeEedf;
  std::optional<double> NeEedf;  // the EEDF's integral, with the probe area

  std::vector<std::string> Notes;  // what the reader should know (a region not settled, ...)
};

// Analyses one sweep. Raises EProbeError with the reason when the sweep has too few points, no
// zero crossing, no ion branch, no exponential region or no electron saturation; raises it for
// values that are not finite and for settings out of range too.
ProbeResult AnalyseProbe(std::span<const double> v, std::span<const double> i, const ProbeSettings& s = {});

// The ion current line of a sweep: the analysis's when it succeeds, else a line through the
// lower half of the ion branch (which needs only a zero crossing).
ProbeLine ProbeIonLine(std::span<const double> v, std::span<const double> i);

// "Логарифмический МНК": ln(I - I_ion) = A V + B fitted over the samples with from <= V <= to
// whose electron current is positive, by least squares; Te = 1 / A. The line drawn is
// I_ion(V) + exp(A V + B) at the x of every sample in the range, in their order.
struct LogCurrentFit {
  double A = 0, B = 0, Te = 0;
  std::size_t Points = 0, Skipped = 0;  // samples fitted; samples left out (I - I_ion <= 0)
  std::vector<double> x, y;
};
LogCurrentFit FitLogCurrent(std::span<const double> v, std::span<const double> i, const ProbeLine& ion,
                            double from, double to);
// The title of a "Логарифмический МНК" line: "ln(I-Ii)=AV+B; A= " A "  B= " B " Te= " Te " эВ",
// each as FormatGeneral(v, 4, 5) with the process-wide separator.
std::string LogFitLineTitle(double a, double b, double te);
// "Логарифмический МНК" of one curve: FitLogCurrent over `region` (the cut lines, either order)
// less the ion line of ProbeIonLine, or, without a region, over the exponential region and less
// the ion line of one probe analysis with the derivative window `window` (the ion line does not
// depend on the window). The line drawn, titled LogFitLineTitle. Raises the reason a curve has
// none: the fit's, the analysis's, or the ion line's when that cannot be found either.
XYSeries LogFitLine(std::span<const double> v, std::span<const double> i,
                    const std::optional<std::pair<double, double>>& region, const DeriveWindow& window);

// The Savitzky-Golay derivative of order ld (cubic) of values on a uniform grid of spacing h,
// window 2*half+1; the points within half of either end take the cubic fitted over the first or
// last whole window, evaluated where they are. half is reduced to fit the grid (at least 2).
std::vector<double> GridDerivative(std::span<const double> y, double h, int half, int ld);

}  // namespace varnel
