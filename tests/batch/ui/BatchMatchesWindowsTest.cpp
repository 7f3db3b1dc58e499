// The batch run's files are the windows' files: the same spectra through the main window
// (peak search, "Сохранить пики", "Экспорт пиков в Origin") and the curves window (the
// curves, the standard fit, "Экспорт данных в Origin", the fit table's CSV) give the same bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/ui/MainWindowFixture.h"
#include "batch/BatchRun.h"
#include "curves/ui/CalcCurve.h"
#include "curves/ui/FitTablePanel.h"
#include "support/SpectrsWriter.h"
#include "text/TextFile.h"

namespace varnel {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

const std::string kExamples = VARNEL_EXAMPLES;

class BatchMatchesWindows : public test::MainWindowTest {
 protected:
  void SetUp() override {
    for (const char* f : {"TableValues.txt", "Coeffs.txt", "shot_01.txt", "shot_02.txt", "shot_03.txt"})
      fs::copy_file(kExamples + "/" + f, dir.File(f));
  }

  // The windows' files for `files`, written into the folder "windows".
  void WindowsWrite(const std::vector<std::string>& files) {
    fs::create_directory(dir.File("windows"));
    Start(nullptr, files);
    w->N14Click();
    prompts.files.push_back(ScriptedPrompts::FileAnswer{dir.File("windows/Peaks.txt")});
    w->N4Click();
    prompts.files.push_back(ScriptedPrompts::FileAnswer{dir.File("windows/PeaksForOrigin.txt")});
    w->Origin1Click();
    // "Рассчитать температурные кривые", "Стандартная обработка МНК", "Экспорт данных в Origin"
    // and the fit table's CSV.
    w->N16Click();
    TFrmCurves& curves = *windows->FrmCurves;
    curves.N1910231Click();
    prompts.files.push_back(ScriptedPrompts::FileAnswer{dir.File("windows/Curves.txt")});
    curves.Origin1Click();
    prompts.files.push_back(ScriptedPrompts::FileAnswer{dir.File("windows/Fits.csv")});
    curves.FitTable->bbSaveCsvClick();
    EXPECT_EQ(prompts.messages.size(), 0u) << prompts.LastMessage();
  }

  // The lines of a fit table file from its header on (the provenance before it tells the
  // date and the program's version, which differ between runs).
  static std::string FromHeader(const std::string& csv) {
    const size_t at = csv.find("\r\n№,");
    return at == std::string::npos ? std::string() : csv.substr(at);
  }

  void ExpectSameFiles(const std::vector<std::string>& files) {
    WindowsWrite(files);
    const BatchResult r = RunBatch(BatchSettings{}, files);
    ASSERT_TRUE(r.Problems.empty());
    fs::create_directory(dir.File("batch"));
    WriteBatchFiles(r, dir.File("batch"), false);
    for (const char* f : {"Peaks.txt", "PeaksForOrigin.txt", "Curves.txt"}) {
      const std::string windows = TempDir::Read(dir.File(std::string("windows/") + f));
      EXPECT_FALSE(windows.empty()) << f;
      EXPECT_EQ(TempDir::Read(dir.File(std::string("batch/") + f)), windows) << f;
    }
    const std::string fits = FromHeader(TempDir::Read(dir.File("windows/Fits.csv")));
    EXPECT_NE(fits, "");
    EXPECT_EQ(FromHeader(TempDir::Read(dir.File("batch/Fits.csv"))), fits);
  }
};

TEST_F(BatchMatchesWindows, OnTheExampleSpectra) {
  ExpectSameFiles({"shot_01.txt", "shot_02.txt", "shot_03.txt"});
}

TEST_F(BatchMatchesWindows, OnAContainerBesideATextSpectrum) {
  // Two curves of the container made from the example spectra, after a text spectrum: the
  // first with its points in descending wavelength (which the chart sorts), the second with
  // two layers.
  std::vector<double> x, x2, x3, y1, y2, y3;
  TextFileReader(dir.File("shot_01.txt")).ReadPairs(x, y1);
  TextFileReader(dir.File("shot_02.txt")).ReadPairs(x2, y2);
  TextFileReader(dir.File("shot_03.txt")).ReadPairs(x3, y3);
  auto floats = [](auto from, auto to) { return std::vector<float>(from, to); };
  test::SpectrsFile file;
  file.Curves.resize(2);
  file.Curves[0].Attributes = {test::SpectrsRecord::Text("Название", "обратный")};
  file.Curves[0].X = floats(x3.rbegin(), x3.rend());
  file.Curves[0].Y = {floats(y3.rbegin(), y3.rend())};
  file.Curves[1].Attributes = {test::SpectrsRecord::Text("Название", "два слоя")};
  file.Curves[1].X = floats(x.begin(), x.end());
  file.Curves[1].Y = {floats(y1.begin(), y1.end()), floats(y2.begin(), y2.end())};
  const std::string container = test::WriteSpectrs(dir, "campaign.spectrs", file);
  ExpectSameFiles({"shot_02.txt", container});
}

}  // namespace
}  // namespace varnel
