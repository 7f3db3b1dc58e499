#include "text/ReadBackFile.h"

#include <sys/stat.h>

#include <cerrno>

#include "text/Errors.h"
#include "text/TextFile.h"

namespace varnel {

void CopyFileReplacing(const std::string& from, const std::string& to) {
  const FileBytes bytes = ReadFileBytes(from);
  struct stat st {};
  const int mode = ::stat(from.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
  WriteFileAtomic(to, bytes.Text(), mode);
}

void ReadBackFile::Load(const std::function<void()>& read) {
  try {
    read();
  } catch (...) {
    partlyRead_ = true;
    throw;
  }
}

std::string ReadBackFile::BackupNotice() const {
  return "Файл «" + path_ + "» при запуске был прочитан не полностью, поэтому перед записью его прежнее " +
         "содержимое сохранено в файле «" + BackupPath() + "».";
}

std::string ReadBackFile::Save(const std::function<void()>& write) {
  struct stat st {};
  // A file that is gone holds nothing to lose; anything else there (even a file that cannot
  // be looked at) is kept before it is written over.
  const bool gone = ::stat(path_.c_str(), &st) != 0 && errno == ENOENT;
  if (partlyRead_ && !backedUp_ && !gone) {
    try {
      CopyFileReplacing(path_, BackupPath());
    } catch (const std::exception& e) {
      throw EInOutError("Файл «" + path_ +
                        "» не записан: при запуске он прочитан не полностью, а его копию «" + BackupPath() +
                        "» сделать не удалось (" + e.what() + "). Файл оставлен как был.");
    }
    // The copy holds the file as it was read; a write that fails below must not lead a
    // later save to copy over it again.
    backedUp_ = true;
  }
  write();
  // The first save that replaces a file read in part tells where the original went (the copy
  // may come from an earlier save whose write failed).
  const bool tell = partlyRead_ && backedUp_;
  partlyRead_ = false;
  return tell ? BackupNotice() : std::string();
}

}  // namespace varnel
