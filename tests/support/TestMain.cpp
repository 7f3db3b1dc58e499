// Test entry point of the window tests: a QApplication exists for every test (the
// platform is offscreen), and the process decimal separator starts as ".".
#include <QApplication>
#include <gtest/gtest.h>

#include "text/NumberText.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  varnel::SetDecimalSeparator('.');
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
