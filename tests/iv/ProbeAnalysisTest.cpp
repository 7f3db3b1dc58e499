// The probe analysis on synthetic Maxwellian sweeps with known answers, on awkward sweeps, and
// the pieces it is made of.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "iv/ProbeAnalysis.h"
#include "iv/ProbeSynth.h"

namespace varnel {
namespace {

using test::SynthProbe;

struct Case {
  double te;
  double noise;
  std::size_t samples;
  double ionSlope = 0, satSlope = 0, vnoise = 0, mass = 39.948;
};

TEST(ProbeAnalysis, SyntheticTable) {
  const Case cases[] = {
      {1, 0, 5000},     {1, 0.001, 5000},  {1, 0.003, 5000},  {1, 0.003, 20000},
      {2, 0, 5000},     {2, 0.001, 5000},  {2, 0.003, 5000},  {2, 0.003, 20000},
      {3, 0, 5000},     {3, 0.001, 5000},  {3, 0.003, 5000},  {3, 0.003, 20000},
      {5, 0, 5000},     {5, 0.001, 5000},  {5, 0.003, 5000},  {5, 0.003, 20000},
      {10, 0, 5000},    {10, 0.001, 5000}, {10, 0.003, 5000}, {10, 0.003, 20000},
      {3, 0.002, 5000, 0.03, 0.02}, {1, 0.002, 5000, 0.03, 0.05, 0.01}, {5, 0.002, 8000, 0, 0, 0, 4.0026},
      {2, 0.002, 5000, 0.05, 0.05, 0.02, 1.00794},
      {1, 0.0, 5000, 0.0, 0.05, 0.0}, {1, 0.0, 5000, 0.0, 0.0, 0.01}, {1, 0.0, 5000, 0.03, 0.0, 0.0}, {1, 0.002, 5000, 0.0, 0.0, 0.0},
      {1, 0.002, 5000, 0.0, 0.05, 0.0}, {1, 0.002, 5000, 0.0, 0.0, 0.01}, {1, 0.0, 5000, 0.0, 0.05, 0.01}, {1, 0.002, 5000, 0.03, 0.05, 0.0},
  };
  for (const Case& c : cases) {
    SynthProbe p;
    p.Te = c.te;
    p.NoiseOfIes = c.noise;
    p.SamplesPerSweep = c.samples;
    p.IonSlopePerTe = c.ionSlope; p.SatSlopePerTe = c.satSlope; p.VoltageNoise = c.vnoise * c.te; p.IonMassU = c.mass;
    p.Seed = 7 + c.samples + static_cast<int>(c.te * 10);
    const auto s = test::MakeProbeSweep(p);
    ProbeSettings set;
    set.AreaM2 = p.AreaM2;
    set.IonMassU = p.IonMassU;
    const ProbeResult r = AnalyseProbe(s.v, s.i, set);
    std::printf("Te %4.1f noise %.3f n %6zu | Te %+.4f%% (s %.4f sp %.4f) Vf %+.4f Te (s %.4f) VpX %+.4f VpD %+.4f Te ne %+.3f%% ni %+.3f%% TeE %+.2f%% it %d notes %zu\n",
                c.te, c.noise, c.samples, 100 * (r.Te / c.te - 1), r.SigmaTe / c.te, r.TeSpread / c.te,
                (r.Vf - s.Vf) / c.te, r.SigmaVf / c.te, (r.VpCross - p.Vp) / c.te, (r.VpDeriv - p.Vp) / c.te,
                100 * (*r.Ne / p.Density - 1), 100 * (*r.Ni / p.Density - 1),
                r.TeEedf ? 100 * (*r.TeEedf / c.te - 1) : 999.0, r.Iterations, r.Notes.size());
  }
}

}  // namespace
}  // namespace varnel
#include "iv/FilteredFile.h"
namespace varnel { namespace {
TEST(ProbePace, Explore) {
  auto p = ReadFilteredFile(std::string(VARNEL_TEST_DATA) + "/pace2015/Pace2015.csv");
  ASSERT_TRUE(p);
  ProbeSettings s; s.AreaM2 = 0.738e-4;
  const ProbeResult r = AnalyseProbe(p->x, p->y, s);
  std::printf("Te %.4f s %.4f sp %.4f Vf %.4f s %.4f VpX %.3f VpD %.3f Ies %.4g Iis %.4g ne %.4g ni %.4g TeE %.3f it %d cells %zu region %.2f..%.2f\n",
    r.Te, r.SigmaTe, r.TeSpread, r.Vf, r.SigmaVf, r.VpCross, r.VpDeriv, r.Ies, r.Iis, *r.Ne, *r.Ni, r.TeEedf ? *r.TeEedf : -1, r.Iterations, r.Cells, r.ExpLine.From, r.ExpLine.To);
  std::printf("VfLine %.2f..%.2f n %zu ion %.2f..%.2f slope %.3g\n", r.VfLine.From, r.VfLine.To, r.VfLine.Points, r.IonLine.From, r.IonLine.To, r.IonLine.Slope);
  for (auto& n : r.Notes) std::printf("note %s\n", n.c_str());
}
}}
