// The desk between runs: window places kept within the screens, splitter positions, and
// the folder each file dialog last looked in.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QSettings>
#include <QSplitter>
#include <csignal>
#include <filesystem>

#include "MainWindowFixture.h"
#include "app/ui/DeskMemory.h"
#include "curves/ui/CalcCurve.h"
#include "iv/ui/VAH_tool.h"
#include "platform/QuitSignals.h"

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
  w->show();  // the frame is around the window once it is shown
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

TEST_F(DeskRoundTrip, EveryWayOfEndingKeepsThePlacesOfTheWindows) {
  enum class End { Menu, CloseButton, Signal };
  for (End end : {End::Menu, End::CloseButton, End::Signal}) {
    SCOPED_TRACE(static_cast<int>(end));
    std::filesystem::remove(dir.File("desk.ini"));
    {
      auto s = Settings();
      DeskMemory desk(*s, screen);
      Start();
      WatchDesk(*windows, desk);
      const QuitSignals quitSignals([&] { EndAsAsked(*windows); });
      w->show();
      w->setGeometry(130, 90, 900, 640);
      w->Separator->setSizes({380, 200});
      const QList<int> sizes = w->Separator->sizes();
      // The curves window with its fit table, closed by its own menu before the program ends.
      TFrmCurves& curves = *windows->FrmCurves;
      curves.show();
      curves.setGeometry(700, 200, 600, 500);
      curves.N13Click();
      curves.N4Click();
      EXPECT_FALSE(curves.isVisible());
      switch (end) {
        case End::Menu:
          w->N1Click();
          break;
        case End::CloseButton:
          w->close();
          break;
        case End::Signal:
          std::raise(SIGTERM);
          QApplication::processEvents();
          break;
      }
      EXPECT_FALSE(w->isVisible());
      // What the program does after its event loop.
      SaveDesk(*windows, desk);
      desk.StopWatching();
      windows.reset();
      w = nullptr;
      EXPECT_EQ(s->value("MainWindow/geometry").toRect(), QRect(130, 90, 900, 640));
      EXPECT_EQ(s->value("CurvesWindow/geometry").toRect().topLeft(), QPoint(700, 200));

      // The next start puts them back, the splitter and the fit table too.
      DeskMemory again(*s, screen);
      windows = CreateWindows(false, {}, &again);
      w = windows->FrmMAIN.get();
      w->show();
      windows->FrmCurves->show();
      EXPECT_EQ(w->geometry(), QRect(130, 90, 900, 640));
      EXPECT_EQ(w->Separator->sizes(), sizes);
      EXPECT_EQ(windows->FrmCurves->geometry().topLeft(), QPoint(700, 200));
      EXPECT_FALSE(windows->FrmCurves->DockFits->isHidden());
      EXPECT_TRUE(windows->FrmCurves->N13->isChecked());
      w->FormClose();
      windows.reset();
      w = nullptr;
    }
  }
}

TEST_F(DeskRoundTrip, TheTitleBarOfARestoredWindowStaysOnTheScreen) {
  auto s = Settings();
  // The window stood just below the top of the screen, its title bar partly above it.
  s->setValue("MainWindow/geometry", QRect(2, 10, 800, 600));
  s->setValue("MainWindow/frame", QVariantList{4, 28, 4, 4});  // a window manager's frame
  DeskMemory desk(*s, screen);
  windows = CreateWindows(false, {}, &desk);
  w = windows->FrmMAIN.get();
  // The window is placed by its frame, which now starts at the screen's corner.
  EXPECT_EQ(w->pos(), QPoint(0, 0));
  EXPECT_EQ(w->size(), QSize(800, 600));
  // A frame that is not one is ignored.
  s->setValue("MainWindow/frame", QVariantList{-5000, 0, 0, 0});
  DeskMemory odd(*s, screen);
  odd.RestoreWindow(*w, "MainWindow");
  EXPECT_EQ(w->pos(), QPoint(2, 10));
}

}  // namespace
}  // namespace varnel::test
