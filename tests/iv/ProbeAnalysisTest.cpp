// The probe analysis: every estimate on synthetic Maxwellian sweeps with known answers, the
// choice of the exponential region, short sweeps, recordings it must refuse, the
// "Логарифмический МНК" fit, the derivative it is built on, and a published sweep against the
// numbers of an independent library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <string>

#include "iv/FilteredFile.h"
#include "iv/ProbeAnalysis.h"
#include "iv/ProbeSynth.h"
#include "support/ErrorText.h"
#include "text/NumberText.h"

namespace varnel {
namespace {

using test::ErrorText;
using test::MakeProbeSweep;
using test::SynthProbe;
using test::SynthSweep;

ProbeSettings SettingsFor(const SynthProbe& p) {
  ProbeSettings s;
  s.AreaM2 = p.AreaM2;
  s.IonMassU = p.IonMassU;
  return s;
}

struct Errors {
  double te, vf, vpCross, vpDeriv, ne, teEedf;  // Te, ne and the EEDF's Te relative; potentials in Te
};

Errors ErrorsOf(const SynthProbe& p, const SynthSweep& s, const ProbeResult& r) {
  return {r.Te / p.Te - 1,
          (r.Vf - s.Vf) / p.Te,
          (r.VpCross - p.Vp) / p.Te,
          (r.VpDeriv - p.Vp) / p.Te,
          *r.Ne / p.Density - 1,
          r.TeEedf ? *r.TeEedf / p.Te - 1 : 1e9};
}

void Print(const char* what, const SynthProbe& p, const Errors& e, const ProbeResult& r) {
  std::printf("%-10s Te %4.1f eV noise %.4f Ies samples %6zu: Te %+.3f%% (sigma %.3f%%, spread %.3f%%), "
              "Vf %+.4f Te (sigma %.4f), Vp cross %+.4f Te, Vp dI/dV %+.4f Te, n_e %+.3f%%, n_i %+.3f%%, "
              "Te EEDF %+.3f%%\n",
              what, p.Te, p.NoiseOfIes, p.SamplesPerSweep, 100 * e.te, 100 * r.SigmaTe / p.Te,
              100 * r.TeSpread / p.Te, e.vf, r.SigmaVf / p.Te, e.vpCross, e.vpDeriv, 100 * e.ne,
              100 * (*r.Ni / p.Density - 1), 100 * e.teEedf);
}

// ---- accuracy on synthetic sweeps --------------------------------------------------------

TEST(ProbeAnalysis, SyntheticMaxwellianSweepsMeetTheAccuracyTargets) {
  // Te within 2%, Vf within 0.05 Te, Vp within 0.1 Te (both methods), n_e within 10% and the
  // EEDF's temperature within 10%, over Te, noise (a share of I_es, per sample) and sampling,
  // with and without sheath expansion, for argon, helium and hydrogen.
  struct Case {
    double te, noise;
    std::size_t samples;
    double ionSlope = 0, satSlope = 0, mass = kArgonMassU;
  };
  std::vector<Case> cases;
  for (double te : {1.0, 2.0, 3.0, 5.0, 10.0}) {
    cases.push_back({te, 0, 5000});
    cases.push_back({te, 0.0005, 5000});
    cases.push_back({te, 0.001, 5000});
    cases.push_back({te, 0.002, 20000});
  }
  cases.push_back({3, 0.001, 5000, 0.03, 0.02});
  cases.push_back({1.5, 0.001, 8000, 0.05, 0.05, 4.0026});
  cases.push_back({7, 0.002, 20000, 0.02, 0.03, 1.00794});
  cases.push_back({4, 0.001, 100000});
  int seed = 0;
  for (const Case& c : cases) {
    SynthProbe p;
    p.Te = c.te;
    p.Vp = 2 * c.te - 3;
    p.NoiseOfIes = c.noise;
    p.SamplesPerSweep = c.samples;
    p.IonSlopePerTe = c.ionSlope;
    p.SatSlopePerTe = c.satSlope;
    p.IonMassU = c.mass;
    p.Seed = static_cast<std::uint64_t>(++seed);
    const SynthSweep s = MakeProbeSweep(p);
    const ProbeResult r = AnalyseProbe(s.v, s.i, SettingsFor(p));
    const Errors e = ErrorsOf(p, s, r);
    Print("table", p, e, r);
    SCOPED_TRACE("Te " + std::to_string(c.te) + " noise " + std::to_string(c.noise) + " samples " +
                 std::to_string(c.samples) + " mass " + std::to_string(c.mass));
    EXPECT_LE(std::fabs(e.te), 0.02);
    EXPECT_LE(std::fabs(e.vf), 0.05);
    EXPECT_LE(std::fabs(e.vpCross), 0.1);
    EXPECT_LE(std::fabs(e.vpDeriv), 0.1);
    EXPECT_LE(std::fabs(e.ne), 0.1);
    EXPECT_LE(std::fabs(e.teEedf), 0.1);
    EXPECT_TRUE(r.Notes.empty()) << r.Notes.front();
    // The uncertainties are honest: each error within four sigma (and a little for rounding).
    EXPECT_LE(std::fabs(r.Te - c.te), 4 * std::hypot(r.SigmaTe, r.TeSpread) + 1e-4 * c.te);
    EXPECT_LE(std::fabs(r.Vf - s.Vf), 4 * r.SigmaVf + 0.02 * c.te);
  }
}

TEST(ProbeAnalysis, OnNoisierSweepsTheSigmasStillCoverTheErrors) {
  // 0.3% of I_es per sample at 5000 samples: the floating potential's line holds too little
  // signal for 0.05 Te, but its sigma says so.
  for (int seed = 1; seed <= 6; ++seed) {
    SynthProbe p;
    p.Te = 1 + seed;
    p.NoiseOfIes = 0.003;
    p.Seed = static_cast<std::uint64_t>(100 + seed);
    const SynthSweep s = MakeProbeSweep(p);
    const ProbeResult r = AnalyseProbe(s.v, s.i, SettingsFor(p));
    const Errors e = ErrorsOf(p, s, r);
    Print("noisy", p, e, r);
    EXPECT_LE(std::fabs(e.te), 0.02) << seed;
    EXPECT_LE(std::fabs(r.Vf - s.Vf), 4 * r.SigmaVf + 0.02 * p.Te) << seed;
    EXPECT_LE(std::fabs(e.vpCross), 0.1) << seed;
  }
}

TEST(ProbeAnalysis, VoltageNoiseBluntsOnlyTheDerivativePeak) {
  // Noise on the swept voltage (1% of Te) spreads the current over neighbouring cells where
  // dI/dV is steepest; the intersection does not mind it.
  SynthProbe p;
  p.Te = 3;
  p.NoiseOfIes = 0.001;
  p.VoltageNoise = 0.03;
  p.Seed = 5;
  const SynthSweep s = MakeProbeSweep(p);
  const ProbeResult r = AnalyseProbe(s.v, s.i, SettingsFor(p));
  const Errors e = ErrorsOf(p, s, r);
  Print("v-noise", p, e, r);
  EXPECT_LE(std::fabs(e.te), 0.02);
  EXPECT_LE(std::fabs(e.vf), 0.05);
  EXPECT_LE(std::fabs(e.vpCross), 0.1);
  EXPECT_LE(std::fabs(e.vpDeriv), 0.2);
  EXPECT_LE(std::fabs(e.teEedf), 0.1);
}

TEST(ProbeAnalysis, TheOrderOfTheSamplesDoesNotMatter) {
  SynthProbe p;
  p.NoiseOfIes = 0.001;
  SynthSweep s = MakeProbeSweep(p);
  const ProbeResult ordered = AnalyseProbe(s.v, s.i, SettingsFor(p));
  std::vector<std::size_t> idx(s.v.size());
  for (std::size_t k = 0; k < idx.size(); ++k) idx[k] = k;
  std::shuffle(idx.begin(), idx.end(), std::mt19937(3));
  std::vector<double> v, i;
  for (std::size_t k : idx) {
    v.push_back(s.v[k]);
    i.push_back(s.i[k]);
  }
  const ProbeResult shuffled = AnalyseProbe(v, i, SettingsFor(p));
  EXPECT_NEAR(shuffled.Te, ordered.Te, 1e-9 * p.Te);
  EXPECT_NEAR(shuffled.Vf, ordered.Vf, 1e-9 * p.Te);
  EXPECT_NEAR(shuffled.VpDeriv, ordered.VpDeriv, 1e-9 * p.Te);
}

TEST(ProbeAnalysis, ACurrentOfTheOtherSignIsTurnedOverAndSaidSo) {
  SynthProbe p;
  SynthSweep s = MakeProbeSweep(p);
  for (double& x : s.i) x = -x;
  const ProbeResult r = AnalyseProbe(s.v, s.i, SettingsFor(p));
  EXPECT_NEAR(r.Te, p.Te, 0.01 * p.Te);
  ASSERT_EQ(r.Notes.size(), 1u);
  EXPECT_EQ(r.Notes[0], "Электронный ток в записи отрицателен: ток взят с обратным знаком");
}

TEST(ProbeAnalysis, WithoutTheProbeAreaThereAreNoDensitiesButTheEedfPerUnitDensity) {
  SynthProbe p;
  const SynthSweep s = MakeProbeSweep(p);
  const ProbeResult r = AnalyseProbe(s.v, s.i, ProbeSettings{});
  EXPECT_FALSE(r.Ne);
  EXPECT_FALSE(r.Ni);
  EXPECT_FALSE(r.NeEedf);
  EXPECT_TRUE(r.EedfAbs.empty());
  ASSERT_FALSE(r.EedfNorm.empty());
  ASSERT_TRUE(r.TeEedf);
  EXPECT_NEAR(*r.TeEedf, p.Te, 0.05 * p.Te);
}

// ---- the EEDF ---------------------------------------------------------------------------

TEST(ProbeAnalysis, TheEedfIsTheMaxwellianOnItsEnergyAxis) {
  SynthProbe p;
  p.Te = 4;
  p.NoiseOfIes = 0.0005;
  p.SamplesPerSweep = 20000;
  const SynthSweep s = MakeProbeSweep(p);
  const ProbeResult r = AnalyseProbe(s.v, s.i, SettingsFor(p));
  ASSERT_GT(r.EedfEnergy.size(), 100u);
  EXPECT_LT(r.EedfEnergy.front(), 0.01 * p.Te);
  EXPECT_NEAR(r.EedfEnergy.back(), p.Vp - s.Vf, 0.05 * p.Te);  // down to the floating potential
  EXPECT_TRUE(std::is_sorted(r.EedfEnergy.begin(), r.EedfEnergy.end()));
  // f(eps) = n 2 sqrt(eps / pi) Te^-3/2 exp(-eps / Te), per unit density over the range.
  auto maxwell = [&](double eps) {
    return 2 * std::sqrt(eps / std::numbers::pi) * std::pow(p.Te, -1.5) * std::exp(-eps / p.Te);
  };
  double inRange = 0;  // the share of a Maxwellian within the range
  for (std::size_t k = 1; k < r.EedfEnergy.size(); ++k)
    inRange += 0.5 * (maxwell(r.EedfEnergy[k]) + maxwell(r.EedfEnergy[k - 1])) *
               (r.EedfEnergy[k] - r.EedfEnergy[k - 1]);
  for (double eps : {0.5, 1.0, 1.5, 2.5, 3.5}) {
    const auto it = std::lower_bound(r.EedfEnergy.begin(), r.EedfEnergy.end(), eps * p.Te);
    const std::size_t k = static_cast<std::size_t>(it - r.EedfEnergy.begin());
    const double e = r.EedfEnergy[k];
    EXPECT_NEAR(r.EedfNorm[k], maxwell(e) / inRange, 0.05 * maxwell(e) / inRange) << eps;
    EXPECT_NEAR(r.EedfAbs[k], p.Density * maxwell(e), 0.05 * p.Density * maxwell(e)) << eps;
  }
  ASSERT_TRUE(r.NeEedf);
  EXPECT_NEAR(*r.NeEedf, p.Density, 0.05 * p.Density);
  EXPECT_NEAR(r.EedfMeanEnergy, 1.5 * p.Te, 0.1 * p.Te);  // less than 3/2 Te: the range ends at Vf
}

// A knee rounded as by a plasma potential that wanders during the sweep (Gaussian, rms 0.2 Te):
// d2I/dV2 turns negative below the intersection of the two lines, and the energy axis starts at
// its zero instead. Counted from the intersection, the negative lobe at small energies took
// from the normalisation and put the temperature of the mean energy 30% high; from the zero it
// is 11% high, the part of the distribution blurred into the knee being lost.
TEST(ProbeAnalysis, ARoundedKneeStartsTheEedfWhereTheSecondDerivativeTurnsPositive) {
  SynthProbe p;
  p.Te = 3;
  const double jitter = 0.2 * p.Te;
  std::vector<double> v, i;
  const double from = p.Vp - p.BelowTe * p.Te, to = p.Vp + p.AboveTe * p.Te;
  for (int k = 0; k < 5000; ++k) {
    const double x = from + (to - from) * k / 4999.0;
    double sum = 0, weights = 0;
    for (int j = -40; j <= 40; ++j) {
      const double d = j * 0.1 * jitter, w = std::exp(-0.5 * 0.01 * j * j);
      sum += w * SynthCurrent(p, x - d);
      weights += w;
    }
    v.push_back(x);
    i.push_back(sum / weights);
  }
  const ProbeResult r = AnalyseProbe(v, i, SettingsFor(p));
  ASSERT_TRUE(r.TeEedf);
  EXPECT_LT(r.EedfOrigin, r.VpCross - 0.1 * p.Te);
  EXPECT_GT(r.EedfOrigin, r.VpDeriv - 0.5 * p.Te);
  EXPECT_NEAR(*r.TeEedf, p.Te, 0.15 * p.Te);
  const auto [low, high] = std::minmax_element(r.EedfNorm.begin(), r.EedfNorm.end());
  EXPECT_GE(*low, -0.01 * *high);
}

// ---- the exponential region --------------------------------------------------------------

TEST(ProbeAnalysis, TheRegionRunsFromTwiceTheIonCurrentToHalfTeBelowTheKnee) {
  SynthProbe p;
  p.Te = 2;
  const SynthSweep s = MakeProbeSweep(p);
  const ProbeResult r = AnalyseProbe(s.v, s.i, SettingsFor(p));
  const double cell = r.CellVolts;
  // Noise-free: I_e = 2 I_is at Vf + ln 2 Te.
  EXPECT_NEAR(r.ExpLine.From, s.Vf + std::log(2.0) * p.Te, 2 * cell);
  EXPECT_NEAR(r.ExpLine.To, p.Vp - 0.5 * p.Te - 0.06 * p.Te, 0.02 * p.Te);  // below the dI/dV peak
  EXPECT_FALSE(r.RegionGiven);
  EXPECT_GE(r.Iterations, 2);
  EXPECT_LE(r.Iterations, kProbeMaxIterations);
}

TEST(ProbeAnalysis, NoiseRaisesTheStartOfTheRegion) {
  SynthProbe quiet;
  quiet.Te = 3;
  SynthProbe noisy = quiet;
  noisy.NoiseOfIes = 0.003;
  const SynthSweep a = MakeProbeSweep(quiet), b = MakeProbeSweep(noisy);
  const ProbeResult ra = AnalyseProbe(a.v, a.i, SettingsFor(quiet));
  const ProbeResult rb = AnalyseProbe(b.v, b.i, SettingsFor(noisy));
  // Ten times the noise of a cell (0.3% of I_es) lies above twice I_is (1.1% of I_es).
  EXPECT_GT(rb.ExpLine.From, ra.ExpLine.From + 0.5 * quiet.Te);
  EXPECT_GT(rb.TeSpread, 0);
  EXPECT_NEAR(rb.Te, noisy.Te, 0.02 * noisy.Te);
}

TEST(ProbeAnalysis, AGivenRegionReplacesTheChoice) {
  SynthProbe p;
  p.Te = 3;
  const SynthSweep s = MakeProbeSweep(p);
  ProbeSettings set = SettingsFor(p);
  set.RegionFrom = p.Vp - 2 * p.Te;  // either order
  set.RegionTo = p.Vp - 4 * p.Te;
  const ProbeResult inside = AnalyseProbe(s.v, s.i, set);
  EXPECT_TRUE(inside.RegionGiven);
  EXPECT_GE(inside.ExpLine.From, p.Vp - 4 * p.Te);
  EXPECT_LE(inside.ExpLine.To, p.Vp - 2 * p.Te);
  EXPECT_NEAR(inside.Te, p.Te, 1e-3 * p.Te);
  // Reaching over the knee into the saturation flattens the fit: the region was taken as given.
  set.RegionFrom = p.Vp - 2 * p.Te;
  set.RegionTo = p.Vp + 2 * p.Te;
  const ProbeResult over = AnalyseProbe(s.v, s.i, set);
  EXPECT_GT(over.Te, 1.3 * p.Te);
  EXPECT_GT(over.TeSpread, 0.1 * p.Te);
}

// ---- short sweeps ------------------------------------------------------------------------

TEST(ProbeAnalysis, ASweepUnder501SamplesGetsWindowsThatFitIt) {
  for (std::size_t n : {400u, 200u}) {
    SynthProbe p;
    p.Te = 5;
    p.SamplesPerSweep = n;
    const SynthSweep s = MakeProbeSweep(p);
    ProbeSettings set = SettingsFor(p);
    set.Window = kIvDefaultWindow;  // 501 samples, more than the sweep has
    const ProbeResult r = AnalyseProbe(s.v, s.i, set);
    SCOPED_TRACE(n);
    EXPECT_LE(r.WindowDeriv, static_cast<int>(n));
    EXPECT_LE(r.WindowEedf, static_cast<int>(n));
    EXPECT_NEAR(r.Te, p.Te, 0.02 * p.Te);
    EXPECT_NEAR(r.Vf, s.Vf, 0.05 * p.Te);
    EXPECT_NEAR(r.VpCross, p.Vp, 0.1 * p.Te);
    // The automatic windows are narrower and find the knee better than the whole sweep does.
    const ProbeResult a = AnalyseProbe(s.v, s.i, SettingsFor(p));
    EXPECT_LT(a.WindowDeriv, r.WindowDeriv);
    EXPECT_LE(std::fabs(a.VpDeriv - p.Vp), 0.15 * p.Te);
  }
}

TEST(ProbeAnalysis, TheWindowMayBeGivenInSamplesOrVolts) {
  SynthProbe p;
  p.Te = 2;
  p.SamplesPerSweep = 5000;  // 32 V over 4999 steps: 6.4 mV a sample
  const SynthSweep s = MakeProbeSweep(p);
  ProbeSettings set = SettingsFor(p);
  set.Window = {DeriveWindow::Kind::Samples, 101};
  const ProbeResult samples = AnalyseProbe(s.v, s.i, set);
  EXPECT_EQ(samples.WindowDeriv, 101);
  set.Window = {DeriveWindow::Kind::Volts, 101 * 32.0 / 4999};
  const ProbeResult volts = AnalyseProbe(s.v, s.i, set);
  EXPECT_EQ(volts.WindowDeriv, 101);
  EXPECT_EQ(volts.VpDeriv, samples.VpDeriv);
  // The 501 samples of the derivative commands are 3.2 V here, 1.6 Te: the peak falls behind.
  set.Window = kIvDefaultWindow;
  const ProbeResult wide = AnalyseProbe(s.v, s.i, set);
  EXPECT_LT(wide.VpDeriv, p.Vp - 0.3 * p.Te);
}

// ---- recordings it refuses ---------------------------------------------------------------

TEST(ProbeAnalysis, BadRecordingsAreRefusedWithTheirReason) {
  SynthProbe p;
  const SynthSweep good = MakeProbeSweep(p);
  auto analyse = [](std::vector<double> v, std::vector<double> i) {
    return ErrorText([&] { AnalyseProbe(v, i, ProbeSettings{}); });
  };
  auto shifted = [&](double by) {
    std::vector<double> i = good.i;
    for (double& x : i) x += by;
    return i;
  };
  std::vector<double> line(500), lineV(500);
  for (std::size_t k = 0; k < 500; ++k) {
    lineV[k] = -10 + 0.04 * static_cast<double>(k);
    line[k] = 1e-4 * lineV[k];
  }
  std::vector<double> knee = good.v, kneeI = good.i;  // the sweep ends 0.2 Te past the knee
  while (knee.back() > p.Vp + 0.2 * p.Te) {
    knee.pop_back();
    kneeI.pop_back();
  }
  std::vector<double> nan = good.i;
  nan[1000] = std::nan("");
  struct Case {
    const char* what;
    std::string error;
    std::string expected;
  };
  const Case cases[] = {
      {"too few points", analyse({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18},
                                 std::vector<double>(19, 1.0)),
       "Слишком мало точек для анализа зонда: 19 (нужно не меньше 20)"},
      {"no zero crossing", analyse(good.v, shifted(2 * good.Iis + 1e-6)),
       "Ток зонда не переходит через ноль снизу вверх: плавающий потенциал не определяется"},
      {"all negative", analyse(good.v, shifted(-2 * good.Ies)),
       "Ток зонда не переходит через ноль снизу вверх: плавающий потенциал не определяется"},
      {"no exponential region", analyse(lineV, line), "Нет экспоненциального участка: "},
      {"no saturation", analyse(knee, kneeI),
       "Нет области электронного насыщения: выше потенциала плазмы слишком мало точек"},
      {"not a number", analyse(good.v, nan),
       "В кривой есть значения, которые не являются числами: анализ зонда невозможен"},
      {"flat voltage", analyse(std::vector<double>(50, 1.0), good.i.size() > 50 ? std::vector<double>(50, 1.0) : good.i),
       "Напряжение зонда не меняется: анализ зонда невозможен"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.error.substr(0, c.expected.size()), c.expected) << c.what << ": " << c.error;
}

TEST(ProbeAnalysis, SettingsOutOfRangeAreRefused) {
  SynthProbe p;
  const SynthSweep s = MakeProbeSweep(p);
  auto refused = [&](ProbeSettings set) { return ErrorText([&] { AnalyseProbe(s.v, s.i, set); }); };
  ProbeSettings a;
  a.AreaM2 = -1;
  EXPECT_EQ(refused(a), "Площадь зонда должна быть числом не меньше нуля");
  ProbeSettings m;
  m.IonMassU = 0;
  EXPECT_EQ(refused(m), "Масса иона должна быть числом больше нуля");
  ProbeSettings w;
  w.Window = {DeriveWindow::Kind::Samples, 3};
  EXPECT_EQ(refused(w), "Окно производной должно быть не меньше 5 точек");
  ProbeSettings r;
  r.RegionFrom = 1;
  EXPECT_EQ(refused(r), "Экспоненциальный участок задан неверно: нужны две разные границы");
}

// ---- "Логарифмический МНК" ---------------------------------------------------------------

TEST(LogCurrentFit, FitsTheElectronCurrentAndGivesTe) {
  SynthProbe p;
  p.Te = 2.5;
  p.IonSlopePerTe = 0.05;
  const SynthSweep s = MakeProbeSweep(p);
  const ProbeLine ion = ProbeIonLine(s.v, s.i);
  const double from = p.Vp - 1 * p.Te, to = s.Vf + 1 * p.Te;  // either order
  const LogCurrentFit f = FitLogCurrent(s.v, s.i, ion, from, to);
  EXPECT_NEAR(f.Te, p.Te, 1e-3 * p.Te);
  EXPECT_NEAR(f.A, 1 / p.Te, 1e-3 / p.Te);
  EXPECT_EQ(f.Skipped, 0u);
  ASSERT_EQ(f.x.size(), f.Points);
  for (std::size_t k = 0; k < f.x.size(); k += 97) {
    EXPECT_GE(f.x[k], to);
    EXPECT_LE(f.x[k], from);
    EXPECT_NEAR(f.y[k], test::SynthCurrent(p, f.x[k]), 2e-3 * s.Ies);
  }
  // Cut lines beside the sweep hold no points.
  EXPECT_EQ(ErrorText([&] { FitLogCurrent(s.v, s.i, ion, s.v.front() - 2, s.v.front() - 1); }),
            "Между отсечками меньше двух точек с током I - Iи больше нуля: Te не определяется");
}

TEST(LogCurrentFit, TheTitleGivesTeInElectronvolts) {
  DecimalSeparatorScope dot('.');
  EXPECT_EQ(LogFitLineTitle(0.3333333, -8.25, 3.0000003), "ln(I-Ii)=AV+B; A= 0.3333  B= -8.25 Te= 3 эВ");
  DecimalSeparatorScope comma(',');
  EXPECT_EQ(LogFitLineTitle(2.5e-6, 12.5, 400000), "ln(I-Ii)=AV+B; A= 2,5E-6  B= 12,5 Te= 4E5 эВ");
}

TEST(LogCurrentFit, TheCurvesLineIsTheFitOverTheAnalysedRegionOrTheCutLines) {
  SynthProbe p;
  p.Te = 2.5;
  p.NoiseOfIes = 0.002;
  const SynthSweep s = MakeProbeSweep(p);
  auto same = [](const XYSeries& a, const LogCurrentFit& f) {
    EXPECT_EQ(a.title, LogFitLineTitle(f.A, f.B, f.Te));
    EXPECT_EQ(a.x, f.x);
    EXPECT_EQ(a.y, f.y);
  };
  // Without cut lines: the analysis' exponential region, less its ion line; neither depends
  // on the derivative window.
  const ProbeResult r = AnalyseProbe(s.v, s.i);
  const LogCurrentFit analysed = FitLogCurrent(s.v, s.i, r.IonLine, r.ExpLine.From, r.ExpLine.To);
  EXPECT_NEAR(analysed.Te, p.Te, 0.02 * p.Te);
  for (const DeriveWindow& w : {DeriveWindow{}, DeriveWindow{DeriveWindow::Kind::Samples, 101},
                                DeriveWindow{DeriveWindow::Kind::Volts, 0.8}})
    same(LogFitLine(s.v, s.i, std::nullopt, w), analysed);
  // With cut lines (either order): that region.
  const std::pair<double, double> cut{p.Vp - p.Te, s.Vf + p.Te};
  same(LogFitLine(s.v, s.i, cut, {}), FitLogCurrent(s.v, s.i, ProbeIonLine(s.v, s.i), cut.first, cut.second));
}

TEST(LogCurrentFit, ACurveWithoutALineSaysWhy) {
  SynthProbe p;
  p.Te = 2.5;
  const SynthSweep whole = MakeProbeSweep(p);
  // The sweep cut off below the knee: no saturation for the analysis, yet an ion line and the
  // exponential part for cut lines.
  SynthSweep low;
  for (std::size_t k = 0; k < whole.v.size(); ++k)
    if (whole.v[k] < p.Vp - 1.5 * p.Te) {
      low.v.push_back(whole.v[k]);
      low.i.push_back(whole.i[k]);
    }
  const std::pair<double, double> cut{whole.Vf + p.Te, p.Vp - 2 * p.Te};
  const std::string title = LogFitLine(low.v, low.i, cut, {}).title;
  EXPECT_NEAR(std::stod(title.substr(title.find("Te= ") + 4)), p.Te, 0.02 * p.Te) << title;
  const std::string noAnalysis =
      "Нет области электронного насыщения: выше потенциала плазмы слишком мало точек";
  EXPECT_EQ(ErrorText([&] { LogFitLine(low.v, low.i, std::nullopt, {}); }), noAnalysis);
  EXPECT_EQ(ErrorText([&] {
              LogFitLine(low.v, low.i, std::nullopt, {DeriveWindow::Kind::Samples, 101});
            }),
            noAnalysis);
  // A current that never crosses zero has no ion line: that is the reason, with or without cut lines.
  std::vector<double> v, i;
  for (int k = 0; k < 200; ++k) {
    v.push_back(k * 0.1);
    i.push_back(1e-3 * std::exp(k * 0.01));
  }
  const std::string noZero =
      "Ток зонда не переходит через ноль снизу вверх: плавающий потенциал не определяется";
  EXPECT_EQ(ErrorText([&] { LogFitLine(v, i, std::nullopt, {}); }), noZero);
  EXPECT_EQ(ErrorText([&] { LogFitLine(v, i, std::pair{2.0, 8.0}, {}); }), noZero);
  // Cut lines beside the curve: the fit's reason.
  EXPECT_EQ(ErrorText([&] {
              LogFitLine(whole.v, whole.i, std::pair{-1000.0, -999.0}, {});
            }),
            "Между отсечками меньше двух точек с током I - Iи больше нуля: Te не определяется");
}

// ---- the derivative ------------------------------------------------------------------------

TEST(GridDerivative, IsExactForACubicUpToBothEnds) {
  std::vector<double> y(60);
  const double h = 0.25;
  auto f = [](double x) { return 0.5 * x * x * x - 2 * x * x + x - 3; };
  for (std::size_t k = 0; k < y.size(); ++k) y[k] = f(h * static_cast<double>(k));
  const std::vector<double> d0 = GridDerivative(y, h, 7, 0);
  const std::vector<double> d1 = GridDerivative(y, h, 7, 1);
  const std::vector<double> d2 = GridDerivative(y, h, 7, 2);
  for (std::size_t k = 0; k < y.size(); ++k) {
    const double x = h * static_cast<double>(k);
    EXPECT_NEAR(d0[k], y[k], 1e-9) << k;
    EXPECT_NEAR(d1[k], 1.5 * x * x - 4 * x + 1, 1e-8) << k;
    EXPECT_NEAR(d2[k], 3 * x - 4, 1e-7) << k;
  }
  // A window wider than the values shrinks to them.
  EXPECT_EQ(GridDerivative(std::span<const double>(y).first(9), h, 100, 2).size(), 9u);
  EXPECT_NEAR(GridDerivative(std::span<const double>(y).first(9), h, 100, 2)[8], 3 * 8 * h - 4, 1e-8);
}

// ---- a published sweep against an independent library --------------------------------------

TEST(ProbeAnalysis, OnThePace2015SweepItAgreesWithPlasmaPy) {
  // PlasmaPy v2024.7.0 on the same 2400 samples (tests/data/pace2015/plasmapy-pace2015.py):
  // swept_probe_analysis (Maxwellian, 0.738 cm^2, Ar-40 1+) gives T_e = 3.51990716 eV, its
  // slope of ln(I - I_ion) over [Vf + 1.5 Te, Vp - 0.2 Te] with the OML ion current; and
  // find_floating_potential with fit_type="linear" gives Vf = -34.31152298320103 V.
  constexpr double kPlasmaPyTe = 3.51990716;
  constexpr double kPlasmaPyVfLinear = -34.31152298320103;
  const std::optional<XYPoints> pts = ReadFilteredFile(std::string(VARNEL_TEST_DATA) + "/pace2015/Pace2015.csv");
  ASSERT_TRUE(pts);
  ASSERT_EQ(pts->x.size(), 2400u);
  ProbeSettings set;
  set.AreaM2 = 0.738e-4;
  const ProbeResult r = AnalyseProbe(pts->x, pts->y, set);
  std::printf("Pace2015: Te %.4f eV (sigma %.4f, spread %.4f; PlasmaPy %.4f, %+.2f%%), Vf %.4f V (sigma %.4f; "
              "PlasmaPy linear %.4f, %+.3f V), region %.2f..%.2f V, Vp %.3f (dI/dV) %.3f (cross) V, "
              "Te EEDF %.3f eV\n",
              r.Te, r.SigmaTe, r.TeSpread, kPlasmaPyTe, 100 * (r.Te / kPlasmaPyTe - 1), r.Vf, r.SigmaVf,
              kPlasmaPyVfLinear, r.Vf - kPlasmaPyVfLinear, r.ExpLine.From, r.ExpLine.To, r.VpDeriv, r.VpCross,
              r.TeEedf ? *r.TeEedf : -1.0);
  EXPECT_NEAR(r.Te, kPlasmaPyTe, 0.05 * kPlasmaPyTe);
  EXPECT_NEAR(r.Vf, kPlasmaPyVfLinear, 0.2);
  EXPECT_EQ(r.Cells, 161u);  // the digitiser's 161 voltages, each averaged
  // Its knee is rounded: the EEDF starts below the intersection, and its temperature is that of
  // the slope within 5% (8.15 eV when it started at the intersection).
  EXPECT_LT(r.EedfOrigin, r.VpCross);
  ASSERT_TRUE(r.TeEedf);
  EXPECT_NEAR(*r.TeEedf, r.Te, 0.05 * r.Te);
}

}  // namespace
}  // namespace varnel
