#pragma once
// varnel-batch probe: the probe analysis of many recordings without a window, one row per
// recording in "Probe.csv" (or "Probe.json"), and with --eedf one "<name> - EEDF.csv" each.
#include <iosfwd>
#include <string>
#include <vector>

#include "iv/ProbeSweeps.h"
#include "iv/ProbeTable.h"

namespace varnel {

struct ProbeBatchSettings {
  ProbeSettings Probe;
  SweepChoice Sweeps = SweepChoice::Filtered;
  bool KeepGoing = false;
};

struct ProbeBatchItem {
  std::string File;   // as given
  std::string Title;  // the recording's title (its name without ".csv"/".dat"), for the EEDF file
  ProbeTableRow Row;
};

struct ProbeBatchResult {
  std::vector<ProbeBatchItem> Items;  // the recordings analysed, in the order given
  std::vector<std::pair<std::string, std::string>> Problems;  // file and message, skipped (KeepGoing)
  ProbeProvenance Provenance;
};

// Raised for the first bad recording without KeepGoing; the text names the file.
struct ProbeBatchError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

ProbeBatchResult RunProbeBatch(const ProbeBatchSettings& s, const std::vector<std::string>& files);

// Writes Probe.csv (Probe.json with json) and with eedf "<title> - EEDF.csv" per recording
// (" (2)", " (3)" ... after a title met before) into folder, all of them or none (as
// WriteBatchFiles); returns the paths written.
std::vector<std::string> WriteProbeBatchFiles(const ProbeBatchResult& r, const std::string& folder, bool json,
                                              bool eedf);

// The "probe" command: argv[0] is "probe", the rest its options and recordings.
int ProbeBatchMain(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace varnel
