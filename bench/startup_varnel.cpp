// bench_startup: start-up to the first frame, as a whole process. The program's own start
// (the application object, translations, the remembered desk, the windows with their
// creation handlers) runs until the main window has painted once; then it quits, so the
// process's time is the time to the first frame. Its yardstick is bench_startup_minimal, a
// minimal Qt widget program timed the same way; bench/startup_vs_minimal_qt.sh runs both in
// turn and compares them.
//
// Starts in the current folder like the program (TableValues.txt and Coeffs.txt are read
// from it, and written back at exit).
#include "FirstFrame.h"
#include "app/ui/Startup.h"
#include "app/ui/Tessan.h"

int main(int argc, char** argv) {
  return varnel::RunApplication(argc, argv, [](varnel::AppWindows& w) {
    new varnel::bench::QuitAfterFirstFrame(*w.FrmMAIN);
  });
}
