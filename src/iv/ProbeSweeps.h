#pragma once
// The sweeps of a probe recording: every rising ramp of the swept voltage found in the rows of
// a recording, and their average on a common voltage grid; reading a recording for the probe
// analysis (one filtered sweep as the I-V window keeps it, or all rising sweeps averaged).
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "iv/IvFiles.h"

namespace varnel {

// A rising sweep: rows first..last (both included) of a recording, from a minimum of the
// voltage to the next maximum.
struct RisingSweep {
  std::size_t first = 0, last = 0;
};

// The rising sweeps of a voltage in recording order. Turning points are found with a
// hysteresis of 10% of the voltage's whole range, so noise on the voltage makes none; a rise
// counts when it spans at least 80% of that range (a ramp cut off by the start or the end of
// the recording does not).
std::vector<RisingSweep> FindRisingSweeps(std::span<const double> v);

struct AveragedSweeps {
  std::vector<double> x, y;  // ascending voltage; current averaged over the sweeps
  std::size_t sweeps = 0;    // how many were averaged
};
// Every rising sweep of the rows, averaged onto a common grid: the voltages that all of them
// cover are split into as many equal cells as the median sweep has samples, and each cell
// holding samples gives the mean voltage and mean current of the samples of every sweep in it.
// Raises EProbeError when the recording has no rising sweep.
AveragedSweeps AverageRisingSweeps(std::span<const double> v, std::span<const double> i);

// How the probe analysis takes a recording.
enum class SweepChoice {
  Filtered,  // the rising sweep the filter of the I-V window keeps
  Averaged,  // every rising sweep averaged (AverageRisingSweeps)
};

// What a recording file is: a raw CSV (time, CH1, CH2), a raw DAT (CH1 TAB CH2) or a file of
// points (a filtered file, or any CSV whose rows hold two fields), told apart by the name's end
// (".dat", any case) and by the number of fields in the CSV's second line.
enum class ProbeFileKind { RawCsv, RawDat, Points };
ProbeFileKind DetectProbeFileKind(const std::string& path, std::string_view text);

struct ProbeRecording {
  ProbeFileKind kind = ProbeFileKind::RawCsv;
  std::vector<double> v, i;
  std::size_t sweeps = 1;  // sweeps averaged
};
// Reads a recording for the probe analysis: raw recordings are filtered or averaged by
// `choice`; a file of points is taken whole (averaged over its rising sweeps with Averaged).
// CSV numbers use `sep`, DAT numbers `datSep`. Raises "File not found" for a missing file, the
// readers' errors, and EProbeError for no rising sweep.
ProbeRecording ReadProbeRecording(const std::string& path, SweepChoice choice, char sep, char datSep);
// The same for a file whose kind the caller knows (the I-V window's CSV and DAT commands).
ProbeRecording ReadProbeRecording(const std::string& path, ProbeFileKind kind, SweepChoice choice, char sep,
                                  char datSep);

}  // namespace varnel
