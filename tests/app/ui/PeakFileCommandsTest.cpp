// The peak files "Peaks.txt" and "PeaksForOrigin.txt": their lines, and the two commands
// that write them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "app/PeakCurves.h"
#include "app/PeakFiles.h"
#include "app/ui/Startup.h"
#include "app/ui/Tessan.h"
#include "platform/Prompts.h"
#include "support/TempDir.h"
#include "text/TextFile.h"

namespace varnel {
namespace {

using test::TempDir;
using test::MissingLines;
using test::OneSpectrum;
using test::PeakCurve;
using Lines = std::vector<std::string>;

// Start() brings up the main window before each test; m only keeps the fixture's window pointer
// under the shorter name that every test here uses.
class PeakFileCommands : public test::MainWindowTest {
 protected:
  void SetUp() override {
    Start();
    m = w;
  }

  TFrmMAIN* m = nullptr;
};

// Each case sets the peak list, runs one command and compares the written file byte for byte with
// the reference file of the same name in the test data folder.
TEST_F(PeakFileCommands, WriteTheFilesAsLaidOut) {
  struct Case {
    // A pointer to a member function, so one loop can drive both N4Click and Origin1Click.
    void (TFrmMAIN::*command)();
    std::vector<CurvePeaks> peaks;
    // proposed is the name the save dialog must offer. golden names both the reference file and
    // the output file in the temp dir, which gives every case its own output path.
    const char* proposed;
    const char* golden;
  } cases[] = {
      {&TFrmMAIN::N4Click, {OneSpectrum()}, "Peaks.txt", "peaks_one_spectrum.txt"},
      {&TFrmMAIN::Origin1Click, {OneSpectrum()}, "PeaksForOrigin.txt", "peaksfororigin_one_spectrum.txt"},
      {&TFrmMAIN::Origin1Click, MissingLines(), "PeaksForOrigin.txt", "peaksfororigin_missing_lines.txt"},
  };
  for (const Case& c : cases) {
    m->ws.CurvePeaksList = c.peaks;
    const std::string out = dir.File(c.golden);
    // The answer is queued before the command runs because the command takes it when it opens its
    // save dialog.
    prompts.files.push_back(ScriptedPrompts::FileAnswer{out, 1});
    (m->*c.command)();
    ASSERT_FALSE(prompts.fileDialogs.empty());
    // back() is the dialog this case opened, since each run appends one entry.
    EXPECT_EQ(prompts.fileDialogs.back().fileName, c.proposed);
    EXPECT_EQ(TempDir::Read(out), TempDir::Read(std::string(VARNEL_TEST_DATA "/") + c.golden)) << c.golden;
  }
  // No message over all three cases: a save that succeeds stays silent.
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(PeakFileCommands, TitlesAreWrittenInTheEightBitCodePage) {
  m->ws.CurvePeaksList = {PeakCurve({{500, 1, 1}}, "спектр")};
  const std::string out = dir.File("p.txt");
  prompts.files.push_back(ScriptedPrompts::FileAnswer{out, 1});
  m->N4Click();
  const std::string bytes = TempDir::Read(out);
  // The 28 bytes are "//" plus twenty dashes (22 characters), then six bytes, one for each letter
  // of the title. Each letter must therefore take a single byte, not the two bytes it takes in
  // UTF-8.
  EXPECT_EQ(bytes.substr(0, 28), "//--------------------\xF1\xEF\xE5\xEA\xF2\xF0");
}

TEST_F(PeakFileCommands, CancelShowsTheMessageAndWritesNothing) {
  m->ws.CurvePeaksList = {OneSpectrum()};
  for (auto command : {&TFrmMAIN::N4Click, &TFrmMAIN::Origin1Click}) {
    // An empty answer stands for a cancelled save dialog.
    prompts.files.push_back(std::nullopt);
    (m->*command)();
    ASSERT_FALSE(prompts.messages.empty());
    EXPECT_EQ(prompts.messages.back().text, "Сохранение не произведено!");
    EXPECT_EQ(prompts.messages.back().icon, MessageIcon::Information);
  }
  // Exactly one message for each of the two cancelled commands.
  EXPECT_EQ(prompts.messages.size(), 2u);
  EXPECT_FALSE(FileExists(dir.File("Peaks.txt")));
  EXPECT_FALSE(FileExists(dir.File("PeaksForOrigin.txt")));
}

TEST_F(PeakFileCommands, WithoutPeaksNeitherCommandAsks) {
  m->N4Click();  // a dialog would be an unexpected prompt
  m->Origin1Click();
  EXPECT_TRUE(prompts.fileDialogs.empty());
  EXPECT_TRUE(prompts.messages.empty());
}

}  // namespace
}  // namespace varnel
