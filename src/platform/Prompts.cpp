#include "platform/Prompts.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

namespace varnel {

namespace {
QtPrompts g_qtPrompts;
Prompts* g_current = nullptr;

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

// "Text (*.txt)|*.txt|All|*.*" -> Qt name filters, one per pair.
QStringList NameFilters(const std::string& filter) {
  const QStringList parts = Q(filter).split('|');
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    const QString& desc = parts[i];
    const QString& pattern = parts[i + 1];
    QString patterns = pattern;
    patterns.replace(';', ' ');
    out << (desc.contains('(') ? desc : desc + " (" + patterns + ")");
  }
  return out;
}

QString Suffix(const std::string& defaultExt) {
  QString s = Q(defaultExt);
  while (s.startsWith('*') || s.startsWith('.')) s.remove(0, 1);
  return s;
}

bool RunFileDialog(FileDialogState& st, bool save) {
  QFileDialog dlg(QApplication::activeWindow(), Q(st.title));
  dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dlg.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  const QStringList filters = NameFilters(st.filter);
  dlg.setNameFilters(filters);
  if (st.filterIndex >= 1 && st.filterIndex <= filters.size())
    dlg.selectNameFilter(filters[st.filterIndex - 1]);
  dlg.setDefaultSuffix(Suffix(st.defaultExt));
  if (!save || !st.overwritePrompt) dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
  if (!st.folder.empty() && QDir::isRelativePath(Q(st.fileName)) && QDir(Q(st.folder)).exists())
    dlg.setDirectory(Q(st.folder));
  if (!st.fileName.empty()) dlg.selectFile(Q(st.fileName));
  if (st.onTypeChange)
    QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg,
                     [&](const QString& f) { st.onTypeChange(static_cast<int>(filters.indexOf(f)) + 1); });
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
  st.fileName = dlg.selectedFiles().first().toStdString();
  const int idx = filters.indexOf(dlg.selectedNameFilter());
  if (idx >= 0) st.filterIndex = idx + 1;
  return true;
}
}  // namespace

Prompts& Prompts::Current() {
  return g_current ? *g_current : g_qtPrompts;
}
void Prompts::Install(Prompts* p) {
  g_current = p;
}

void QtPrompts::Message(const std::string& text, MessageIcon icon) {
  MessageWithDetail(text, {}, icon);
}

void QtPrompts::MessageWithDetail(const std::string& text, const std::string& detail, MessageIcon icon) {
  QMessageBox::Icon kind = QMessageBox::Information;
  switch (icon) {
    case MessageIcon::Information:
      kind = QMessageBox::Information;
      break;
    case MessageIcon::Warning:
      kind = QMessageBox::Warning;
      break;
    case MessageIcon::Error:
      kind = QMessageBox::Critical;
      break;
  }
  QMessageBox box(kind, QApplication::applicationName(), Q(text), QMessageBox::Ok,
                  QApplication::activeWindow());
  // The detail stands in view under the text, so the user need not open anything to see it.
  if (!detail.empty()) box.setInformativeText(Q(detail));
  box.exec();
}

bool QtPrompts::Question(const std::string& text) {
  QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), Q(text),
                  QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
  box.button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
  box.button(QMessageBox::No)->setText(QStringLiteral("Нет"));
  box.setDefaultButton(QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

bool QtPrompts::InputBox(const std::string& caption, const std::string& prompt, std::string& text) {
  bool ok = false;
  const QString r = QInputDialog::getText(QApplication::activeWindow(), Q(caption), Q(prompt),
                                          QLineEdit::Normal, Q(text), &ok);
  if (ok) text = r.toStdString();
  return ok;
}

bool QtPrompts::OpenFile(FileDialogState& dlg) {
  return RunFileDialog(dlg, false);
}
bool QtPrompts::SaveFile(FileDialogState& dlg) {
  return RunFileDialog(dlg, true);
}

bool QtPrompts::PickFolder(const std::string& title, std::string& folder) {
  const QString dir =
      QFileDialog::getExistingDirectory(nullptr, Q(title), QString(), QFileDialog::ShowDirsOnly);
  if (dir.isEmpty()) return false;
  folder = dir.toStdString();
  return true;
}

int QtPrompts::ExecModal(QDialog& dialog) {
  return dialog.exec();
}

void QtPrompts::Beep() {
  QApplication::beep();
}

bool ScriptedPrompts::Question(const std::string& text) {
  questions.push_back(text);
  if (answers.empty()) throw UnexpectedPrompt("unexpected question: " + text);
  const bool yes = answers.front();
  answers.pop_front();
  return yes;
}

bool ScriptedPrompts::InputBox(const std::string& caption, const std::string& prompt, std::string& text) {
  inputCaptions.push_back(caption + "|" + prompt + "|" + text);
  if (inputs.empty()) throw UnexpectedPrompt("unexpected input box: " + caption);
  auto a = inputs.front();
  inputs.pop_front();
  if (!a) return false;
  text = *a;
  return true;
}

bool ScriptedPrompts::File(FileDialogState& dlg) {
  fileDialogs.push_back(dlg);
  if (files.empty()) throw UnexpectedPrompt("unexpected file dialog: " + dlg.title);
  auto a = files.front();
  files.pop_front();
  if (!a) return false;
  dlg.fileName = a->path;
  dlg.filterIndex = a->filterIndex;
  return true;
}

bool ScriptedPrompts::PickFolder(const std::string& title, std::string& folder) {
  if (folders.empty()) throw UnexpectedPrompt("unexpected folder picker: " + title);
  auto a = folders.front();
  folders.pop_front();
  if (!a) return false;
  folder = *a;
  return true;
}

int ScriptedPrompts::ExecModal(QDialog& dialog) {
  if (modals.empty()) throw UnexpectedPrompt("unexpected modal window");
  auto f = std::move(modals.front());
  modals.pop_front();
  return f(dialog);
}

}  // namespace varnel
