#pragma once
// What tests look at in the file system: every entry of a folder, what a name is.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>

#include "support/TempDir.h"

namespace varnel::test {

// Every entry of a folder, hidden ones included, with what a regular file holds ("<link>"
// for a symbolic link, "<folder>" for a folder).
inline std::map<std::string, std::string> Entries(const std::string& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (e.is_symlink())
      out[name] = "<link>";
    else if (e.is_directory())
      out[name] = "<folder>";
    else
      out[name] = TempDir::Read(e.path().string());
  }
  return out;
}

// The mode of the name itself (a link is not followed).
inline mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode;
}

}  // namespace varnel::test
