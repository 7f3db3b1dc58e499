// What the program's file writer and whole-file reader do with the files a hostile or
// unlucky user has: links, devices, FIFOs, read-only files and folders, long names.
#include <fcntl.h>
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
#include "text/Encoding.h"
#include "text/Errors.h"
#include "text/TextFile.h"

namespace varnel {
namespace {

namespace fs = std::filesystem;
using test::ErrorText;
using test::ModeOf;
using test::TempDir;

// Ends the test binary if a reader or writer waits on a FIFO, instead of hanging the suite.
struct NoWaitGuard {
  // SIGALRM's default action ends the process, so a blocked open or write stops the binary after
  // 60 seconds.
  NoWaitGuard() { ::alarm(60); }
  ~NoWaitGuard() { ::alarm(0); }
};

// ---- the writer

struct WriteCase {
  const char* what;
  // Each case runs in exactly one of the two tests, chosen by this flag in RunWriteCases.
  bool needsUser;  // the case is about permissions, which do not bind root
  // Prepares the folder; returns the path handed to the writer.
  std::function<std::string(const TempDir&)> setUp;
  const char* error;  // the error text with "@" for the path; "" when the write succeeds
  // Checks the folder afterwards.
  std::function<void(const TempDir&)> check;
};

// Runs the cases about permissions, or all the others.
void RunWriteCases(bool permissionCases) {
  const WriteCase cases[] = {
      {"a link to a file in another folder: the target gets the content, the link stays", false,
       [](const TempDir& d) {
         fs::create_directory(d.File("other"));
         d.Write("other/shared.txt", "old");
         fs::create_symlink(d.File("other/shared.txt"), d.File("link.txt"));
         return d.File("link.txt");
       },
       "",
       [](const TempDir& d) {
         EXPECT_TRUE(S_ISLNK(ModeOf(d.File("link.txt"))));
         EXPECT_EQ(TempDir::Read(d.File("other/shared.txt")), "new");
         // Exactly one entry in the target's folder: no temporary file was left beside the target.
         EXPECT_EQ(std::distance(fs::directory_iterator(d.File("other")), fs::directory_iterator()), 1);
       }},
      {"a chain of relative links", false,
       [](const TempDir& d) {
         fs::create_directory(d.File("sub"));
         d.Write("sub/real.txt", "old");
         // Relative targets resolve against the link's own folder: "real.txt" from sub, and
         // "sub/one.txt" from the top folder.
         fs::create_symlink("real.txt", d.File("sub/one.txt"));
         fs::create_symlink("sub/one.txt", d.File("two.txt"));
         return d.File("two.txt");
       },
       "",
       [](const TempDir& d) {
         EXPECT_TRUE(S_ISLNK(ModeOf(d.File("two.txt"))));
         EXPECT_TRUE(S_ISLNK(ModeOf(d.File("sub/one.txt"))));
         EXPECT_EQ(TempDir::Read(d.File("sub/real.txt")), "new");
       }},
      {"a link whose target does not exist yet: the target is made", false,
       [](const TempDir& d) {
         // "made.txt" resolves next to the link, which is where the check then reads it.
         fs::create_symlink("made.txt", d.File("dangling.txt"));
         return d.File("dangling.txt");
       },
       "",
       [](const TempDir& d) {
         EXPECT_TRUE(S_ISLNK(ModeOf(d.File("dangling.txt"))));
         EXPECT_EQ(TempDir::Read(d.File("made.txt")), "new");
       }},
      {"a link to a device that takes everything", false,
       [](const TempDir& d) {
         fs::create_symlink("/dev/null", d.File("null.txt"));
         return d.File("null.txt");
       },
       "",
       [](const TempDir& d) {
         EXPECT_TRUE(S_ISLNK(ModeOf(d.File("null.txt"))));
         // /dev/null must still be a character device, not replaced by a regular file.
         EXPECT_TRUE(S_ISCHR(ModeOf("/dev/null")));
       }},
      {"a link to a full device: the full disk is reported", false,
       [](const TempDir& d) {
         fs::create_symlink("/dev/full", d.File("full.txt"));
         return d.File("full.txt");
       },
       "Cannot write @: No space left on device",
       [](const TempDir& d) {
         EXPECT_TRUE(S_ISLNK(ModeOf(d.File("full.txt"))));
         EXPECT_TRUE(S_ISCHR(ModeOf("/dev/full")));
       }},
      {"a FIFO without a reader: an error, not a wait", false,
       [](const TempDir& d) {
         // "No such device or address" is the ENXIO text that a non-blocking open for writing
         // gives on a FIFO with no reader.
         EXPECT_EQ(::mkfifo(d.File("pipe").c_str(), 0644), 0);
         return d.File("pipe");
       },
       "Cannot create @: No such device or address",
       [](const TempDir& d) { EXPECT_TRUE(S_ISFIFO(ModeOf(d.File("pipe")))); }},
      {"a folder", false,
       [](const TempDir& d) {
         fs::create_directory(d.File("folder"));
         return d.File("folder");
       },
       "Cannot create @: Is a directory",
       [](const TempDir& d) { EXPECT_TRUE(fs::is_empty(d.File("folder"))); }},
      {"a folder that does not exist: the message names the file", false,
       [](const TempDir& d) { return d.File("missing/out.txt"); }, "Cannot create @: No such file or directory",
       [](const TempDir& d) { EXPECT_FALSE(fs::exists(d.File("missing"))); }},
      {"a name of 255 bytes", false, [](const TempDir& d) { return d.File(std::string(255, 'n')); }, "",
       [](const TempDir& d) { EXPECT_EQ(TempDir::Read(d.File(std::string(255, 'n'))), "new"); }},
      {"a name of 249 bytes", false, [](const TempDir& d) { return d.File(std::string(249, 'n')); }, "",
       [](const TempDir& d) { EXPECT_EQ(TempDir::Read(d.File(std::string(249, 'n'))), "new"); }},
      {"a name of 127 Cyrillic letters (254 bytes) that already exists", false,
       [](const TempDir& d) {
         std::string name;
         // Each "ж" is 2 bytes in UTF-8, so 127 of them make 254 bytes.
         for (int i = 0; i < 127; ++i) name += "ж";
         return d.Write(name, "old");
       },
       "",
       [](const TempDir& d) {
         std::string name;
         for (int i = 0; i < 127; ++i) name += "ж";
         EXPECT_EQ(TempDir::Read(d.File(name)), "new");
         // One entry only: the old file was replaced, and no temporary name was left behind.
         EXPECT_EQ(std::distance(fs::directory_iterator(d.Path()), fs::directory_iterator()), 1);
       }},
      {"a private file stays private", false,
       [](const TempDir& d) {
         const std::string p = d.Write("private.txt", "old");
         ::chmod(p.c_str(), 0600);
         return p;
       },
       "", [](const TempDir& d) { EXPECT_EQ(ModeOf(d.File("private.txt")) & 07777, 0600u); }},
      {"a read-only file: no rights", true,
       [](const TempDir& d) {
         const std::string p = d.Write("readonly.txt", "old");
         ::chmod(p.c_str(), 0444);
         return p;
       },
       "Cannot create @: Permission denied",
       [](const TempDir& d) { EXPECT_EQ(TempDir::Read(d.File("readonly.txt")), "old"); }},
      {"a writable file in a folder where no file may be made: written in place", true,
       [](const TempDir& d) {
         fs::create_directory(d.File("locked"));
         const std::string p = d.Write("locked/data.txt", "old content, longer than the new");
         ::chmod(d.File("locked").c_str(), 0555);
         return p;
       },
       "",
       [](const TempDir& d) {
         EXPECT_EQ(TempDir::Read(d.File("locked/data.txt")), "new");
         EXPECT_EQ(std::distance(fs::directory_iterator(d.File("locked")), fs::directory_iterator()), 1);
       }},
      {"a new file in a folder where no file may be made", true,
       [](const TempDir& d) {
         fs::create_directory(d.File("locked"));
         ::chmod(d.File("locked").c_str(), 0555);
         return d.File("locked/new.txt");
       },
       "Cannot create @: Permission denied",
       [](const TempDir& d) { EXPECT_TRUE(fs::is_empty(d.File("locked"))); }},
  };
  for (const WriteCase& c : cases) {
    // needsUser selects the case for exactly one of the two tests.
    if (c.needsUser != permissionCases) continue;
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = c.setUp(dir);
    // Armed after setUp, so that only the write itself is timed.
    NoWaitGuard guard;
    std::string expected = c.error;
    if (const size_t at = expected.find('@'); at != std::string::npos) expected.replace(at, 1, path);
    EXPECT_EQ(ErrorText([&] { WriteFileAtomic(path, "new"); }), expected.empty() ? "(no error)" : expected);
    c.check(dir);
  }
}

TEST(WriteFileAtomic, WritesWhereTheNameLeads) {
  RunWriteCases(false);
}

TEST(WriteFileAtomic, RefusesWhatTheUserMayNotWriteAndWritesInPlaceWhereItMayOnlyRewrite) {
  VARNEL_SKIP_AS_ROOT();
  RunWriteCases(true);
}

TEST(WriteFileAtomic, AFifoWithAReaderGetsTheContent) {
  TempDir dir;
  const std::string pipe = dir.File("pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  // O_NONBLOCK keeps this open from waiting for a writer; once it returns, the FIFO has a reader.
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  NoWaitGuard guard;
  WriteFileAtomic(pipe, "through the pipe");
  char buf[64] = {};
  // 16 is the length of "through the pipe". The zero-filled buffer gives EXPECT_STREQ its
  // terminating NUL.
  EXPECT_EQ(::read(reader, buf, sizeof buf), 16);
  EXPECT_STREQ(buf, "through the pipe");
  ::close(reader);
  // The FIFO was written through, not replaced by a regular file.
  EXPECT_TRUE(S_ISFIFO(ModeOf(pipe)));
}

// ---- the whole-file reader

TEST(ReadWholeFile, ReadsOnlyRegularFilesAndNeverWaits) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0644), 0);
  fs::create_directory(dir.File("folder"));
  // Reading /dev/zero would never end, so it must be refused up front.
  fs::create_symlink("/dev/zero", dir.File("zero"));
  // The link leads to the FIFO and is reported as one, so the check looks at what the link leads
  // to.
  fs::create_symlink("pipe", dir.File("link-to-pipe"));
  NoWaitGuard guard;
  const struct {
    const char* name;
    const char* kind;  // what the message calls it; nullptr: the name leads nowhere
  } cases[] = {{"pipe", "a FIFO"},
               {"folder", "a folder"},
               {"zero", "a device"},
               {"link-to-pipe", "a FIFO"},
               {"missing", nullptr}};
  for (const auto& c : cases) {
    const std::string path = dir.File(c.name);
    const std::string expected =
        c.kind ? "Cannot open " + path + ": not a regular file (" + c.kind + ")" : "File not found";
    EXPECT_EQ(ErrorText([&] { ReadWholeFile(path); }), expected) << c.name;
    // For a missing file NotRegularFileText gives "", while ReadWholeFile still fails with "File
    // not found".
    EXPECT_EQ(NotRegularFileText(path), c.kind ? expected : "") << c.name;
    EXPECT_FALSE(FileExists(path)) << c.name;
  }
  const std::string regular = dir.Write("plain.txt", "1 2");
  EXPECT_EQ(NotRegularFileText(regular), "");
  // Two bytes are read from the start of "1 2"; every path that is not a regular file gives "".
  EXPECT_EQ(ReadFileStart(regular, 2), "1 ");
  for (const char* name : {"pipe", "folder", "zero", "missing"})
    EXPECT_EQ(ReadFileStart(dir.File(name), 2), "") << name;
}

