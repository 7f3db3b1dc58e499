/*
 * Current() returns the installed Shell, or a function-local QtShell made on first use;
 * Install(nullptr) goes back to it. The Qt methods forward to QDesktopServices, QStandardPaths and
 * QProcess.
 */
#include "platform/Shell.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace varnel {

namespace {
Shell* installed = nullptr;
}

Shell& Shell::Current() {
  static QtShell qt;
  return installed ? *installed : qt;
}

void Shell::Install(Shell* s) {
  installed = s;
}

bool QtShell::OpenDocument(const std::string& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

std::string QtShell::FindProgram(const std::string& name) {
  // findExecutable returns an empty string when nothing is found, which gives "".
  return QStandardPaths::findExecutable(QString::fromStdString(name)).toStdString();
}

bool QtShell::StartProgram(const std::string& path) {
  // The path is started as the program, with no arguments.
  return QProcess::startDetached(QString::fromStdString(path), {});
}

}  // namespace varnel
