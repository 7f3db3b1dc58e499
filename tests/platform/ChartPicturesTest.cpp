// A chart saved as a picture and printed: every filter entry writes its own format whatever
// the name says, the metafiles hold the chart's texts and lines for independent readers,
// and the picture command answers a cancelled dialog or an unknown type with its message.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <cmath>
#include <filesystem>
#include <regex>
#include <string>

#include "platform/Chart.h"
#include "platform/ChartPicture.h"
#include "platform/ChartPrint.h"
#include "platform/Prompts.h"
#include "platform/SaveDialogs.h"
#include "support/TempDir.h"
#include "text/Encoding.h"
#include "text/TextFile.h"

namespace varnel {
namespace {

using test::TempDir;

// Two spectra of 3000 points under Russian titles, as the main window shows them.
class ChartPictureTest : public ::testing::Test {
 protected:
  // Builds the fixture chart at 720 by 480, the size the bitmap check later expects back from the
  // saved picture.
  ChartPictureTest() {
    chart.resize(720, 480);
    chart.SetTitle("Спектры");
    chart.SetBottomAxisTitle("Дл.волны, нм");
    chart.SetLeftAxisTitle("I");
    for (int k = 0; k < 2; ++k) {
      // Series are named shot_01 and shot_02, the legend texts the metafile test searches for.
      ChartSeries& s = chart.AddSeries(SeriesKind::Line, "shot_0" + std::to_string(k + 1));
      for (int i = 0; i < 3000; ++i) {
        // x runs from 305.5 to 305.5 + 2999 * 0.0028 = 313.8972, so both peaks (at 307 and 308)
        // fall inside the range.
        const double x = 305.5 + i * 0.0028;
        // Each curve is a 200 baseline with an 800-high Gaussian of width 0.05 and a 0 to 4 ripple
        // from i % 5.
        s.Add(x, 200 + 800 * std::exp(-0.5 * std::pow((x - 307 - k) / 0.05, 2)) + (i % 5));
      }
    }
    chart.ResetZoom();
  }

  // Returns an empty string when the program is not on the path, "failed" when it times out after
  // 120 s, crashes or exits nonzero, and otherwise the contents of the output file.
  static std::string RunReader(const QString& program, const QStringList& args, const std::string& out) {
    if (QStandardPaths::findExecutable(program).isEmpty()) return {};
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
      return "failed";
    return ReadWholeFile(out);
  }

  // The most points of a polyline element whose style holds `stroke`.
  static int LongestPolyline(const std::string& svg, const std::string& stroke) {
    int best = 0;
    // When an element has no closing "/>", find returns npos and substr takes the rest of the
    // document.
    for (size_t at = svg.find("<polyline"); at != std::string::npos; at = svg.find("<polyline", at + 1)) {
      const std::string element = svg.substr(at, svg.find("/>", at) - at);
      // Requiring a quote or semicolon right after the stroke value stops a colour from matching a
      // longer colour name that starts with it.
      if (element.find(stroke + "\"") == std::string::npos && element.find(stroke + ";") == std::string::npos)
        continue;
      // Each point is written as "x,y", so the comma count serves as the point count.
      best = std::max(best, static_cast<int>(std::count(element.begin(), element.end(), ',')));
    }
    return best;
  }

