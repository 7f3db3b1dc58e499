/*
 * Runs varnel-batch end to end: it reads the command line, checks the output folder, runs the
 * batch with an optional progress bar, reports each problem, then writes the result files
 * together. The folder is checked once before the run if it exists, and again after it is created,
 * so a bad folder is refused before the work and again if it changed meanwhile. The status is one
 * of kBatchOk, kBatchFailed, kBatchUsage or kBatchSkipped.
 */
#include "batch/BatchCommand.h"

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string_view>

#include "batch/BatchRun.h"
#include "batch/ProbeBatch.h"
#include "text/AtomicWrite.h"

namespace varnel {

int BatchMain(int argc, const char* const* argv, std::ostream& out, std::ostream& err, bool progressBar) {
  // argv is shifted by one, so the probe command sees "probe" as its program name.
  if (argc >= 2 && std::string_view(argv[1]) == "probe") return ProbeBatchMain(argc - 1, argv + 1, out, err);
  BatchCommandLine c = ParseBatchCommandLine(argc, argv, out, err);
  // An Exit of 0 or more means help, version or a mistake that has already been reported.
  if (c.Exit >= 0) return c.Exit;
  auto say = [&](const std::string& text) { SayTo(err, "varnel-batch", text); };

  // A folder that takes no new file is refused before the work, not after it.
  namespace fs = std::filesystem;
  std::error_code ec;
  const std::string folder = c.Folder.empty() ? "." : c.Folder;
  auto refuseFolder = [&](const std::exception& e) {
    say("папка результатов «" + folder + "» не принимает новых файлов (" + e.what() + "); ничего не записано");
    return kBatchFailed;
  };
  // A folder that does not exist yet is not an error here. It is created only after the run has
  // produced spectra.
  if (fs::is_directory(folder, ec)) {
    try {
      CheckFolderTakesNewFiles(folder);
    } catch (const std::exception& e) {
      return refuseFolder(e);
    }
  }

  const auto start = std::chrono::steady_clock::now();
  bool drawn = false;
  auto progress = [&](size_t done, size_t total) {
    if (c.Quiet || !progressBar) return;
    // The bar is held back for the first second. Once drawn, it is redrawn on every tick.
    if (!drawn && std::chrono::steady_clock::now() - start < std::chrono::seconds(1)) return;
    drawn = true;
    err << ProgressBarText(done, total, 30) << std::flush;
  };
  BatchResult r;
  try {
    r = RunBatch(c.Settings, c.Files, progress);
  } catch (const std::exception& e) {
    // Ends the bar's line so the message starts on a line of its own.
    if (drawn) err << "\n";
    say(e.what());
    return kBatchFailed;
  }
  if (drawn) err << "\n";
  if (const std::string advice = r.ToleranceAdvice(); !advice.empty()) say("предупреждение: " + advice);
  for (const BatchProblem& p : r.Problems) say(p.File + ": " + p.Message + " (пропущен)");
  if (r.Spectra.empty()) {
    say("ни один спектр не обработан, ничего не записано");
    return kBatchFailed;
  }
  try {
    fs::create_directories(folder);
    // Made just now, or changed meanwhile: the files are refused as a whole if it takes none.
    CheckFolderTakesNewFiles(folder);
  } catch (const std::exception& e) {
    return refuseFolder(e);
  }
  try {
    WriteBatchFiles(r, folder, c.Json, c.Settings.Jobs);
  } catch (const std::exception& e) {
    say(std::string(e.what()) + "; ничего не записано: файлы результатов в «" + folder + "» остались прежними");
    return kBatchFailed;
  }
  // Returns 3 when the files were written but some files or spectra were skipped.
  return r.Problems.empty() ? kBatchOk : kBatchSkipped;
}

}  // namespace varnel
