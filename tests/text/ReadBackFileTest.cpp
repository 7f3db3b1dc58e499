// A file read at start and written back later is never written over while it holds what
// the program could not read, unless a copy of it was kept.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/ErrorText.h"
#include "support/FileChecks.h"
#include "support/Permissions.h"
#include "support/TempDir.h"
#include "text/Errors.h"
#include "text/ReadBackFile.h"
#include "text/TextFile.h"

namespace varnel {
namespace {

namespace fs = std::filesystem;
using test::ErrorText;
using test::ModeOf;
using test::TempDir;

struct SaveCase {
  const char* what;
  bool needsUser;
  bool partlyRead;
  std::function<void(const TempDir&)> setUp;  // the folder holds t.txt with "old" before it
  const char* saved;                          // content of t.txt afterwards
  const char* backup;                         // content of t.txt.bak afterwards, nullptr: none
  bool skipped;                               // the save raised the skip message
};

// Runs the cases about permissions, or all the others.
void RunSaveCases(bool permissionCases) {
  const auto none = [](const TempDir&) {};
  const SaveCase cases[] = {
      {"read whole: written, no copy", false, false, none, "new", nullptr, false},
      {"partly read: copied, then written", false, true, none, "new", "old", false},
      {"partly read and gone since: written", false, true,
       [](const TempDir& d) { fs::remove(d.File("t.txt")); }, "new", nullptr, false},
      {"partly read, an old copy is replaced", false, true,
       [](const TempDir& d) { d.Write("t.txt.bak", "older"); }, "new", "old", false},
      {"partly read, the copy's name is a folder: skipped", false, true,
       [](const TempDir& d) { fs::create_directory(d.File("t.txt.bak")); }, "old", nullptr, true},
      {"partly read, the file is unreadable: skipped", true, true,
       [](const TempDir& d) { ::chmod(d.File("t.txt").c_str(), 0); }, "old", nullptr, true},
      {"partly read, the folder takes no new file: skipped", true, true,
       [](const TempDir& d) { ::chmod(d.Path().c_str(), 0555); }, "old", nullptr, true},
  };
  for (const SaveCase& c : cases) {
    if (c.needsUser != permissionCases) continue;
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.Write("t.txt", "old");
    c.setUp(dir);
    ReadBackFile file(dir.File("t.txt"));
    if (c.partlyRead) file.SetPartlyRead();
    std::string notice;
    const std::string error =
        ErrorText([&] { notice = file.Save([&] { WriteFileAtomic(file.Path(), "new"); }); });
    ::chmod(dir.Path().c_str(), 0700);
    ::chmod(dir.File("t.txt").c_str(), 0644);
    if (c.skipped) {
      EXPECT_EQ(error.rfind("Файл «" + file.Path() +
                                "» не записан: при запуске он прочитан не полностью, а его "
                                "копию «" +
                                file.BackupPath() + "» сделать не удалось (",
                            0),
                0u)
          << error;
      EXPECT_NE(error.find("). Файл оставлен как был."), std::string::npos) << error;
    } else {
      EXPECT_EQ(error, "(no error)");
    }
    EXPECT_EQ(TempDir::Read(dir.File("t.txt")), c.saved);
    // The user is told where the original went exactly when a copy was kept.
    EXPECT_EQ(notice, c.backup ? "Файл «" + file.Path() +
                                     "» при запуске был прочитан не полностью, поэтому перед записью его "
                                     "прежнее содержимое сохранено в файле «" +
                                     file.BackupPath() + "»."
                               : "");
    if (c.backup) {
      EXPECT_EQ(TempDir::Read(dir.File("t.txt.bak")), c.backup);
    } else {
      EXPECT_FALSE(fs::is_regular_file(dir.File("t.txt.bak")));
    }
  }
}

TEST(ReadBackFile, APartlyReadFileIsWrittenOverOnlyWithItsBackup) {
  RunSaveCases(false);
}

TEST(ReadBackFile, NoRightsToReadOrCopyTheFileSkipTheSave) {
  VARNEL_SKIP_AS_ROOT();
  RunSaveCases(true);
}

TEST(ReadBackFile, TheCopyIsMadeOnceAndKeepsTheFileAsItWasRead) {
  TempDir dir;
  dir.Write("t.txt", "as read");
  ::chmod(dir.File("t.txt").c_str(), 0640);
  ReadBackFile file(dir.File("t.txt"));
  EXPECT_THROW(file.Load([] { throw EInOutError::InvalidNumericInput(); }), EInOutError);
  EXPECT_TRUE(file.PartlyRead());
  // The first save copies the file, then its write fails; the file changes meanwhile.
  EXPECT_THROW(file.Save([] { throw EInOutError("Cannot write t.txt: No space left on device"); }),
               EInOutError);
  dir.Write("t.txt", "damaged");
  // The save that does replace the file is the one that tells where the original went.
  EXPECT_EQ(file.Save([&] { WriteFileAtomic(file.Path(), "saved"); }), file.BackupNotice());
  EXPECT_EQ(TempDir::Read(dir.File("t.txt.bak")), "as read");
  EXPECT_EQ(ModeOf(dir.File("t.txt.bak")) & 07777, 0640u);
  // Once written, the file holds all the program has: no further copy.
  EXPECT_FALSE(file.PartlyRead());
  EXPECT_EQ(file.Save([&] { WriteFileAtomic(file.Path(), "again"); }), "");
  EXPECT_EQ(TempDir::Read(dir.File("t.txt.bak")), "as read");
  // A read that succeeds leaves the file whole.
  ReadBackFile whole(dir.File("t.txt"));
  whole.Load([] {});
  EXPECT_FALSE(whole.PartlyRead());
}

}  // namespace
}  // namespace varnel
