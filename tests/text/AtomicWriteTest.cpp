// Files replaced all or none, whatever fails or interrupts the write: faults are injected at
// each step (a full disk, a folder that takes no new file, a failed rename), through the
// file system (a folder or a full device under an output name, a file-size limit) and by
// signals in a child process. Also: temporary files a killed run left, names the program
// made up that lead elsewhere, and rewrites in place that were cut short.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/ErrorText.h"
#include "support/FileChecks.h"
#include "support/TempDir.h"
#include "text/AtomicWrite.h"
#include "text/Errors.h"
#include "text/TextFile.h"

namespace varnel {
namespace {

namespace fs = std::filesystem;
using test::ChildEnd;
using test::Entries;
using test::ErrorText;
using test::InChild;
using test::TempDir;

// Injects `err` at `step` for targets whose name ends with `name` (every target when empty)
// while it lives.
class FaultAt {
 public:
  // The hook captures copies of step, name and err, so it stays valid after the constructor's
  // arguments are gone.
  FaultAt(WriteStep step, std::string name, int err) {
    SetWriteFaultHook([=](WriteStep s, const std::string& path) {
      const bool named = name.empty() || path.ends_with(name);
      // This parses as (s == step && named) ? err : 0, so err is returned only when both the step
      // and the name match, and 0 in every other case.
      return s == step && named ? err : 0;
    });
  }
  // Installs an empty hook, so no later write sees this injection.
  ~FaultAt() { SetWriteFaultHook({}); }
};

// A folder holding an earlier set of results (Peaks.txt, Curves.txt, Fits.csv; no
// PeaksForOrigin.txt), and the new set of four.
struct ResultSet {
  TempDir dir;
  // Snapshot of name-to-content pairs taken after the old files exist; each failure case expects
  // exactly this afterwards.
  std::map<std::string, std::string> before;