  Chart chart;
  TempDir dir;
};

TEST_F(ChartPictureTest, EachFilterEntryWritesItsFormatWhateverTheName) {
  // Every file is named .bmp, so only the filter index can decide which leading bytes get written.
  const struct {
    int index;
    std::string magic;
  } cases[] = {
      {1, "BM"},   {2, std::string("\x01\0\0\0", 4)}, {3, "\xD7\xCD\xC6\x9A"}, {4, "\x89PNG"}, {5, "<?xml"},
      {6, "%PDF-"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    const std::string path = dir.File("ChartSpectrumCurves" + std::to_string(c.index) + ".bmp");
    ASSERT_TRUE(SaveChartPicture(chart, path, c.index));
    const std::string b = ReadWholeFile(path);
    EXPECT_EQ(b.substr(0, c.magic.size()), c.magic);
  }
  // The bitmap has the chart's size on screen.
  QImage img;
  ASSERT_TRUE(img.load(QString::fromStdString(dir.File("ChartSpectrumCurves1.bmp")), "BMP"));
  EXPECT_EQ(img.size(), QSize(720, 480));
}

TEST_F(ChartPictureTest, AnIndexOutsideTheFormatsWritesNothing) {
  // Indices 0, 7 and 42 fall outside the 1 to 6 used above.
  for (int index : {0, 7, 42}) EXPECT_FALSE(SaveChartPicture(chart, dir.File("chart.bmp"), index));
  // The directory staying empty shows that a rejected index creates no file at all, not even an
  // empty one.
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST_F(ChartPictureTest, MetafilesHoldTheChartsTextsAndLinesForIndependentReaders) {
  const std::string emf = dir.File("chart.emf"), wmf = dir.File("chart.wmf");
  ASSERT_TRUE(SaveChartPicture(chart, emf, 2));
  ASSERT_TRUE(SaveChartPicture(chart, wmf, 3));

  const std::string fromEmf = RunReader(
      "emf2svg-conv", {"-i", QString::fromStdString(emf), "-o", QString::fromStdString(emf + ".svg")},
      emf + ".svg");
  const std::string fromWmf = RunReader(
      "wmf2svg", {"-o", QString::fromStdString(wmf + ".svg"), QString::fromStdString(wmf)}, wmf + ".svg");
  // The test skips if either converter is missing; a failure of an installed converter is reported
  // instead.
  if (fromEmf.empty() || fromWmf.empty()) GTEST_SKIP() << "emf2svg-conv or wmf2svg is not installed";
  ASSERT_NE(fromEmf, "failed");
  ASSERT_NE(fromWmf, "failed");

  // Title, axis title and legend entries as text; the two spectra as lines in their colours.
  for (const char* text : {"Спектры", "Дл.волны, нм", "shot_01", "shot_02"}) {
    EXPECT_NE(fromEmf.find(std::string("[CDATA[") + text + "]]"), std::string::npos) << text;
    // The WMF converter writes text in the single-byte encoding, so the expected text is converted
    // from UTF-8 before searching.
    EXPECT_NE(fromWmf.find(">" + Utf8ToCp1251(text) + "</text>"), std::string::npos) << text;
  }
  // The EMF reader gives colours as hex values, the WMF reader as named CSS strokes.
  for (const std::string& stroke : {std::string("stroke=\"#FF0000\""), std::string("stroke=\"#008000\"")})
    EXPECT_NE(fromEmf.find(stroke), std::string::npos) << stroke;
  // More than 100 points of the 3000 shows each spectrum is drawn as a long polyline rather than a
  // few segments.
  EXPECT_GT(LongestPolyline(fromWmf, "stroke:red"), 100);
  EXPECT_GT(LongestPolyline(fromWmf, "stroke:green"), 100);
  // No <image element means the chart was drawn as vectors, not embedded as a bitmap.
  EXPECT_EQ(fromEmf.find("<image"), std::string::npos);
  EXPECT_EQ(fromWmf.find("<image"), std::string::npos);
}

TEST_F(ChartPictureTest, ThePictureCommandSaysWhenNothingWasSaved) {
  ScriptedPrompts prompts;
  SaveDialogs dialogs;
  EXPECT_EQ(dialogs.SaveChartDialog.filter, kPictureFilter);

  // The three scripted answers are used in order by the three calls below.
  prompts.files.push_back(std::nullopt);                                       // cancelled
  prompts.files.push_back(ScriptedPrompts::FileAnswer{dir.File("a.png"), 7});  // no such type
  prompts.files.push_back(ScriptedPrompts::FileAnswer{dir.File("ChartTemperatureCurves.bmp"), 2});
  for (int i = 0; i < 3; ++i)
    SaveChartPictureWithDialog(chart, dialogs.SaveChartDialog, "ChartTemperatureCurves");

  ASSERT_EQ(prompts.fileDialogs.size(), 3u);
  for (const auto& d : prompts.fileDialogs) EXPECT_EQ(d.fileName, "ChartTemperatureCurves");
  // Only the cancelled dialog and index 7 produce a message; the third answer saves silently.
  ASSERT_EQ(prompts.messages.size(), 2u);
  for (const auto& m : prompts.messages) {
    EXPECT_EQ(m.text, kNotSaved);
    EXPECT_EQ(m.icon, MessageIcon::Information);
  }
  EXPECT_FALSE(FileExists(dir.File("a.png")));
  // Index 2 wrote the EMF format even though the file is named .bmp.
  EXPECT_EQ(ReadWholeFile(dir.File("ChartTemperatureCurves.bmp")).substr(40, 4), " EMF");
}

TEST_F(ChartPictureTest, PrintingWithoutAPrinterWritesTheChartOnALandscapePdfPage) {
  // Only without a printer does printing fall back to a file dialog, so the test skips when one
  // exists.
  if (HavePrinter()) GTEST_SKIP() << "a printer is set up here";
  ScriptedPrompts prompts;
  // The scripted answer chooses curves.pdf in place of the suggested name.
  prompts.files.push_back(ScriptedPrompts::FileAnswer{dir.File("curves.pdf"), 1});
  PrintChart(chart, "ChartTemperatureCurves.pdf");
  ASSERT_EQ(prompts.fileDialogs.size(), 1u);
  EXPECT_EQ(prompts.fileDialogs[0].fileName, "ChartTemperatureCurves.pdf");
  const std::string b = ReadWholeFile(dir.File("curves.pdf"));
  EXPECT_EQ(b.substr(0, 5), "%PDF-");
  // 842 by 595 points with the width first is an A4 page in landscape; the regex also accepts
  // decimal zeros.
  EXPECT_TRUE(std::regex_search(b, std::regex(R"(/MediaBox \[0 0 842(\.0*)? 595(\.0*)?\])")));
}

}  // namespace
}  // namespace varnel
