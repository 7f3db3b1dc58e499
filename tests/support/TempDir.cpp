/*
 * Makes a uniquely named folder under the system temporary directory for one test and reads and
 * writes files in it as raw bytes. On destruction it gives the owner full rights on every folder
 * inside, then removes everything. CurrentDirScope sets the working directory and restores the
 * saved one when it ends.
 */
#include "support/TempDir.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace varnel::test {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "varnel-test-XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX in place, so it needs a writable, NUL-terminated copy of
  // the template.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!::mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
  path_ = buf.data();
}

TempDir::~TempDir() {
  // Tests take rights away from files and folders; an ordinary user needs them back to remove them.
  namespace fs = std::filesystem;
  std::error_code ec;
  // The top folder comes first: without read and execute rights on it, the iterator below could
  // not list its contents.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // Links are skipped so that only folders inside this tree get their rights changed.
    if (it->is_directory(ec) && !it->is_symlink(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  // Every step reports through ec instead of throwing, because a destructor must not throw.
  fs::remove_all(path_, ec);
}

std::string TempDir::Write(std::string_view name, std::string_view bytes) const {
  const std::string p = File(name);
  std::ofstream f(p, std::ios::binary);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return p;
}

std::string TempDir::Read(const std::string& fullPath) {
  std::ifstream f(fullPath, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

CurrentDirScope::CurrentDirScope(const std::string& dir) : saved_(std::filesystem::current_path().string()) {
  std::filesystem::current_path(dir);
}

CurrentDirScope::~CurrentDirScope() {
  std::error_code ec;
  std::filesystem::current_path(saved_, ec);
}

}  // namespace varnel::test
