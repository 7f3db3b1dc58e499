/*
 * Carries every modal interaction of the program, either to real Qt dialogs or to queues of
 * scripted answers. Prompts::Current() hands out an object set with Install, else the Qt one
 * defined here. For file dialogs the "Description|pattern" filter is turned into Qt name filters,
 * and the default suffix follows the file type picked. The results go back into the same
 * FileDialogState, so the next run starts from them. ScriptedPrompts records each prompt, then
 * takes the front of the matching queue, and throws UnexpectedPrompt when that queue is empty.
 */
#include "platform/Prompts.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <algorithm>

namespace varnel {

namespace {
QtPrompts g_qtPrompts;
Prompts* g_current = nullptr;

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

// "Text (*.txt)|*.txt|All|*.*" -> Qt name filters, one per pair.
QStringList NameFilters(const std::string& filter) {
  // A trailing description with no pattern is dropped. ';' between patterns becomes the space Qt
  // expects, so "Pics|*.bmp;*.png" gives "Pics (*.bmp *.png)" and "All|*.*" gives "All (*.*)". A
  // description that already holds '(' is kept as it stands.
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

// Strips any leading '*' and '.' characters, so "*.txt" and "txt" both give "txt".
std::string Suffix(std::string s) {
  while (!s.empty() && (s.front() == '*' || s.front() == '.')) s.erase(0, 1);
  return s;
}

// The default suffix of a dialog showing filter entry `index` (1-based).
QString DefaultSuffix(const FileDialogState& st, int index) {
  const std::string ext = FilterExtension(st.filter, index);
  return Q(ext.empty() ? Suffix(st.defaultExt) : ext);
}

bool RunFileDialog(FileDialogState& st, bool save) {
  QFileDialog dlg(QApplication::activeWindow(), Q(st.title));
  dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dlg.setFileMode(save ? QFileDialog::AnyFile : st.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  const QStringList filters = NameFilters(st.filter);
  dlg.setNameFilters(filters);
  // An index outside the filters leaves the dialog's own choice of filter.
  if (st.filterIndex >= 1 && st.filterIndex <= filters.size())
    dlg.selectNameFilter(filters[st.filterIndex - 1]);
  // A name typed without an extension gets that of the file type chosen, not always the first.
  dlg.setDefaultSuffix(DefaultSuffix(st, st.filterIndex));
  QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg, [&](const QString& f) {
    // A filter not in the list gives indexOf -1, so index 0, for which FilterExtension returns "".
    // The dialog's defaultExt is then used.
    dlg.setDefaultSuffix(DefaultSuffix(st, static_cast<int>(filters.indexOf(f)) + 1));
  });
  // Open dialogs and save dialogs without overwritePrompt never ask before overwriting.
  if (!save || !st.overwritePrompt) dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
  // An absolute fileName carries its own folder, and a folder that no longer exists is ignored.
  if (!st.folder.empty() && QDir::isRelativePath(Q(st.fileName)) && QDir(Q(st.folder)).exists())
    dlg.setDirectory(Q(st.folder));
  if (!st.fileName.empty()) dlg.selectFile(Q(st.fileName));
  // The lambda captures st by reference, which is sound because dlg, and so the connection, ends
  // when this function returns.
  if (st.onTypeChange)
    QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg,
                     [&](const QString& f) { st.onTypeChange(static_cast<int>(filters.indexOf(f)) + 1); });
  // On cancel st is left untouched, including fileName and filterIndex.
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
  st.fileNames.clear();
  for (const QString& f : dlg.selectedFiles()) st.fileNames.push_back(f.toStdString());
  // Qt's selectedFiles order is replaced by the order the file list shows.
  if (st.multiple) st.fileNames = InListedOrder(std::move(st.fileNames));
  st.fileName = st.fileNames.front();
  const int idx = filters.indexOf(dlg.selectedNameFilter());
  // When no filter matches, the incoming filterIndex is kept.
  if (idx >= 0) st.filterIndex = idx + 1;
  return true;
}
}  // namespace

namespace {
// Names compared as a file list shows them: runs of digits by their value, the rest without
// regard to case (the system's collation does not always know numbers).
int NaturalCompare(const QString& a, const QString& b) {
  // Compares a digit run in one name against a digit run in the other by value, without parsing it
  // into an integer. For "shot_2" against "shot_10", the runs "2" and "10" differ in length after
  // leading zeros are dropped, so the result is -1.
  qsizetype i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i].isDigit() && b[j].isDigit()) {
      qsizetype ei = i, ej = j;
      while (ei < a.size() && a[ei].isDigit()) ++ei;
      while (ej < b.size() && b[ej].isDigit()) ++ej;
      // Leading zeros are stripped down to one digit, so "007" and "7" compare equal and the scan
      // goes on after them.
      QStringView x = QStringView(a).mid(i, ei - i), y = QStringView(b).mid(j, ej - j);
      while (x.size() > 1 && x.front() == u'0') x = x.mid(1);
      while (y.size() > 1 && y.front() == u'0') y = y.mid(1);
      // With no leading zeros left, a longer run is a larger number, and runs of equal length
      // compare digit by digit.
      if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
      if (const int c = x.compare(y); c != 0) return c;
      i = ei;
      j = ej;
      continue;
    }
    // Every other character is compared one at a time, without regard to case.
    const int c = QString::compare(QString(a[i]), QString(b[j]), Qt::CaseInsensitive);
    if (c != 0) return c;
    ++i;
    ++j;
  }
  // When one name is a prefix of the other, the shorter one sorts first.
  if (i < a.size() || j < b.size()) return i < a.size() ? 1 : -1;
  return 0;
}
}  // namespace

