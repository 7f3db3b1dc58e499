/*
 * Finds Qt's translation folder and installs its qtbase translation for a language into the
 * running application.
 */
#include "platform/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace varnel {

QString QtTranslationsFolder() {
  return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

QTranslator* InstallQtTranslations(const QString& language, const QString& folder) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return nullptr;
  // Parented to the application, so it lives as long as the application unless it is deleted below
  // on failure.
  auto* translator = new QTranslator(app);
  if (!translator->load(QStringLiteral("qtbase_") + language, folder) ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return nullptr;
  }
  return translator;
}

}  // namespace varnel
