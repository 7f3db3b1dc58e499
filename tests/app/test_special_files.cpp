// A FIFO or a device given as a spectrum file is never waited on: it is judged by its name
// alone, and loading it reports the file as not found.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "MainWindowFixture.h"
#include "app/SpectrumFiles.h"
#include "platform/ErrorGuard.h"

namespace varnel::test {
namespace {

using SpecialFiles = MainWindowTest;

TEST_F(SpecialFiles, AFifoOrADeviceIsNotReadAsASpectrum) {
  Start();
  ASSERT_EQ(::mkfifo(dir.File("pipe.txt").c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo(dir.File("pipe.spectrs").c_str(), 0644), 0);
  std::filesystem::create_symlink("/dev/zero", dir.File("zero.txt"));
  ::alarm(60);  // a reader that waits on the FIFO ends the test binary instead of hanging
  EXPECT_EQ(DetectSpectrumFileKind(dir.File("pipe.txt")), SpectrumFileKind::Text);
  EXPECT_EQ(DetectSpectrumFileKind(dir.File("pipe.spectrs")), SpectrumFileKind::Container);
  EXPECT_EQ(DetectSpectrumFileKind(dir.File("zero.txt")), SpectrumFileKind::Text);
  w->AddFiles({dir.File("pipe.txt"), dir.File("pipe.spectrs"), dir.File("zero.txt")});
  ErrorGuard([&] { Open(dir.File("pipe.spectrs"), 2); });
  ::alarm(0);
  ASSERT_EQ(prompts.messages.size(), 4u);
  EXPECT_EQ(prompts.messages[0].text, "Файл не найден: " + dir.File("pipe.txt"));
  EXPECT_EQ(prompts.messages[2].text, "Файл не найден: " + dir.File("zero.txt"));
  EXPECT_EQ(prompts.messages[3].text, "File not found or not opened, sorry:((");
  EXPECT_EQ(chart().SeriesCount(), 0);
}

}  // namespace
}  // namespace varnel::test
