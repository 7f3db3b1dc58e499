/*
 * Builds the program's windows and runs it. RunApplication makes the QApplication, sets the
 * process decimal separator from the system locale, calls CreateWindows and enters the event loop.
 * CreateWindows makes the main window first, because the others take its workspace, and links the
 * windows to each other by plain pointers only once all of them exist.
 */
#include "app/Startup.h"

#include <QApplication>
#include <QLocale>

#include "app/Chooser.h"
#include "app/Tessan.h"
#include "curves/CalcCurve.h"
#include "curves/IntervalSetter.h"
#include "curves/Settings.h"
#include "iv/VAH_tool.h"
#include "platform/ErrorGuard.h"
#include "text/NumberText.h"

namespace varnel {

const char* const kApplicationTitle = "Varnel Utility";

AppWindows::AppWindows() = default;
AppWindows::~AppWindows() = default;

std::unique_ptr<AppWindows> CreateWindows(bool show) {
  auto w = std::make_unique<AppWindows>();
  w->FrmMAIN = std::make_unique<TFrmMAIN>(w->Dialogs);
  w->FrmMAIN->FormCreate();
  if (show) w->FrmMAIN->show();
  w->FrmCurves = std::make_unique<TFrmCurves>(w->Dialogs, w->FrmMAIN->ws);
  w->FrmCurves->FormCreate();
  w->FrmSettings = std::make_unique<TFrmSettings>(w->FrmMAIN->ws);
  // A coefficient file that cannot be read is reported; the window is still made.
  ErrorGuard([&] { w->FrmSettings->FormCreate(); });
  w->FrmChooser = std::make_unique<TFrmChooser>(w->FrmMAIN->ws, w->FrmMAIN.get());
  w->FrmVAH = std::make_unique<TFrmVAH>();
  w->FrmIntervals = std::make_unique<TFrmIntervals>(*w->FrmCurves);
  // Each link names a window made after the one that holds it, so none of them can be set earlier.
  w->FrmMAIN->FrmCurves = w->FrmCurves.get();
  w->FrmMAIN->FrmChooser = w->FrmChooser.get();
  w->FrmMAIN->FrmSettings = w->FrmSettings.get();
  w->FrmCurves->CoeffTable = &w->FrmSettings->Table;
  w->FrmCurves->FrmIntervals = w->FrmIntervals.get();
  return w;
}

int RunApplication(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(kApplicationTitle);
  // No command relies on it; kept for the help command.
  app.setProperty("HelpFile", "/usr/share/doc/varnel/SpectrHelp.chm");
  const QString point = QLocale::system().decimalPoint();
  // A mark of one ASCII character is taken as it is, e.g. "," gives ','; an empty, longer or
  // non-ASCII mark falls back to '.'.
  SetDecimalSeparator(point.size() == 1 && point[0].unicode() < 128 ? static_cast<char>(point[0].unicode())
                                                                    : '.');
  // Declared after app, so the windows are destroyed before the QApplication when the function
  // returns.
  auto windows = CreateWindows(true);
  return app.exec();
}

}  // namespace varnel
