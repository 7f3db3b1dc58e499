#include "app/Startup.h"

#include <QApplication>

namespace varnel {

int RunApplication(int argc, char** argv) {
  QApplication app(argc, argv);
  return 0;
}

}  // namespace varnel
