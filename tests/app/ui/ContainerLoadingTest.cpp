/*
 * Tests how the main window loads ".spectrs" containers built by the test writer. Every layer of
 * every curve becomes one chart series, titled after its curve and coloured from the palette, with
 * white replaced by a shifted colour. A damaged, missing or undatable container adds no series.
 * Its message detail names the file and the byte offset of the failing record. Open empties the
 * chart before loading, while Add appends to what is shown.
 */
#include "MainWindowFixture.h"
#include "app/ui/SpectrumColors.h"
#include "platform/ErrorGuard.h"
#include "platform/StatusBar.h"
#include "support/SpectrsWriter.h"

namespace varnel::test {
namespace {

using ContainerLoading = MainWindowTest;

// Curve 1 has three layers, curve 2 one and curve 3 none. That makes 4 series, plus "first.txt"
// for 5. Tags run 0..4 across both files.
TEST_F(ContainerLoading, EveryLayerOfEveryCurveBecomesASpectrum) {
  Start();
  Open(Spectrum("first.txt", {{1, 1}, {2, 2}}));
  SpectrsFile f;
  f.Curves.push_back(TitledCurve("Проба 1", {300.5f, 301.f, 299.f}, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}));
  f.Curves.push_back(TitledCurve("Проба 2", {0.1f, 0.2f}, {{10, 20}}));
  f.Curves.push_back(TitledCurve("Без слоёв", {1, 2}, {}));
  Add(WriteSpectrs(dir, "two.spectrs", f), 2);

