#pragma once
// Start-up of the program: the application title and the six windows, in their order.
#include <memory>

#include "platform/SaveDialogs.h"

namespace varnel {

class TFrmMAIN;
class TFrmCurves;
class TFrmSettings;
class TFrmChooser;
class TFrmVAH;
class TFrmIntervals;

extern const char* const kApplicationTitle;

struct AppWindows {
  AppWindows();
  ~AppWindows();
  // The save dialogs every window shares; made before the windows and outliving them.
  SaveDialogs Dialogs;
  std::unique_ptr<TFrmMAIN> FrmMAIN;
  std::unique_ptr<TFrmCurves> FrmCurves;
  std::unique_ptr<TFrmSettings> FrmSettings;
  std::unique_ptr<TFrmChooser> FrmChooser;
  std::unique_ptr<TFrmVAH> FrmVAH;
  std::unique_ptr<TFrmIntervals> FrmIntervals;
};

// Creates the windows in order, each running its creation handler; the main window is
// shown when `show` is set, the others stay hidden. Needs a QApplication.
std::unique_ptr<AppWindows> CreateWindows(bool show);

// The whole program: application object, title, windows and the event loop.
int RunApplication(int argc, char** argv);

}  // namespace varnel
