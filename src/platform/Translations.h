#pragma once
// Qt's own translations of its standard dialogs and buttons ("Look in", "Cancel", ...), so
// that the file dialogs, input boxes and message boxes speak the program's language.
#include <QString>

class QTranslator;

namespace varnel {

// The folder Qt keeps its translations in.
QString QtTranslationsFolder();

// Installs qtbase_<language>.qm from `folder` into the application (which must exist) and
// returns the translator, owned by the application. Returns nullptr and changes nothing
// when the file is missing or cannot be read: the standard dialogs then keep Qt's English.
QTranslator* InstallQtTranslations(const QString& language, const QString& folder = QtTranslationsFolder());

}  // namespace varnel
