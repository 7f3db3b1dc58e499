// Built only by the build-boundary test, with the include path of the core libraries: it
// must not compile, because no core library can see a Qt header.
#include <QString>

int main() {
  return QString().size();
}