std::vector<std::string> InListedOrder(std::vector<std::string> paths) {
  // Only the part after the last '/' is compared, so folders do not affect the order.
  auto name = [](const std::string& p) {
    const size_t slash = p.find_last_of('/');
    return Q(slash == std::string::npos ? p : p.substr(slash + 1));
  };
  // stable_sort keeps names that compare equal (the same name in two folders, or "a07" and "a7")
  // in their incoming order.
  std::stable_sort(paths.begin(), paths.end(), [&](const std::string& a, const std::string& b) {
    return NaturalCompare(name(a), name(b)) < 0;
  });
  return paths;
}

std::string FilterExtension(const std::string& filter, int filterIndex) {
  // Entries are pairs "Description|pattern"; the pattern of entry i is part 2i - 1.
  std::vector<std::string> parts;
  size_t start = 0;
  // Splits on every '|', so an empty filter yields a single empty part.
  for (;;) {
    const size_t bar = filter.find('|', start);
    parts.push_back(filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  const size_t at = 2 * static_cast<size_t>(filterIndex) - 1;
  // This check also covers a filterIndex of 0 or below.
  if (filterIndex < 1 || at >= parts.size()) return {};
  const std::string& pattern = parts[at];
  // The pattern must be "*." followed by no further wildcard or separator. "*.txt" gives "txt",
  // while "*.*" and "*.bmp;*.png" give "".
  if (pattern.rfind("*.", 0) != 0 || pattern.find_first_of("*?;, ", 2) != std::string::npos) return {};
  return pattern.substr(2);
}

std::string WithChosenExtension(const std::string& path, const FileDialogState& dlg) {
  const size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // A dot searched from position 1 means a leading dot alone (".profile") is not an extension. An
  // empty name (a path ending in '/') is returned as is. For example, "/tmp/Peaks" with a "*.txt"
  // entry becomes "/tmp/Peaks.txt", and "a.dat" stays.
  if (name.empty() || name.find('.', 1) != std::string::npos) return path;
  std::string ext = FilterExtension(dlg.filter, dlg.filterIndex);
  if (ext.empty()) ext = Suffix(dlg.defaultExt);
  return ext.empty() ? path : path + "." + ext;
}

Prompts& Prompts::Current() {
  // Install(nullptr) sets g_current to null, which falls back to g_qtPrompts.
  return g_current ? *g_current : g_qtPrompts;
}
void Prompts::Install(Prompts* p) {
  g_current = p;
}

void QtPrompts::Message(const std::string& text, MessageIcon icon) {
  MessageWithDetail(text, {}, icon);
}

void QtPrompts::MessageWithDetail(const std::string& text, const std::string& detail, MessageIcon icon) {
  // Starts at Information, so an icon value the switch does not list still shows a box.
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
  // The box is titled with the application name and parented to the active window, which may be
  // none.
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
  // Only the Yes button gives true; Escape and closing the box both give No.
  return box.exec() == QMessageBox::Yes;
}

bool QtPrompts::InputBox(const std::string& caption, const std::string& prompt, std::string& text) {
  bool ok = false;
  const QString r = QInputDialog::getText(QApplication::activeWindow(), Q(caption), Q(prompt),
                                          QLineEdit::Normal, Q(text), &ok);
  // On cancel the caller's text keeps its initial value.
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
  // The picker opens with no parent and no start folder; folder is only written, never read.
  const QString dir =
      QFileDialog::getExistingDirectory(nullptr, Q(title), QString(), QFileDialog::ShowDirsOnly);
  // An empty result is taken as a cancel.
  if (dir.isEmpty()) return false;
  folder = dir.toStdString();
  return true;
}

int QtPrompts::ExecModal(QDialog& dialog) {
  // Kept behind the interface so ScriptedPrompts can answer a modal window with a function instead
  // of running it.
  return dialog.exec();
}

void QtPrompts::Beep() {
  QApplication::beep();
}

bool ScriptedPrompts::Question(const std::string& text) {
  // The text is recorded before the queue is checked, so questions holds even the unexpected one.
  questions.push_back(text);
  if (answers.empty()) throw UnexpectedPrompt("unexpected question: " + text);
  const bool yes = answers.front();
  answers.pop_front();
  return yes;
}

bool ScriptedPrompts::InputBox(const std::string& caption, const std::string& prompt, std::string& text) {
  // Recorded before text is overwritten, so the entry shows the initial text the dialog was
  // offered.
  inputCaptions.push_back(caption + "|" + prompt + "|" + text);
  if (inputs.empty()) throw UnexpectedPrompt("unexpected input box: " + caption);
  auto a = inputs.front();
  inputs.pop_front();
  if (!a) return false;
  text = *a;
  return true;
}

bool ScriptedPrompts::File(FileDialogState& dlg) {
  // A copy of the state as shown, taken before the answer is written into it.
  fileDialogs.push_back(dlg);
  if (files.empty()) throw UnexpectedPrompt("unexpected file dialog: " + dlg.title);
  auto a = files.front();
  files.pop_front();
  if (!a) return false;
  dlg.fileName = a->path;
  dlg.fileNames = {a->path};
  // The extra files are ignored unless the dialog takes several. They keep their queued order,
  // with no sorting into listed order.
  if (dlg.multiple) dlg.fileNames.insert(dlg.fileNames.end(), a->more.begin(), a->more.end());
  // filterIndex is set from the answer even when it differs from the dialog's filters.
  dlg.filterIndex = a->filterIndex;
  return true;
}

bool ScriptedPrompts::PickFolder(const std::string& title, std::string& folder) {
  // Unlike the other prompts, the folder picker records nothing.
  if (folders.empty()) throw UnexpectedPrompt("unexpected folder picker: " + title);
  auto a = folders.front();
  folders.pop_front();
  if (!a) return false;
  folder = *a;
  return true;
}

int ScriptedPrompts::ExecModal(QDialog& dialog) {
  if (modals.empty()) throw UnexpectedPrompt("unexpected modal window");
  // The function is moved out before the pop, since pop_front destroys the queue's element.
  auto f = std::move(modals.front());
  modals.pop_front();
  return f(dialog);
}

}  // namespace varnel