  ResultSet() {
    for (const char* name : {"Peaks.txt", "Curves.txt", "Fits.csv"}) dir.Write(name, std::string("old ") + name);
    before = Entries(dir.Path());
  }
  // Four files, one more than the earlier set: PeaksForOrigin.txt has no old version and must not
  // appear after a failure.
  std::vector<FileContent> New() const {
    std::vector<FileContent> files;
    for (const char* name : {"Peaks.txt", "PeaksForOrigin.txt", "Curves.txt", "Fits.csv"})
      files.push_back({dir.File(name), std::string("new ") + name});
    return files;
  }
  // Keyed by bare file name so it can be compared directly with Entries of the folder.
  std::map<std::string, std::string> AllNew() const {
    std::map<std::string, std::string> m;
    for (const FileContent& f : New()) m[fs::path(f.path).filename().string()] = f.bytes;
    return m;
  }
};

TEST(ReplaceFilesTogether, WritesAllFilesAndLeavesNothingElse) {
  ResultSet set;
  ::chmod(set.dir.File("Fits.csv").c_str(), 0600);
  ReplaceFilesTogether(set.New());
  // Any leftover temporary file would show up as an extra entry, so equality also checks that none
  // remains.
  EXPECT_EQ(Entries(set.dir.Path()), set.AllNew());
  struct stat st {};
  ASSERT_EQ(::stat(set.dir.File("Fits.csv").c_str(), &st), 0);
  // The mask keeps the permission bits and drops the file-type bits of st_mode.
  EXPECT_EQ(st.st_mode & 07777, 0600u) << "a replaced file keeps its permissions";
}

TEST(ReplaceFilesTogether, AnyFailureLeavesTheEarlierSetWholeAndNoTemporaryFile) {
  struct Case {
    const char* what;
    std::function<void(const ResultSet&)> setUp;  // a fault through the file system
    WriteStep step;                               // or one injected at a step
    const char* name;                             // of this file ("": none injected)
    int err;
    const char* error;  // "@" stands for the folder
  };
  // With an empty name the injection hits every file. The setUp cases pass err 0, so their hook
  // always returns 0 and only the changed file system acts.
  const Case cases[] = {
      {"the disk fills while the third file is written", nullptr, WriteStep::WriteTemporary, "Curves.txt",
       ENOSPC, "Cannot write @/Curves.txt: No space left on device"},
      {"the folder takes no new file: nothing is rewritten in place", nullptr, WriteStep::CreateTemporary, "",
       EACCES, "Cannot create @/Peaks.txt: Permission denied"},
      {"the last rename fails: the files renamed before get their old content back", nullptr,
       WriteStep::Rename, "Fits.csv", EIO, "Cannot write @/Fits.csv: Input/output error"},
      {"the first rename fails", nullptr, WriteStep::Rename, "Peaks.txt", EIO,
       "Cannot write @/Peaks.txt: Input/output error"},
      {"Fits.csv is a folder",
       [](const ResultSet& s) {
         fs::remove(s.dir.File("Fits.csv"));
         fs::create_directory(s.dir.File("Fits.csv"));
       },
       WriteStep::Rename, "", 0, "Cannot create @/Fits.csv: Is a directory"},
      {"Curves.txt leads to a full device",
       [](const ResultSet& s) {
         fs::remove(s.dir.File("Curves.txt"));
         fs::create_symlink("/dev/full", s.dir.File("Curves.txt"));
       },
       WriteStep::Rename, "", 0, "Cannot write @/Curves.txt: No space left on device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResultSet set;
    if (c.setUp) {
      c.setUp(set);
      // The snapshot is retaken because setUp put a folder or a link where a file was, and that
      // changed state is what must survive.
      set.before = Entries(set.dir.Path());
    }
    std::string error;
    {
      // The block ends FaultAt before the checks, so the hook does not carry over into the next
      // case.
      FaultAt fault(c.step, c.name, c.err);
      error = ErrorText([&] { ReplaceFilesTogether(set.New()); });
    }
    std::string expected = c.error;
    // Each expected text holds exactly one '@', which becomes the folder path.
    expected.replace(expected.find('@'), 1, set.dir.Path());
    EXPECT_EQ(error, expected);
    EXPECT_EQ(Entries(set.dir.Path()), set.before);
  }
}

TEST(ReplaceFilesTogether, AFileSizeLimitFailsTheWriteLikeAFullDisk) {
  ResultSet set;
  // Run in a child so that the file-size limit and the signal handlers do not change the test
  // process itself.
  const ChildEnd end = InChild([&](int&) {
    InstallWriteSignalHandlers();  // SIGXFSZ ignored: the write fails instead of ending the process
    // A soft limit of 8 bytes: "new Peaks.txt" is 13 bytes, so the first file already exceeds it.
    // The hard limit stays unlimited.
    const struct rlimit limit = {8, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ReplaceFilesTogether(set.New());
    return std::string("(no error)");
  });
  EXPECT_EQ(end.signal, 0);
  // Only the first file is named, since the set stops at the first write that fails.
  EXPECT_EQ(end.said, "Cannot write " + set.dir.File("Peaks.txt") + ": File too large");
  EXPECT_EQ(Entries(set.dir.Path()), set.before);
}

TEST(ReplaceFilesTogether, ASignalWhileWritingRemovesTheTemporaryFilesAndOneWhileRenamingWaitsForTheLast) {
  struct Case {
    const char* what;
    int signal;
    WriteStep step;
    const char* name;
    bool allNew;  // the set afterwards: all new, or as before
  };
  const Case cases[] = {
      {"SIGINT while the third file is written", SIGINT, WriteStep::WriteTemporary, "Curves.txt", false},
      {"SIGTERM while the last file is written", SIGTERM, WriteStep::WriteTemporary, "Fits.csv", false},
      {"SIGTERM between two renames", SIGTERM, WriteStep::Rename, "PeaksForOrigin.txt", true},
      {"SIGINT before the last rename", SIGINT, WriteStep::Rename, "Fits.csv", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResultSet set;
    const ChildEnd end = InChild([&](int&) {
      InstallWriteSignalHandlers();
      // Copied into locals so that the hook, which is stored beyond this call, captures values and
      // not the loop's case by reference.
      const std::string name = c.name;
      const WriteStep step = c.step;
      const int sig = c.signal;
      SetWriteFaultHook([=](WriteStep s, const std::string& path) {
        // The same name-suffix match as FaultAt, written out. The hook raises the signal and then
        // returns 0, so the step itself would proceed if the process lived on.
        if (s == step && path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0)
          ::raise(sig);
        return 0;
      });
      ReplaceFilesTogether(set.New());
      return std::string("(no error)");
    });
    // The child must still end by that very signal. The handlers may tidy up or finish the
    // renames, but they do not swallow it.
    EXPECT_EQ(end.signal, c.signal) << end.said;
    // A signal during writing leaves the earlier set. Once renaming has begun, the whole new set
    // is expected instead.
    EXPECT_EQ(Entries(set.dir.Path()), c.allNew ? set.AllNew() : set.before);
  }
}

// A name near the folder's limit (255 bytes) leaves no room for ".NAME.XXXXXX": its temporary
// names shorten the name, and the backup that lets a failed set be put back, and the removal of
// a killed run's leftovers, must use the same shortened names.
TEST(ReplaceFilesTogether, ANameNearTheLimitIsPutBackAndItsLeftoversFound) {
  TempDir dir;
  // 244 bytes plus the 11 of " - EEDF.csv" make 255.
  const std::string longName = std::string(244, 'r') + " - EEDF.csv";
  ASSERT_EQ(longName.size(), 255u);
  dir.Write(longName, "old long");
  dir.Write("Probe.csv", "old table");
  const auto before = Entries(dir.Path());
  const std::vector<FileContent> files = {{dir.File(longName), "new long"}, {dir.File("Probe.csv"), "new table"}};
  {
    // Probe.csv is the second file, so the long-named one has already been renamed when this fails
    // and has to be put back.
    FaultAt fault(WriteStep::Rename, "Probe.csv", EIO);
    EXPECT_EQ(ErrorText([&] { ReplaceFilesTogether(files); }),
              "Cannot write " + dir.File("Probe.csv") + ": Input/output error");
  }
  EXPECT_EQ(Entries(dir.Path()), before);

  // 1 + 247 + 7 = 255 bytes: the name cut by 8 bytes to leave room for the leading dot and a
  // six-character suffix.
  const std::string stale = "." + longName.substr(0, 255 - 8) + ".a1B2c3";
  dir.Write(stale, "stale");
  // Removed files come back as full paths.
  EXPECT_EQ(RemoveStaleTemporaries(dir.Path(), std::vector<std::string>{longName}),
            std::vector<std::string>{dir.File(stale)});
  EXPECT_EQ(Entries(dir.Path()), before);
}

TEST(RemoveStaleTemporaries, RemovesWhatAKilledRunLeftAndKeepsWhatALiveOneHolds) {
  TempDir dir;
  // Six letters or digits after the name make a temporary name: "ZZZZZZ" counts, "abc" in the next
  // line does not.
  dir.Write(".Peaks.txt.a1B2c3", "stale");
  dir.Write(".Fits.csv.ZZZZZZ", "stale");
  dir.Write(".Curves.txt.q9w8e7", "live");
  dir.Write(".Peaks.txt.abc", "not a temporary name");
  // Other.txt is not among the names handed over below, so its temporary is left alone.
  dir.Write(".Other.txt.a1B2c3", "another program's");
  dir.Write("Peaks.txt", "results");
  // An exclusive flock held on a temporary stands for a run still in progress; that file must be
  // kept.
  const int held = ::open(dir.File(".Curves.txt.q9w8e7").c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  const std::vector<std::string> names = {"Peaks.txt", "Curves.txt", "Fits.csv"};
  const std::vector<std::string> removed = RemoveStaleTemporaries(dir.Path(), names);
  ::close(held);
  // The expected list is in name order: ".Fits" sorts before ".Peaks".
  EXPECT_EQ(removed, (std::vector<std::string>{dir.File(".Fits.csv.ZZZZZZ"), dir.File(".Peaks.txt.a1B2c3")}));
  EXPECT_EQ(Entries(dir.Path()), (std::map<std::string, std::string>{{".Curves.txt.q9w8e7", "live"},
                                                                     {".Other.txt.a1B2c3", "another program's"},
                                                                     {".Peaks.txt.abc", "not a temporary name"},
                                                                     {"Peaks.txt", "results"}}));
}

TEST(CheckFolderTakesNewFiles, NamesTheFolderAndTheReason) {
  TempDir dir;
  EXPECT_EQ(ErrorText([&] { CheckFolderTakesNewFiles(dir.Path()); }), "(no error)");
  // A successful check leaves no probe file behind.
  EXPECT_TRUE(fs::is_empty(dir.Path()));
  {
    // The check is expected to use the same CreateTemporary step as the writer, so the injected
    // EROFS reaches it.
    FaultAt fault(WriteStep::CreateTemporary, "", EROFS);
    EXPECT_EQ(ErrorText([&] { CheckFolderTakesNewFiles(dir.Path()); }),
              "Cannot create a file in " + dir.Path() + ": Read-only file system");
  }
  // No injection here: the error number comes from the missing folder itself.
  EXPECT_EQ(ErrorText([&] { CheckFolderTakesNewFiles(dir.File("none")); }),
            "Cannot create a file in " + dir.File("none") + ": No such file or directory");
}

TEST(WriteFileAtName, ReplacesWhateverIsAtTheNameAndNeverWritesThroughALink) {
  struct Case {
    const char* what;
    std::function<void(const TempDir&)> setUp;  // makes "out.csv"
    const char* error;                          // "" when the write succeeds
  };
  const Case cases[] = {
      {"a link to a file elsewhere: the link is replaced, its target untouched",
       [](const TempDir& d) { fs::create_symlink(d.File("other/victim.txt"), d.File("out.csv")); }, ""},
      {"a dangling link: no file is made at its target",
       [](const TempDir& d) { fs::create_symlink(d.File("other/made.txt"), d.File("out.csv")); }, ""},
      {"a FIFO: replaced, no wait for a reader",
       [](const TempDir& d) { ASSERT_EQ(::mkfifo(d.File("out.csv").c_str(), 0644), 0); }, ""},
      {"an old file", [](const TempDir& d) { d.Write("out.csv", "old"); }, ""},
      {"nothing yet", [](const TempDir&) {}, ""},
      {"a folder", [](const TempDir& d) { fs::create_directory(d.File("out.csv")); },
       "Cannot create @: Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    // A folder the links point into. Every case then checks that its one file is unchanged and
    // that nothing new was made there.
    fs::create_directory(dir.File("other"));
    dir.Write("other/victim.txt", "precious");
    c.setUp(dir);
    const std::string path = dir.File("out.csv");
    std::string expected = c.error;
    if (expected.empty()) expected = "(no error)";
    // Here '@' stands for the file path, not the folder, and only error cases contain it.
    if (const size_t at = expected.find('@'); at != std::string::npos) expected.replace(at, 1, path);
    EXPECT_EQ(ErrorText([&] { WriteFileAtName(path, "new"); }), expected);
    EXPECT_EQ(Entries(dir.File("other")), (std::map<std::string, std::string>{{"victim.txt", "precious"}}));
    if (std::string(c.error).empty()) {
      // symlink_status does not follow a link, so a link still standing at the name would fail
      // this check.
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
      EXPECT_EQ(TempDir::Read(path), "new");
    }
  }
}

class RewriteInPlace : public ::testing::Test {
 protected:
  // Markers go into their own TempDir, outside the folder being written, so they never appear
  // among its entries.
  void SetUp() override { SetUnfinishedWritesFolder(markers.File("unfinished")); }
  void TearDown() override {
    SetUnfinishedWritesFolder(saved);
    // Cleared here because the tests below also set the hook directly, without a FaultAt to clear
    // it.
    SetWriteFaultHook({});
  }
  // Initialised when the fixture is constructed, before SetUp changes it, so TearDown can restore
  // the earlier folder.
  std::string saved = UnfinishedWritesFolder();
  TempDir markers, dir;
};

TEST_F(RewriteInPlace, AFolderThatTakesNoNewFileGetsItsFileRewrittenInPlaceUnderAMarker) {
  // The old content is longer than the new, so an exact "new" afterwards shows the file was also
  // cut to length.
  const std::string path = dir.Write("Peaks.txt", "old content, longer than the new");
  FaultAt fault(WriteStep::CreateTemporary, "", EACCES);
  WriteFileAtomic(path, "new");
  EXPECT_EQ(TempDir::Read(path), "new");
  EXPECT_TRUE(TakeUnfinishedWrites().empty()) << "a finished rewrite leaves no marker";
  EXPECT_TRUE(fs::is_empty(markers.File("unfinished")));
}

TEST_F(RewriteInPlace, ARewriteCutShortIsFoundOnceAtTheNextStart) {
  const std::string path = dir.Write("Peaks.txt", "old content");
  const ChildEnd end = InChild([&](int&) {
    // With no temporary file allowed, the writer falls back to rewriting in place, and the process
    // dies at that step.
    SetWriteFaultHook([](WriteStep s, const std::string&) {
      if (s == WriteStep::CreateTemporary) return EACCES;
      // _exit skips destructors and exit handlers, so nothing gets a chance to clear the marker.
      if (s == WriteStep::RewriteInPlace) ::_exit(9);  // killed while the file is rewritten
      return 0;
    });
    WriteFileAtomic(path, "new content");
    return std::string("(no error)");
  });
  EXPECT_EQ(end.code, 9);
  EXPECT_EQ(TakeUnfinishedWrites(), std::vector<std::string>{path});
  // A second take finds nothing: each unfinished write is reported once.
  EXPECT_TRUE(TakeUnfinishedWrites().empty());
}

TEST_F(RewriteInPlace, AFailureAfterTheRewriteBeganKeepsTheMarker) {
  const std::string path = dir.Write("Peaks.txt", "old content");
  SetWriteFaultHook([](WriteStep s, const std::string&) {
    // EACCES at creation forces the in-place path, and EIO then fails it after the rewrite has
    // begun.
    return s == WriteStep::CreateTemporary ? EACCES : s == WriteStep::RewriteInPlace ? EIO : 0;
  });
  EXPECT_EQ(ErrorText([&] { WriteFileAtomic(path, "new"); }), "Cannot write " + path + ": Input/output error");
  EXPECT_EQ(TakeUnfinishedWrites(), std::vector<std::string>{path});
}

TEST_F(RewriteInPlace, WithoutAPlaceForTheMarkerNothingIsRewritten) {
  const std::string path = dir.Write("Peaks.txt", "old content");
  // An empty folder leaves nowhere for a marker, so the in-place fallback is refused and the
  // original creation error stands.
  SetUnfinishedWritesFolder("");
  FaultAt fault(WriteStep::CreateTemporary, "", EACCES);
  EXPECT_EQ(ErrorText([&] { WriteFileAtomic(path, "new"); }), "Cannot create " + path + ": Permission denied");
  EXPECT_EQ(TempDir::Read(path), "old content");
}

}  // namespace
}  // namespace varnel
