#pragma once
// The desktop's shell services: opening a document with its default program and starting a
// program. Tests install ScriptedShell, which records what would have been opened.
#include <set>
#include <string>
#include <vector>

namespace varnel {

class Shell {
 public:
  virtual ~Shell() = default;
  // Opens a document (a file path) with the desktop's default program; false when none took it.
  virtual bool OpenDocument(const std::string& path) = 0;
  // The full path of a program found on PATH, or "" when there is none of that name.
  virtual std::string FindProgram(const std::string& name) = 0;
  // Starts a program detached from this one; false when it could not be started.
  virtual bool StartProgram(const std::string& path) = 0;

  // The installed implementation (QtShell unless a test installed another).
  static Shell& Current();
  // Installs s (not owned); nullptr restores the Qt implementation.
  static void Install(Shell* s);
};

class QtShell : public Shell {
 public:
  bool OpenDocument(const std::string& path) override;
  std::string FindProgram(const std::string& name) override;
  bool StartProgram(const std::string& path) override;
};

// Answers from its sets and records every request.
class ScriptedShell : public Shell {
 public:
  ScriptedShell() { Install(this); }
  ~ScriptedShell() override { Install(nullptr); }
  ScriptedShell(const ScriptedShell&) = delete;
  ScriptedShell& operator=(const ScriptedShell&) = delete;

  bool openSucceeds = true;
  std::set<std::string> programs;  // names found on PATH, as "/usr/bin/<name>"
  std::vector<std::string> opened, started;

  bool OpenDocument(const std::string& path) override {
    opened.push_back(path);
    return openSucceeds;
  }
  std::string FindProgram(const std::string& name) override {
    return programs.count(name) ? "/usr/bin/" + name : std::string();
  }
  bool StartProgram(const std::string& path) override {
    started.push_back(path);
    return true;
  }
};

}  // namespace varnel
