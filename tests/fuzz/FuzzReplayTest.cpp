// Replays the seeds of every fuzz target and every input that ever broke one (fuzz/crashes)
// through the target's own checks, so a finding stays fixed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <vector>

#include "FuzzCheck.h"

namespace varnel::fuzz {
namespace {

namespace fs = std::filesystem;

// Pairs a target's name with the function that runs one input through that target's checks. The
// name picks the target's corpus and crashes subfolders and also names the test instance.
struct Target {
  const char* name;
  void (*oneInput)(Bytes);
};

std::vector<fs::path> FilesIn(const fs::path& dir) {
  std::vector<fs::path> files;
  // A missing folder gives an empty list. That is harmless for crashes, but for the corpus the
  // test's assertion then fails.
  if (!fs::is_directory(dir)) return files;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file() && e.path().filename().string()[0] != '.') files.push_back(e.path());
  // Sorted so that the inputs replay in the same order on every run.
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::uint8_t> ReadBytes(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  // Binary mode keeps every byte as stored.
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Lets gtest print a parameter by its name rather than as raw bytes.
void PrintTo(const Target& t, std::ostream* os) { *os << t.name; }

class FuzzReplay : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzReplay, SeedsAndFormerFindingsKeepEveryProperty) {
  const fs::path root(VARNEL_FUZZ_DIR);
  auto files = FilesIn(root / "corpus" / GetParam().name);
  ASSERT_FALSE(files.empty()) << "no seeds in " << (root / "corpus" / GetParam().name);
  const auto crashes = FilesIn(root / "crashes" / GetParam().name);
  files.insert(files.end(), crashes.begin(), crashes.end());
  for (const fs::path& file : files) {
    const std::vector<std::uint8_t> bytes = ReadBytes(file);
    try {
      GetParam().oneInput(bytes);
    } catch (const std::exception& e) {
      ADD_FAILURE() << file.string() << ": " << e.what();
    }
  }
}

// The lambda names each instance after its target, e.g.
// Targets/FuzzReplay.SeedsAndFormerFindingsKeepEveryProperty/iv_csv.
INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay,
                         ::testing::Values(Target{"spectrs", SpectrsOneInput},
                                           Target{"tokens", TokensOneInput}, Target{"iv_csv", IvCsvOneInput},
                                           Target{"iv_dat", IvDatOneInput},
                                           Target{"line_table", LineTableOneInput},
                                           Target{"coeffs", CoeffsOneInput},
                                           Target{"batch_cli", BatchCliOneInput},
                                           Target{"filtered_csv", FilteredCsvOneInput},
                                           Target{"peak_files", PeakFilesOneInput},

                                           Target{"probe", ProbeOneInput}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace varnel::fuzz
