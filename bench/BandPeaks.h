// Peaks of a synthetic rotational band for the temperature-curve benchmarks: term energies
// grow as K(K+1), intensities follow Boltzmann at temperatures from 1500 to 2600 K with a
// percent of scatter.
#pragma once

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "curves/CurvePoints.h"

namespace varnel::bench {

inline TCoeffTable BandTable(int lines) {
  TCoeffTable t;
  for (int r = 0; r < lines; ++r) {
    const double k = r + 1.5;
    t.Coeffs[static_cast<size_t>(r)] = {1.0 + 0.05 * (r % 4), 0.6 + 0.9 * std::fabs(std::sin(0.7 * r + 0.3)),
                                        std::round(2.8776 * k * (k + 1))};
  }
  return t;
}

inline std::vector<CurvePeaks> BandPeaks(const TCoeffTable& t, int spectra, int lines) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> scatter(0.99, 1.01);
  std::vector<CurvePeaks> list(static_cast<size_t>(spectra));
  for (int s = 0; s < spectra; ++s) {
    const double temperature = 1500 + 1100.0 * s / (spectra - 1);
    CurvePeaks& p = list[static_cast<size_t>(s)];
    p.Title = "shot " + std::to_string(s + 1);
    for (int r = 0; r < lines; ++r) {
      const TCoeffInfo& c = t.Coeffs[static_cast<size_t>(r)];
      const double intensity = 3e4 * c.S * 2 * (r + 1.5) / c.k * std::exp(-c.F / temperature) * scatter(rng);
      p.points.push_back({306.4 + 0.3 * r, intensity, r + 1});
    }
  }
  return list;
}

}  // namespace varnel::bench
