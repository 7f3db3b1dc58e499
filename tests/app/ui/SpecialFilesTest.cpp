// A FIFO, a device or a folder given as a spectrum file is never waited on: it is told
// apart by its name alone and reported as what it is, while a missing file keeps its own
// message.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "MainWindowFixture.h"
#include "app/SpectrumFiles.h"
#include "platform/ErrorGuard.h"

namespace varnel::test {
namespace {

using SpecialFiles = MainWindowTest;

std::string NotRegular(const std::string& path, const char* kind) {
  return "Cannot open " + path + ": not a regular file (" + kind + ")";
}

TEST_F(SpecialFiles, AFifoADeviceOrAFolderIsNamedAsWhatItIsAndNeverRead) {
  Start();
  ASSERT_EQ(::mkfifo(dir.File("pipe.txt").c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo(dir.File("pipe.spectrs").c_str(), 0644), 0);
  std::filesystem::create_symlink("/dev/zero", dir.File("zero.txt"));
  std::filesystem::create_directory(dir.File("folder.txt"));
  ::alarm(60);  // a reader that waits on the FIFO ends the test binary instead of hanging
  EXPECT_EQ(DetectSpectrumFileKind(dir.File("pipe.txt")), SpectrumFileKind::Text);
  EXPECT_EQ(DetectSpectrumFileKind(dir.File("pipe.spectrs")), SpectrumFileKind::Container);
  EXPECT_EQ(DetectSpectrumFileKind(dir.File("zero.txt")), SpectrumFileKind::Text);
  // The command line and a drop on the chart.
  w->AddFiles({dir.File("pipe.txt"), dir.File("pipe.spectrs"), dir.File("zero.txt"), dir.File("folder.txt"),
               dir.File("missing.txt")});
  // "Открыть" with the text filter, then with the container filter.
  ErrorGuard([&] { Open(dir.File("pipe.txt"), 1); });
  ErrorGuard([&] { Open(dir.File("pipe.spectrs"), 2); });
  ::alarm(0);
  std::vector<std::string> texts;
  for (const auto& m : prompts.messages) texts.push_back(m.text);
  EXPECT_EQ(texts, (std::vector<std::string>{
                       NotRegular(dir.File("pipe.txt"), "a FIFO"),
                       NotRegular(dir.File("pipe.spectrs"), "a FIFO"),
                       NotRegular(dir.File("zero.txt"), "a device"),
                       NotRegular(dir.File("folder.txt"), "a folder"),
                       "Файл не найден: " + dir.File("missing.txt"),
                       NotRegular(dir.File("pipe.txt"), "a FIFO"),
                       "File not found or not opened, sorry:((",
                   }));
  EXPECT_EQ(chart().SeriesCount(), 0);
}

TEST_F(SpecialFiles, AMissingTextSpectrumStillAddsNothingSilently) {
  Start();
  Open(Spectrum("a.txt", {{1, 1}, {2, 2}, {3, 3}}));
  Add(dir.File("missing.txt"));
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_EQ(chart().SeriesCount(), 1);
}

}  // namespace
}  // namespace varnel::test
