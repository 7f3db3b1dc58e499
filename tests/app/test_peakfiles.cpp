// The peak files "Peaks.txt" and "PeaksForOrigin.txt": their lines, and the two commands
// that write them.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "app/PeakFiles.h"
#include "app/Startup.h"
#include "app/Tessan.h"
#include "platform/Prompts.h"
#include "support/ErrorText.h"
#include "support/TempDir.h"
#include "text/TextFile.h"

namespace varnel {
namespace {

using test::TempDir;
using Lines = std::vector<std::string>;

// Builds one spectrum's peak list. Each PeakPos is given as {position, intensity, line number}.
// The position and intensity fill the two columns of a row, and the line number is the one error
// messages name.
CurvePeaks PeakCurve(std::vector<PeakPos> points, std::string title) {
  CurvePeaks c;
  c.points = std::move(points);
  c.Title = std::move(title);
  return c;
}

// The two peaks are not in ascending position. The Peaks file keeps them in the order given:
// 656.28 first, then 486.10.
CurvePeaks OneSpectrum() {
  return PeakCurve({{656.28, 123.25, 1}, {486.1, 50, 2}}, "a.txt");
}

// The second spectrum lacks line 2; the third has line 4, which the first lacks.
std::vector<CurvePeaks> MissingLines() {
  return {PeakCurve({{5.5, 10, 1}, {486.1, 50, 2}, {656.28, 123.25, 3}}, "a"),
          PeakCurve({{5.5, 11, 1}, {656.28, -0.5, 3}}, "b"),
          PeakCurve({{5.5, 12, 1}, {486.1, 52.25, 2}, {656.28, 1234.5678, 3}, {700, 9, 4}}, "c")};
}

// Each spectrum gets an opening rule with its title, one row per peak and a closing rule. A
// spectrum without peaks ("b") still gets both rules. Rows hold the position with two decimals
// padded to five characters (" 5.50"), a tab, then the intensity with four decimals padded to ten
// ("   -0.5000").
TEST(PeakFileLines, PeaksHasOneBlockPerSpectrum) {
  EXPECT_EQ(
      PeaksFileLines({OneSpectrum(), PeakCurve({}, "b"), PeakCurve({{5.5, -0.5, 3}}, "c")}),
      (Lines{
          "//--------------------a.txt--------------------\\\\", "656.28\t  123.2500", "486.10\t   50.0000",
          "//----------------------------------------\\\\", "//--------------------b--------------------\\\\",
          "//----------------------------------------\\\\", "//--------------------c--------------------\\\\",
          " 5.50\t   -0.5000", "//----------------------------------------\\\\"}));
  // No spectra give no lines at all, not even a rule.
  EXPECT_TRUE(PeaksFileLines({}).empty());
}

TEST(PeakFileLines, OriginHeaderNamesEverySpectrum) {
  std::vector<CurvePeaks> three = MissingLines();
  // One intensity column per spectrum, numbered from 1 in list order.
  EXPECT_EQ(PeaksForOriginLines(three).front(), "lambda\tI1\tI2\tI3");
  // With the first spectrum alone there is one column, and the rows repeat its three peaks.
  three.resize(1);
  EXPECT_EQ(PeaksForOriginLines(three),
            (Lines{"lambda\tI1", " 5.50\t   10.0000", "486.10\t   50.0000", "656.28\t  123.2500"}));
}

TEST(PeakFileLines, OriginRowsFollowTheLinesOfTheFirstSpectrum) {
  const Lines lines = PeaksForOriginLines(MissingLines());
  EXPECT_EQ(lines, (Lines{"lambda\tI1\tI2\tI3", " 5.50\t   10.0000\t   11.0000\t   12.0000",
                          "486.10\t   50.0000\t\t   52.2500", "656.28\t  123.2500\t   -0.5000\t 1234.5678"}));
  // A first spectrum without peaks gives the header alone, whatever the others hold.
  std::vector<CurvePeaks> firstEmpty = MissingLines();
  // The others still hold peaks, yet no row is written, because rows come only from the first
  // spectrum.
  firstEmpty.front().points.clear();
  EXPECT_EQ(PeaksForOriginLines(firstEmpty), Lines{"lambda\tI1\tI2\tI3"});
}

TEST(PeakFileLines, OriginFindsLinesInSpectraWhosePeaksAreOutOfLineOrder) {
  // Peaks in line order are the rule; out of order or repeated, a line still finds its first peak.
  const std::vector<CurvePeaks> spectra = {
      PeakCurve({{5.5, 10, 1}, {486.1, 50, 2}, {656.28, 123.25, 3}}, "a"),
      PeakCurve({{656.28, 3, 3}, {5.5, 1, 1}, {656.28, 33, 3}}, "b"),
      PeakCurve({{486.1, 2, 2}, {486.1, 22, 2}}, "c")};
  EXPECT_EQ(PeaksForOriginLines(spectra),
            (Lines{"lambda\tI1\tI2\tI3", " 5.50\t   10.0000\t    1.0000\t", "486.10\t   50.0000\t\t    2.0000",
                   "656.28\t  123.2500\t    3.0000\t"}));
}

TEST(PeakFileLines, APeakThatIsNotANumberNamesItsSpectrumAndLine) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<CurvePeaks> spectra = {PeakCurve({{5.5, 10, 1}, {nan, 50, 7}}, "s1"),
                                           PeakCurve({{5.5, nan, 1}}, "s2")};
  EXPECT_EQ(test::ErrorText([&] { PeaksFileLines(spectra); }),
            "Invalid floating point operation (спектр \"s1\", линия 7)");
  EXPECT_EQ(test::ErrorText([&] { PeaksForOriginLines(spectra); }),
            "Invalid floating point operation (спектр \"s2\", линия 1)");
}

// Starts the main window for each test, with m pointing at it.
class PeakFileCommands : public test::MainWindowTest {
 protected:
  void SetUp() override {
    Start();
    m = w;
  }

