// Test entry point of the tests of Qt-free code: no QApplication, and the process decimal
// separator starts as ".".
#include <gtest/gtest.h>

#include "text/NumberText.h"

int main(int argc, char** argv) {
  varnel::SetDecimalSeparator('.');
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
