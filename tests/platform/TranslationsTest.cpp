// Qt's own texts of the standard dialogs and buttons in Russian.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTranslator>

#include "platform/Translations.h"
#include "support/TempDir.h"

namespace varnel {
namespace {

// Looks the text up through the translators installed at the moment of the call, so the same call
// gives Russian while the translator is in and Qt's English once it is removed.
QString Tr(const char* context, const char* text) {
  return QCoreApplication::translate(context, text);
}

// The file check comes first, so a machine without the package fails with the setup hint rather
// than with a row of mismatched strings.
TEST(QtTranslations, TheStandardDialogsSpeakRussian) {
  ASSERT_TRUE(QFile::exists(QtTranslationsFolder() + "/qtbase_ru.qm"))
      << "Qt's Russian translations are missing: scripts/setup installs qt6-translations-l10n";
  QTranslator* ru = InstallQtTranslations("ru");
  ASSERT_NE(ru, nullptr);
  // The file dialog, the buttons of message and input boxes.
  EXPECT_EQ(Tr("QFileDialog", "Look in:").toStdString(), "Перейти к:");
  EXPECT_EQ(Tr("QFileDialog", "File &name:").toStdString(), "&Имя файла:");
  EXPECT_EQ(Tr("QPlatformTheme", "Cancel").toStdString(), "Отмена");
  EXPECT_EQ(Tr("QPlatformTheme", "Open").toStdString(), "Открыть");
  // The translator is taken out of the lookup before it is deleted; the last expectation then
  // shows the texts falling back to English.
  QCoreApplication::removeTranslator(ru);
  delete ru;
  EXPECT_EQ(Tr("QPlatformTheme", "Cancel").toStdString(), "Cancel");
}

// A folder without the .qm file and an unknown language both give nullptr and install nothing, so
// Cancel stays in English.
TEST(QtTranslations, MissingTranslationsLeaveQtsOwnTexts) {
  test::TempDir empty;
  EXPECT_EQ(InstallQtTranslations("ru", QString::fromStdString(empty.Path())), nullptr);
  EXPECT_EQ(InstallQtTranslations("xx"), nullptr);
  EXPECT_EQ(Tr("QPlatformTheme", "Cancel").toStdString(), "Cancel");
}

}  // namespace
}  // namespace varnel
