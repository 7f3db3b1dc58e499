/*
 * Finds the help documents for the main window: FindManual looks for the manual, HelpDocuments
 * lists the existing help files to open in order, and ManualPathText gives the path to report when
 * none opens.
 */
#include "app/HelpAndTools.h"

#include <filesystem>

namespace varnel {

namespace fs = std::filesystem;

const char* const kHelpFileName = "SpectrHelp.chm";
const char* const kHelpNotOpenedMessage =
    "Запуск из программы не удался, откройте прилагающийся файл справки вручную";

std::string FindManual(const std::string& programDir) {
  // The installed location is checked first, so it wins over the source tree's copy.
  std::vector<fs::path> places = {fs::path(programDir) / ".." / "share" / "varnel" / "help" / "index.html"};
#ifdef VARNEL_SOURCE_DIR
  places.push_back(fs::path(VARNEL_SOURCE_DIR) / "help" / "index.html");
#endif
  // The error_code overloads make an unreadable path count as absent instead of throwing.
  std::error_code ec;
  for (const fs::path& p : places)
    if (fs::is_regular_file(p, ec)) return fs::weakly_canonical(p, ec).string();
  return {};
}

std::vector<std::string> HelpDocuments(const std::string& workingDir, const std::string& manual) {
  std::vector<std::string> out;
  std::error_code ec;
  const fs::path chm = fs::path(workingDir) / kHelpFileName;
  if (fs::is_regular_file(chm, ec)) out.push_back(chm.string());
  // The working folder's help file goes first, so it is tried before the manual.
  if (!manual.empty() && fs::is_regular_file(manual, ec)) out.push_back(manual);
  return out;
}

std::string ManualPathText(const std::string& workingDir, const std::string& manual) {
  std::error_code ec;
  const fs::path chm = fs::path(workingDir) / kHelpFileName;
  // Without a manual, the working folder's help file path is reported even though it may not
  // exist.
  const std::string path = !manual.empty() ? manual : fs::absolute(chm, ec).lexically_normal().string();
  return path;
}

}  // namespace varnel
