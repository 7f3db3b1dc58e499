#pragma once
// Synthetic Langmuir-probe sweeps with known answers: a planar probe in a Maxwellian plasma,
// the ion current of Bohm's flux, the electron current exponential up to the plasma potential
// and saturated above it, with Gaussian noise.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace varnel::test {

struct SynthProbe {
  double Te = 3;          // eV
  double Vp = 5;          // V
  double Density = 1e16;  // m^-3, electrons and ions
  double AreaM2 = 2e-6;
  double IonMassU = 39.948;
  double BelowTe = 12, AboveTe = 4;  // the sweep runs from Vp - BelowTe*Te to Vp + AboveTe*Te
  std::size_t SamplesPerSweep = 5000;
  // 1: one rising ramp. More: a triangle wave that starts part-way down a fall, rises
  // `Sweeps` times (each followed by a fall of a third of its samples) and ends part-way up
  // a rise.
  int Sweeps = 1;
  double NoiseOfIes = 0;     // rms current noise as a share of I_es
  double VoltageNoise = 0;   // rms voltage noise, V
  double IonSlopePerTe = 0;  // the ion current grows by this share of I_is per Te below Vf
  double SatSlopePerTe = 0;  // the electron saturation current grows by this share per Te above Vp
  std::uint64_t Seed = 1;
};

struct SynthSweep {
  std::vector<double> t, v, i;  // time (s), voltage (V), current (A), in recording order
  double Ies = 0, Iis = 0, Vf = 0;
};

double SynthIes(const SynthProbe& p);
double SynthIis(const SynthProbe& p);
double SynthVf(const SynthProbe& p);
// The noise-free current at voltage v.
double SynthCurrent(const SynthProbe& p, double v);
SynthSweep MakeProbeSweep(const SynthProbe& p);
// A raw CSV recording of the sweep: "Time (s),CH1 (V),CH2 (A)", then time, voltage and current
// per row with 10 significant digits, CR LF.
std::string SynthRecordingCsv(const SynthSweep& s);

}  // namespace varnel::test
