// Replays the fuzzer's seeds and every input that ever crashed it through the reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "container/SpectrsReader.h"
#include "text/Errors.h"

namespace varnel {
namespace {

namespace fs = std::filesystem;

// fuzz/ beside tests/ in the source tree.
const fs::path kFuzzDir = fs::path(VARNEL_TEST_DATA).parent_path().parent_path() / "fuzz";

// A missing folder gives an empty list, so the crashes folder may be absent. Dot-files are
// skipped, and the list is sorted so inputs replay in a stable order.
std::vector<fs::path> FilesIn(const fs::path& dir) {
  std::vector<fs::path> files;
  if (!fs::is_directory(dir)) return files;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file() && e.path().filename().string()[0] != '.') files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

TEST(SpectrsReaderCorpus, EveryInputIsReadWholeOrRejectedWithTheDefinedErrors) {
  auto files = FilesIn(kFuzzDir / "corpus");
  // The seed folder must hold files; otherwise the loop would pass without testing anything.
  ASSERT_FALSE(files.empty()) << "no seeds in " << kFuzzDir;
  const auto crashes = FilesIn(kFuzzDir / "crashes");
  files.insert(files.end(), crashes.begin(), crashes.end());

  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    // A fresh reader for each input, so curves from one file cannot change what the next one
    // yields.
    TSpectrsReader reader(TLocaleFormats{',', "%d.%m.%Y", "%H:%M:%S"});
    try {
      reader.Read(file.string());
    } catch (const EFileFormatError& e) {
      EXPECT_STREQ(e.what(), "Wrong file format");
      // A rejected input must leave the reader with no curves.
      EXPECT_EQ(reader.CurveCount(), 0);
      continue;
    }
    // For an accepted input, every curve must convert: each layer has as many values as X, and the
    // only errors allowed are the date and time conversion errors.
    for (int c = 0; c < reader.CurveCount(); ++c) {
      try {
        const TCurveInfo info = reader.GetCurveInfo(c);
        for (const auto& layer : info.PointsData.YValues)
          EXPECT_EQ(layer.size(), info.PointsData.XValues.size()) << "curve " << c;
      } catch (const EConvertError& e) {
        EXPECT_TRUE(std::strcmp(e.what(), "Invalid argument to date encode") == 0 ||
                    std::strcmp(e.what(), "Invalid argument to time encode") == 0)
            << e.what();
      }
    }
  }
}

}  // namespace
}  // namespace varnel
