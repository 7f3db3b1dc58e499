// The desk between runs: window places kept within the screens, splitter positions, and
// the folder each file dialog last looked in.
#include <gtest/gtest.h>

#include <QMainWindow>
#include <QSettings>
#include <QSplitter>
#include <filesystem>

#include "MainWindowFixture.h"
#include "app/ui/DeskMemory.h"
#include "iv/ui/VAH_tool.h"

namespace varnel::test {
namespace {

TEST(DeskPlacement, AWindowIsFittedIntoTheArea) {
  const QRect area(0, 30, 1280, 990);  // a panel at the top
  struct Case {
    QRect saved, expected;
  } cases[] = {
      {{100, 100, 800, 600}, {100, 100, 800, 600}},  // inside: as it was
      {{900, 500, 800, 600}, {480, 420, 800, 600}},  // past the right and bottom edges
      {{-50, 0, 400, 300}, {0, 30, 400, 300}},       // above the panel, left of the screen
      {{200, 200, 1920, 1200}, {0, 30, 1280, 990}},  // larger than the screen: shrunk
  };
  for (const Case& c : cases) EXPECT_EQ(FitIntoArea(c.saved, area), c.expected) << c.saved.x();
}

TEST(DeskPlacement, TheScreenHoldingMostOfTheWindowTakesIt) {
  const QList<QRect> screens = {{0, 0, 1920, 1050}, {1920, 0, 1280, 1000}};
  EXPECT_EQ(PlaceOnScreens({1800, 100, 800, 600}, screens), QRect(1920, 100, 800, 600));
  EXPECT_EQ(PlaceOnScreens({1000, 100, 800, 600}, screens), QRect(1000, 100, 800, 600));
  // A second monitor that is gone: the window comes back to the first screen.
  EXPECT_EQ(PlaceOnScreens({3500, 200, 800, 600}, screens), QRect(1120, 200, 800, 600));
  EXPECT_EQ(PlaceOnScreens({3500, 200, 800, 600}, {}), QRect(3500, 200, 800, 600));
}

TEST(DeskPlacement, ADialogOpensWhereItsLastFileWas) {
  FileDialogState d;
  d.folder = "/data/old";
  d.fileName = "Peaks";  // no folder of its own yet
  EXPECT_EQ(DialogFolder(d), "/data/old");
  d.fileName = "/data/shots/Peaks.txt";
  EXPECT_EQ(DialogFolder(d), "/data/shots");
  d = FileDialogState();
  EXPECT_EQ(DialogFolder(d), "");
}

class DeskRoundTrip : public MainWindowTest {
 protected:
  std::unique_ptr<QSettings> Settings() {
    return std::make_unique<QSettings>(QString::fromStdString(dir.File("desk.ini")), QSettings::IniFormat);
  }
  const QList<QRect> screen{{0, 0, 1600, 1000}};
};

TEST_F(DeskRoundTrip, WindowsSplittersAndDialogFoldersComeBack) {
  Start();
  w->show();
  w->setGeometry(120, 80, 1000, 700);
  w->Separator->setSizes({400, 250});
  const QList<int> sizes = w->Separator->sizes();
  w->OpenFileDialog.fileName = dir.File("shot.txt");
  w->Dialogs.SaveChartDialog.fileName = "ChartOut";  // never used: nothing to remember
  // The I-V window's open dialogs, each with its own folder.
  std::filesystem::create_directories(dir.File("probe"));
  windows->FrmVAH->OpenDialogCSV.fileName = dir.File("probe/run7.csv");
  windows->FrmVAH->OpenDialogDat.fileName = dir.File("run8.dat");
  {
    auto s = Settings();
    DeskMemory desk(*s, screen);
    SaveDesk(*windows, desk);
  }
  w->FormClose();
  windows.reset();

  auto s = Settings();
  DeskMemory desk(*s, screen);
  windows = CreateWindows(false, {}, &desk);
  w = windows->FrmMAIN.get();
  EXPECT_EQ(w->geometry(), QRect(120, 80, 1000, 700));
  EXPECT_EQ(w->Separator->sizes(), sizes);
  EXPECT_EQ(w->OpenFileDialog.folder, dir.Path());
  EXPECT_EQ(w->OpenFileDialog.fileName, "");  // the dialog proposes no file, only its folder
  EXPECT_EQ(w->Dialogs.SaveChartDialog.folder, "");
  EXPECT_EQ(w->Dialogs.SaveChartDialog.fileName, "ChartOut");
  EXPECT_EQ(windows->FrmVAH->OpenDialogCSV.folder, dir.File("probe"));
  EXPECT_EQ(windows->FrmVAH->OpenDialogDat.folder, dir.Path());
  EXPECT_EQ(windows->FrmVAH->OpenDialogCSV.fileName, "");
  EXPECT_EQ(windows->FrmVAH->OpenDialogCSV.filter, "CSV files|*.csv");
}

TEST_F(DeskRoundTrip, ASmallerScreenKeepsTheWindowInReachAndOddEntriesAreIgnored) {
  auto s = Settings();
  s->setValue("MainWindow/geometry", QRect(1500, 900, 1200, 800));
  s->setValue("MainWindow/splitters", QVariantList{QVariantList{300}});  // a splitter laid out otherwise
  DeskMemory desk(*s, {QRect(0, 0, 1024, 740)});
  windows = CreateWindows(false, {}, &desk);
  w = windows->FrmMAIN.get();
  EXPECT_EQ(w->geometry(), QRect(0, 0, 1024, 740));
  EXPECT_EQ(w->Separator->count(), 2);
}

TEST_F(DeskRoundTrip, AWindowNeverShownKeepsWhatWasStored) {
  auto s = Settings();
  s->setValue("CurvesWindow/geometry", QRect(10, 20, 300, 200));
  DeskMemory desk(*s, screen);
  Start();
  SaveDesk(*windows, desk);
  EXPECT_EQ(s->value("CurvesWindow/geometry").toRect(), QRect(10, 20, 300, 200));
  EXPECT_FALSE(s->contains("MainWindow/geometry"));  // the main window was not shown either
}

}  // namespace
}  // namespace varnel::test
