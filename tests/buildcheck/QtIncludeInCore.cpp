// Core code that reaches for Qt: built with the include paths of the core libraries only, it
// must not compile (the build-boundary test expects the compiler to miss QString).
#include <QString>

QString CoreCodeMayNotUseQt();
