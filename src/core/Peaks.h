#pragma once
// The peaks found in the spectra: per spectrum, one peak per line of the line table.
#include <cstdint>
#include <string>
#include <vector>

namespace varnel {

// One found peak: its wavelength and intensity, and the line-table row it belongs to.
struct PeakPos {
  double x = 0;
  double y = 0;
  int line = 0;  // 1-based line-table row
};

// The peaks of one spectrum, one entry per line that yielded a peak, in line order.
struct CurvePeaks {
  std::vector<PeakPos> points;
  std::string Title;
  std::uint32_t color = 0;  // 0xRRGGBB of the spectrum's line

  // The peak of a line, or nullptr when the spectrum has none for it.
  const PeakPos* FindLine(int line) const {
    for (const auto& p : points)
      if (p.line == line) return &p;
    return nullptr;
  }
};

}  // namespace varnel
