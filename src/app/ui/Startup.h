#pragma once
// Start-up of the program: the application title and the six windows, in their order.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/LazyWindow.h"
#include "platform/SaveDialogs.h"

class QWidget;

namespace varnel {

class TFrmMAIN;
class TFrmCurves;
class TFrmSettings;
class TFrmChooser;
class TFrmVAH;
class TFrmIntervals;
class DeskMemory;

extern const char* const kApplicationTitle;

struct AppWindows {
  AppWindows();
  ~AppWindows();
  // The save dialogs every window shares; made before the windows and outliving them.
  SaveDialogs Dialogs;
  std::unique_ptr<TFrmMAIN> FrmMAIN;
  // The hidden windows exist from the start; those whose creation reads or changes nothing
  // outside themselves are built on first use (the ranges dialog with the curves window).
  LazyWindow<TFrmCurves> FrmCurves;
  std::unique_ptr<TFrmSettings> FrmSettings;
  LazyWindow<TFrmChooser> FrmChooser;
  LazyWindow<TFrmVAH> FrmVAH;
  std::unique_ptr<TFrmIntervals> FrmIntervals;  // made with the curves window
  // The desk that keeps the windows' places as they hide (WatchDesk); a window built later
  // is watched as it is built.
  DeskMemory* WatchingDesk = nullptr;
};

// Creates the windows in order: the main window and the settings window (which reads the
// coefficients) run their creation handlers at once, the other windows when first used.
// The main window is shown when `show` is set, the others stay hidden. A desk memory, when
// given, puts each window where it stood last time before it is shown; it must outlive
// the windows. Then the files (from the command line) are added to the chart as
// "Добавить" adds them. Needs a QApplication.
std::unique_ptr<AppWindows> CreateWindows(bool show, const std::vector<std::string>& files = {},
                                          const DeskMemory* desk = nullptr);

// Shrinks a window that is larger than the available area of its screen (a large font, a
// high resolution or a small screen) so that it opens wholly in view, frame included; a
// window already placed is moved into the area too.
void KeepWithinScreen(QWidget& window);

// From now on every window and dialog of the application is kept within its screen when it
// is shown (KeepWithinScreen): the curves, settings, I-V and temperature windows, the
// dialogs and the message boxes open wholly in view at any resolution or scale.
void KeepWindowsWithinScreen();

// Tells the user, in one warning, of the files whose rewrite in place an earlier run did not
// finish (text/AtomicWrite.h); each is told once.
void ReportUnfinishedWrites();

// Stores the places of the windows and the folders of the file dialogs.
void SaveDesk(AppWindows& windows, DeskMemory& desk);
// Keeps the place of each window in the desk memory from the moment it is hidden or closed
// (by its menu, its close button or the program's end); the desk must outlive the windows
// or stop watching first.
void WatchDesk(AppWindows& windows, DeskMemory& desk);
// The system asks the program to end (the desktop session ends, SIGTERM): the main window
// is closed as if by the user, which ends the program.
void EndAsAsked(AppWindows& windows);

// The whole program: application object, title, command line, windows and the event loop.
// `started`, when given, is called once the windows exist, before the event loop runs.
int RunApplication(int argc, char** argv, const std::function<void(AppWindows&)>& started = {});

}  // namespace varnel
