#pragma once
// Every modal interaction of the program goes through Prompts: message boxes, input
// boxes, file and folder dialogs, modal windows and the beep. The Qt implementation shows
// real dialogs; tests install ScriptedPrompts, which answers from queues and records
// every message.
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class QDialog;
class QWidget;

namespace varnel {

enum class MessageIcon { Information, Warning, Error };

// The settings and results of one file dialog (the program's dialog components keep one
// of these each, so a later call starts where the last one ended).
struct FileDialogState {
  std::string title;
  std::string filter;      // "Description|*.ext|Description|*.ext"
  std::string defaultExt;  // "*.txt" or "txt"
  std::string fileName;    // in: proposed name; out: chosen path
  // The folder the dialog opens in while fileName has no folder of its own; kept between
  // runs by the desk memory. The process's current directory is never changed.
  std::string folder;
  int filterIndex = 1;  // 1-based, in and out
  bool overwritePrompt = false;
  // An open dialog that takes several files; they come out in fileNames in the order the
  // dialog lists them (by name, numbers by their value), and the first is also in fileName.
  bool multiple = false;
  std::vector<std::string> fileNames;  // out: every file chosen
  // Called with the new 1-based index when the user picks another file type.
  std::function<void(int)> onTypeChange;
};

// The extension (without its dot) of the 1-based entry filterIndex of a "Description|*.ext|..."
// filter, when that entry names exactly one; "" otherwise.
std::string FilterExtension(const std::string& filter, int filterIndex);
// The name chosen in a save dialog with the extension of the file type chosen in it (else the
// dialog's default extension) added when the name has none; a name with an extension of its
// own keeps it, whatever the type.
std::string WithChosenExtension(const std::string& path, const FileDialogState& dlg);

// File paths in the order a file dialog lists them: by file name, without regard to case,
// numbers within names by their value (shot_2 before shot_10).
std::vector<std::string> InListedOrder(std::vector<std::string> paths);

class Prompts {
 public:
  virtual ~Prompts() = default;
  virtual void Message(const std::string& text, MessageIcon icon) = 0;
  // A message with a detail under its text (such as the file and line an error was found
  // at); an empty detail shows the message alone.
  virtual void MessageWithDetail(const std::string& text, const std::string& detail, MessageIcon icon) = 0;
  // A question with the buttons "Да" and "Нет" ("Нет" is the default and the answer of
  // Escape); true for "Да".
  virtual bool Question(const std::string& text) = 0;
  // true when the user confirms; text is in/out.
  virtual bool InputBox(const std::string& caption, const std::string& prompt, std::string& text) = 0;
  virtual bool OpenFile(FileDialogState& dlg) = 0;
  virtual bool SaveFile(FileDialogState& dlg) = 0;
  // true and the folder's path when the user confirms.
  virtual bool PickFolder(const std::string& title, std::string& folder) = 0;
  // Runs a window modally; returns its result code (QDialog::Accepted / Rejected).
  virtual int ExecModal(QDialog& dialog) = 0;
  virtual void Beep() = 0;

  // The installed implementation (QtPrompts unless a test installed another).
  static Prompts& Current();
  // Installs p (not owned); nullptr restores the Qt implementation.
  static void Install(Prompts* p);
};

// Shows the real Qt dialogs.
class QtPrompts : public Prompts {
 public:
  void Message(const std::string& text, MessageIcon icon) override;
  void MessageWithDetail(const std::string& text, const std::string& detail, MessageIcon icon) override;
  bool Question(const std::string& text) override;
  bool InputBox(const std::string& caption, const std::string& prompt, std::string& text) override;
  bool OpenFile(FileDialogState& dlg) override;
  bool SaveFile(FileDialogState& dlg) override;
  bool PickFolder(const std::string& title, std::string& folder) override;
  int ExecModal(QDialog& dialog) override;
  void Beep() override;
};

// Answers from queues filled by a test; records what was shown. A dialog with no queued
// answer is a test failure (UnexpectedPrompt).
class ScriptedPrompts : public Prompts {
 public:
  struct UnexpectedPrompt : std::logic_error {
    using std::logic_error::logic_error;
  };
  struct Shown {
    std::string text;
    MessageIcon icon;
    std::string detail;  // empty for a message without one
  };
  struct FileAnswer {
    std::string path;
    int filterIndex = 1;
    std::vector<std::string> more = {};  // further files chosen in a dialog that takes several
  };

  ScriptedPrompts() { Install(this); }
  ~ScriptedPrompts() override { Install(nullptr); }
  ScriptedPrompts(const ScriptedPrompts&) = delete;
  ScriptedPrompts& operator=(const ScriptedPrompts&) = delete;

  // std::nullopt means "the user cancels".
  std::deque<bool> answers;  // questions: true for "Да"
  std::deque<std::optional<std::string>> inputs;
  std::deque<std::optional<FileAnswer>> files;  // open and save dialogs
  std::deque<std::optional<std::string>> folders;
  std::deque<std::function<int(QDialog&)>> modals;

  std::vector<Shown> messages;
  std::vector<std::string> questions;
  std::vector<std::string> inputCaptions;    // caption + "|" + prompt + "|" + initial text
  std::vector<FileDialogState> fileDialogs;  // the dialogs as they were shown
  int beeps = 0;

  std::string LastMessage() const { return messages.empty() ? std::string() : messages.back().text; }
  std::string LastDetail() const { return messages.empty() ? std::string() : messages.back().detail; }

  void Message(const std::string& text, MessageIcon icon) override { messages.push_back({text, icon, {}}); }
  void MessageWithDetail(const std::string& text, const std::string& detail, MessageIcon icon) override {
    messages.push_back({text, icon, detail});
  }
  bool Question(const std::string& text) override;
  bool InputBox(const std::string& caption, const std::string& prompt, std::string& text) override;
  bool OpenFile(FileDialogState& dlg) override { return File(dlg); }
  bool SaveFile(FileDialogState& dlg) override { return File(dlg); }
  bool PickFolder(const std::string& title, std::string& folder) override;
  int ExecModal(QDialog& dialog) override;
  void Beep() override { ++beeps; }

 private:
  bool File(FileDialogState& dlg);
};

}  // namespace varnel
