#pragma once
// A fresh temporary folder per test, removed afterwards, with small helpers to write and
// read files in it.
#include <string>
#include <string_view>

namespace varnel::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(std::string_view name) const { return path_ + "/" + std::string(name); }
  // Writes bytes as they are; returns the full path.
  std::string Write(std::string_view name, std::string_view bytes) const;
  static std::string Read(const std::string& fullPath);

 private:
  std::string path_;
};

// Changes the current directory for a scope (the program opens some files by bare name).
class CurrentDirScope {
 public:
  explicit CurrentDirScope(const std::string& dir);
  ~CurrentDirScope();
  CurrentDirScope(const CurrentDirScope&) = delete;
  CurrentDirScope& operator=(const CurrentDirScope&) = delete;

 private:
  std::string saved_;
};

}  // namespace varnel::test
