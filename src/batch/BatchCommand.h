#pragma once
// The command line of varnel-batch: options, help and version, messages on the error
// stream, the progress bar, the exit status.
#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "batch/BatchRun.h"

namespace varnel {

// Exit statuses of the batch run.
inline constexpr int kBatchOk = 0;
inline constexpr int kBatchFailed = 1;   // nothing written
inline constexpr int kBatchUsage = 2;    // the command line was wrong
inline constexpr int kBatchSkipped = 3;  // written, but some files or spectra were left out (--keep-going)

// Runs the batch command with its arguments (argv[0] is the program); "probe" as the first
// argument runs the probe analysis instead (ProbeBatchMain). Help and version go to
// `out`; messages and the progress bar go to `err`. The bar is drawn only when `progressBar`
// is true (the error stream is a terminal) and the run lasts longer than a second.
int BatchMain(int argc, const char* const* argv, std::ostream& out, std::ostream& err, bool progressBar);

// The command line read: what to run, or the exit status when there is nothing to run (help,
// version, a mistake, each already told on `out` or `err`).
struct BatchCommandLine {
  int Exit = -1;  // -1: run
  BatchSettings Settings;
  std::vector<std::string> Files;
  std::string Folder = ".";
  bool Json = false;
  bool Quiet = false;
};
BatchCommandLine ParseBatchCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// One frame of the progress bar: "\r[####......]  done/total spectra", `width` cells wide.
std::string ProgressBarText(size_t done, size_t total, int width);

// A text as it may go to a terminal: control characters (C0, DEL and the C1 range) and bytes
// that are not UTF-8 become "?", so that no title or file name can move the cursor, retitle
// the window or clear the screen. Line ends stay when `keepLineEnds`.
std::string TerminalText(std::string_view text, bool keepLineEnds = false);

// Writes one message to the error stream as "<who>: <text>" and a line end, with the text
// made safe for a terminal (TerminalText): file names and titles in it may hold anything.
void SayTo(std::ostream& err, std::string_view who, std::string_view text);

}  // namespace varnel
