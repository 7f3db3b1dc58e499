// bench_startup_minimal, the yardstick of bench_startup: a minimal Qt 6 widget program, the
// classic one-label "hello world" at the main window's size, that ends once its window has
// painted its first frame.
#include <QApplication>
#include <QLabel>

#include "FirstFrame.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLabel window("Hello, world!");
  window.setWindowTitle("Varnel Utility");
  window.resize(959, 775);
  new varnel::bench::QuitAfterFirstFrame(window);
  window.show();
  return app.exec();
}