  TFrmMAIN* m = nullptr;
};

// Each case sets the peaks and queues the answer to the next file dialog. It then runs the
// command, checks the file name the dialog proposed, and compares the written file byte for byte
// with the golden file of the test data.
TEST_F(PeakFileCommands, WriteTheFilesAsLaidOut) {
  struct Case {
    void (TFrmMAIN::*command)();
    std::vector<CurvePeaks> peaks;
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
    // The path is named after the golden file, so each case writes its own file.
    prompts.files.push_back(ScriptedPrompts::FileAnswer{out, 1});
    (m->*c.command)();
    ASSERT_FALSE(prompts.fileDialogs.empty());
    EXPECT_EQ(prompts.fileDialogs.back().fileName, c.proposed);
    EXPECT_EQ(TempDir::Read(out), TempDir::Read(std::string(VARNEL_TEST_DATA "/") + c.golden)) << c.golden;
  }
  // A successful save shows no message.
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(PeakFileCommands, TitlesAreWrittenInTheEightBitCodePage) {
  m->ws.CurvePeaksList = {PeakCurve({{500, 1, 1}}, "спектр")};
  const std::string out = dir.File("p.txt");
  prompts.files.push_back(ScriptedPrompts::FileAnswer{out, 1});
  m->N4Click();
  const std::string bytes = TempDir::Read(out);
  // The title follows 2 slashes and 20 dashes, 22 bytes in all. The six-letter title then takes
  // exactly 6 bytes, one per letter, so the first 28 bytes cover the whole title.
  EXPECT_EQ(bytes.substr(0, 28), "//--------------------\xF1\xEF\xE5\xEA\xF2\xF0");
}

TEST_F(PeakFileCommands, CancelShowsTheMessageAndWritesNothing) {
  m->ws.CurvePeaksList = {OneSpectrum()};
  for (auto command : {&TFrmMAIN::N4Click, &TFrmMAIN::Origin1Click}) {
    // An empty answer stands for the dialog being cancelled.
    prompts.files.push_back(std::nullopt);
    (m->*command)();
    ASSERT_FALSE(prompts.messages.empty());
    EXPECT_EQ(prompts.messages.back().text, "Сохранение не произведено!");
    EXPECT_EQ(prompts.messages.back().icon, MessageIcon::Information);
  }
  // Exactly one message per command, and neither file exists afterwards.
  EXPECT_EQ(prompts.messages.size(), 2u);
  EXPECT_FALSE(FileExists(dir.File("Peaks.txt")));
  EXPECT_FALSE(FileExists(dir.File("PeaksForOrigin.txt")));
}

// CurvePeaksList is empty here, so both commands return before any dialog or message.
TEST_F(PeakFileCommands, WithoutPeaksNeitherCommandAsks) {
  m->N4Click();  // a dialog would be an unexpected prompt
  m->Origin1Click();
  EXPECT_TRUE(prompts.fileDialogs.empty());
  EXPECT_TRUE(prompts.messages.empty());
}

}  // namespace
}  // namespace varnel