TEST(ReadWholeFile, AllocatesTheBufferOnceFromTheFileSize) {
  TempDir dir;
  const std::string bytes(300000, 'x');
  // 300000 bytes, far more than a single small read buffer.
  const std::string text = ReadWholeFile(dir.Write("big.txt", bytes));
  EXPECT_EQ(text, bytes);
  // A buffer grown after the last read would have been reallocated to about twice the size.
  EXPECT_LT(text.capacity(), bytes.size() + 4096);
}

TEST(ReadWholeFile, UnreadableFileGivesTheSystemsReason) {
  VARNEL_SKIP_AS_ROOT();
  TempDir dir;
  const std::string p = dir.Write("secret.txt", "1\r\n");
  ::chmod(p.c_str(), 0);
  // Mode 0 makes the file unreadable for an ordinary user; root would bypass this, hence the skip.
  EXPECT_EQ(ErrorText([&] { ReadWholeFile(p); }), "Cannot open " + p + ": Permission denied");
}

TEST(Utf8, PrefixAndTailCutWholeCharacters) {
  // Byte limits: 5 bytes of the 6-byte "жжж" keep only 2 whole characters, 4 bytes.
  EXPECT_EQ(Utf8Prefix("жжж", 5), "жж");
  EXPECT_EQ(Utf8Prefix("жжж", 4), "жж");
  EXPECT_EQ(Utf8Prefix("abc", 5), "abc");
  // Counts characters from the end: removing я, v, s and c leaves "x.".
  EXPECT_EQ(Utf8WithoutLast("x.csvя", 4), "x.");
  EXPECT_EQ(Utf8WithoutLast("я", 4), "");
  // One character here is the whole 4-byte emoji.
  EXPECT_EQ(Utf8WithoutLast("ab😀", 1), "ab");
}

}  // namespace
}  // namespace varnel