  ASSERT_EQ(chart().SeriesCount(), 5);
  const char* titles[] = {"first.txt",
                          "Проба 1  Дата:", "Проба 1  Дата:", "Проба 1  Дата:", "Проба 2  Дата:"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(chart().Series(i).Title(), titles[i]);
    EXPECT_EQ(chart().Series(i).Tag(), i);
    EXPECT_TRUE(chart().Series(i).MarksVisible());
  }
  // Points are widened from 32-bit floats and kept in ascending x; no point is dropped.
  const ChartSeries& l2 = chart().Series(2);
  // Series 2 is the second layer of "Проба 1": y {4, 5, 6} at x {300.5, 301, 299}. Sorted by x
  // this becomes 299→6, 300.5→4, 301→5, so Y(0) = 6 and Y(2) = 5.
  ASSERT_EQ(l2.Count(), 3);
  EXPECT_EQ(l2.X(0), 299.0);
  EXPECT_EQ(l2.X(1), static_cast<double>(300.5f));
  EXPECT_EQ(l2.Y(0), 6.0);
  EXPECT_EQ(l2.Y(2), 5.0);
  EXPECT_EQ(chart().Series(4).X(0), static_cast<double>(0.1f));
  // The counter counts series from both files.
  EXPECT_EQ(w->StatusMain->PanelText(1), "Спектров загружено: 5");
}

// Black stays black and red is kept. White at index 0 becomes black. At index 5 white must turn
// into something other than black in at least one of three calls.
TEST(ContainerColors, BlackIsShiftedRedKept) {
  const QColor black(0, 0, 0), white(255, 255, 255), red(255, 0, 0);
  EXPECT_EQ(ContainerSpectrumColor(black, 0), black);
  EXPECT_EQ(ContainerSpectrumColor(white, 0), black);
  EXPECT_EQ(ContainerSpectrumColor(red, 5), red);
  bool shifted = false;
  for (int t = 0; t < 3 && !shifted; ++t) shifted = ContainerSpectrumColor(white, 5) != black;
  EXPECT_TRUE(shifted);
}

TEST_F(ContainerLoading, TheWhitePaletteColourBecomesAShiftedColour) {
  Start();
  SpectrsFile f;
  f.Curves.push_back(TitledCurve("c", {1, 2}, {{1, 2}, {1, 2}, {1, 2}, {1, 2}, {1, 2}}));
  Open(WriteSpectrs(dir, "five.spectrs", f), 2);
  ASSERT_EQ(chart().SeriesCount(), 5);
  // Series 0 takes red, and series 4 would take white without the shift.
  EXPECT_EQ(chart().Series(0).Color(), QColor(255, 0, 0));  // red stays red in containers
  EXPECT_NE(chart().Series(4).Color(), QColor(255, 255, 255));
}

TEST_F(ContainerLoading, DamagedOrMissingFilesAddNothing) {
  Start();
  Open(Spectrum("first.txt", {{1, 1}, {2, 2}}));
  SpectrsFile bad;
  bad.Curves.push_back(TitledCurve("c", {1, 2}, {{1, 2}}));
  // The declared point count is larger than the bytes that follow, so reading fails as a wrong
  // format.
  bad.Curves[0].Size = 1000000;  // more points than the file holds
  prompts.files.push_back(ScriptedPrompts::FileAnswer{WriteSpectrs(dir, "bad.spectrs", bad), 2});
  // The command takes its path from the queued dialog answer.
  ErrorGuard([&] { w->N11Click(); });
  EXPECT_EQ(prompts.LastMessage(), "Wrong file format");
  prompts.files.push_back(ScriptedPrompts::FileAnswer{dir.File("missing.spectrs"), 2});
  ErrorGuard([&] { w->N11Click(); });
  EXPECT_EQ(prompts.LastMessage(), "File not found or not opened, sorry:((");
  // Neither failing file added anything to "first.txt".
  ASSERT_EQ(chart().SeriesCount(), 1);
  EXPECT_EQ(w->StatusMain->PanelText(1), "Спектров загружено: 1");
}

// The three good curves come before the bad date, yet none of them is shown. The container is
// accepted whole or not at all.
TEST_F(ContainerLoading, AContainerWhoseTitlesCannotBeMadeIsRefusedWhole) {
  Start();
  Open(Spectrum("first.txt", {{1, 1}, {2, 2}}));
  SpectrsFile f;
  for (int c = 0; c < 3; ++c)
    f.Curves.push_back(TitledCurve("Серия " + std::to_string(c), {1, 2}, {{1, 2}, {3, 4}}));
  // The fourth curve's date is 30 February.
  f.Curves.push_back(TitledCurve("Серия 3", {1, 2}, {{1, 2}}));
  f.Curves.back().Attributes.push_back(SpectrsRecord::Date("Дата съёмки", 2013, 2, 30));
  const std::string path = WriteSpectrs(dir, "bad-date.spectrs", f);

  Add(path, 2);
  EXPECT_EQ(prompts.LastMessage(), "Invalid argument to date encode");
  EXPECT_EQ(chart().SeriesCount(), 1) << "no spectrum of the refused container";
  EXPECT_EQ(w->StatusMain->PanelText(1), "Спектров загружено: 1");
  // The detail names the file and the offset of the date's record.
  const std::string bytes = BuildSpectrs(f);
  // The record begins 8 bytes before its UTF-16LE name, and the detail reports that start.
  const size_t name = bytes.find(Utf8ToUtf16Le("Дата съёмки"));
  ASSERT_NE(name, std::string::npos);
  EXPECT_EQ(prompts.LastDetail(),
            "Файл: " + path + "\nСмещение от начала файла: " + std::to_string(name - 8) + " байт");

  // "Открыть" empties the chart first; the counter follows it although the file fails.
  prompts.messages.clear();
  // Open clears the chart before the file fails, so both the chart and the counter drop to 0.
  ErrorGuard([&] { Open(path, 2); });
  EXPECT_EQ(prompts.LastMessage(), "Invalid argument to date encode");
  EXPECT_EQ(chart().SeriesCount(), 0);
  EXPECT_EQ(w->StatusMain->PanelText(1), "Спектров загружено: 0");
}

TEST_F(ContainerLoading, ADamagedContainerSaysWhereTheDamageIs) {
  Start();
  SpectrsFile f;
  f.Curves.push_back(TitledCurve("c", {1, 2}, {{1, 2}}));
  const std::string whole = BuildSpectrs(f);
  // Cut inside the Y layer: the reader finds the damage at the point block's size check,
  // which stands right after the plug-in count.
  const std::string cut = whole.substr(0, whole.size() - 2);
  const std::string path = dir.Write("cut.spectrs", cut);
  Add(path, 2);
  EXPECT_EQ(prompts.LastMessage(), "Wrong file format");
  // The points take 4 floats of 4 bytes (x and one layer of 2 each), 16 bytes. Before them stand 3
  // words, 12 bytes. The reported offset is pointBlock + 12, just past those words.
  const size_t pointBlock = whole.size() - 4 * 4 - 12;  // X and one layer of 2 floats, 3 words
  EXPECT_EQ(prompts.LastDetail(),
            "Файл: " + path + "\nСмещение от начала файла: " + std::to_string(pointBlock + 12) + " байт");
  EXPECT_EQ(chart().SeriesCount(), 0);
}

}  // namespace
}  // namespace varnel::test
