/*
 * Builds synthetic probe recordings whose answers are known in closed form. SynthIes and SynthIis
 * give the electron and ion saturation currents from density, area, Te and ion mass, and SynthVf
 * is the voltage where the two balance. SynthCurrent adds the ion and electron parts at one
 * voltage. MakeProbeSweep lays out a voltage ramp and samples SynthCurrent along it with seeded
 * Gaussian noise, and SynthRecordingCsv prints that sweep as a raw recording.
 */
#include "iv/ProbeSynth.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>

#include "iv/ProbeAnalysis.h"

namespace varnel::test {

double SynthIes(const SynthProbe& p) {
  const double e = kElementaryCharge;
  return e * p.Density * p.AreaM2 * std::sqrt(e * p.Te / (2 * std::numbers::pi * kElectronMass));
}

double SynthIis(const SynthProbe& p) {
  const double e = kElementaryCharge;
  // exp(-0.5) is the Bohm sheath-edge density factor; multiplying Te in eV by e gives the energy
  // in joules.
  return std::exp(-0.5) * e * p.Density * p.AreaM2 * std::sqrt(e * p.Te / (p.IonMassU * kAtomicMassUnit));
}

double SynthVf(const SynthProbe& p) {
  // This follows from setting I_es·exp((Vf - Vp)/Te) equal to I_is. The ion slope drops out
  // because its term is zero at Vf.
  return p.Vp - p.Te * std::log(SynthIes(p) / SynthIis(p));
}

double SynthCurrent(const SynthProbe& p, double v) {
  const double ies = SynthIes(p), iis = SynthIis(p), vf = SynthVf(p);
  const double ion = -iis * (1 + p.IonSlopePerTe * (vf - v) / p.Te);
  const double electrons =
      v < p.Vp ? ies * std::exp((v - p.Vp) / p.Te) : ies * (1 + p.SatSlopePerTe * (v - p.Vp) / p.Te);
  return ion + electrons;
}

SynthSweep MakeProbeSweep(const SynthProbe& p) {
  SynthSweep s;
  s.Ies = SynthIes(p);
  s.Iis = SynthIis(p);
  s.Vf = SynthVf(p);
  const double lo = p.Vp - p.BelowTe * p.Te, hi = p.Vp + p.AboveTe * p.Te;
  const std::size_t n = p.SamplesPerSweep;
  std::vector<double> ramp;  // the probe voltage in recording order, before noise
  if (p.Sweeps <= 1) {
    for (std::size_t k = 0; k < n; ++k) ramp.push_back(lo + (hi - lo) * static_cast<double>(k) / static_cast<double>(n - 1));
  } else {
    // Each fall takes a third of a rise's samples. Rises divide by n, not n - 1, so each one stops
    // a step short of hi and the next fall starts at hi.
    const std::size_t fall = n / 3;
    // Part-way down a fall: from 60% of the range to the bottom.
    for (std::size_t k = fall * 2 / 5; k < fall; ++k)
      ramp.push_back(hi - (hi - lo) * static_cast<double>(k) / static_cast<double>(fall));
    for (int sweep = 0; sweep < p.Sweeps; ++sweep) {
      for (std::size_t k = 0; k < n; ++k)
        ramp.push_back(lo + (hi - lo) * static_cast<double>(k) / static_cast<double>(n));
      for (std::size_t k = 0; k < fall; ++k)
        ramp.push_back(hi - (hi - lo) * static_cast<double>(k) / static_cast<double>(fall));
    }
    // Part-way up a rise: to 40% of the range.
    for (std::size_t k = 0; k < n * 2 / 5; ++k)
      ramp.push_back(lo + (hi - lo) * static_cast<double>(k) / static_cast<double>(n));
  }
  // A fixed seed makes every sweep repeatable from run to run.
  std::mt19937_64 rng(p.Seed);
  std::normal_distribution<double> gauss(0.0, 1.0);
  const double noise = p.NoiseOfIes * s.Ies;
  for (std::size_t k = 0; k < ramp.size(); ++k) {
    const double v = ramp[k] + (p.VoltageNoise > 0 ? p.VoltageNoise * gauss(rng) : 0.0);
    s.t.push_back(1e-6 * static_cast<double>(k));
    s.v.push_back(v);
    // The current is taken at the noise-free ramp voltage, so voltage noise moves only the
    // recorded v and never i.
    s.i.push_back(SynthCurrent(p, ramp[k]) + (noise > 0 ? noise * gauss(rng) : 0.0));
  }
  return s;
}

std::string SynthRecordingCsv(const SynthSweep& s) {
  std::string text = "Time (s),CH1 (V),CH2 (A)\r\n";
  char line[96];
  for (std::size_t k = 0; k < s.v.size(); ++k) {
    std::snprintf(line, sizeof line, "%.9E,%.9E,%.9E\r\n", s.t[k], s.v[k], s.i[k]);
    text += line;
  }
  return text;
}

}  // namespace varnel::test
