#pragma once
// The flags of a line whose peak is doubtful, and their names. Header only: the workspace's
// peaks carry them, and the curves' fits and files name them.
#include <cstdint>
#include <string>

namespace varnel {

// Flags of one line in one spectrum (bits; 0: nothing doubtful).
enum LineFlag : std::uint32_t {
  kLineMissing = 1u << 0,    // no peak: no sample in the line's window
  kLineEdge = 1u << 1,       // the highest sample is the window's first or last and the spectrum
                             // rises on beyond it: a neighbour's flank, not a peak
  kLineShared = 1u << 2,     // another line of the spectrum took the same sample
  kLineBroad = 1u << 3,      // wider at half height than 1.5 times the median of the spectrum's
                             // unflagged peaks: a blend
  kLineSaturated = 1u << 4,  // a flat top of two or more samples at the spectrum's maximum
  kLineWeak = 1u << 5,       // height above the baseline under 3 times the noise
};
inline constexpr int kLineFlagCount = 6;
inline constexpr LineFlag kAllLineFlags[kLineFlagCount] = {kLineMissing, kLineEdge,      kLineShared,
                                                           kLineBroad,   kLineSaturated, kLineWeak};

// The name of one flag bit: "missing", "edge", "shared", "broad", "saturated" or "weak".
inline const char* LineFlagName(LineFlag flag) {
  switch (flag) {
    case kLineMissing:
      return "missing";
    case kLineEdge:
      return "edge";
    case kLineShared:
      return "shared";
    case kLineBroad:
      return "broad";
    case kLineSaturated:
      return "saturated";
    case kLineWeak:
      return "weak";
  }
  return "";
}

// The names of the flags set, in the order above, joined by single spaces; "" for none.
inline std::string LineFlagsText(std::uint32_t flags) {
  std::string text;
  for (LineFlag f : kAllLineFlags)
    if (flags & f) {
      if (!text.empty()) text += ' ';
      text += LineFlagName(f);
    }
  return text;
}

}  // namespace varnel
