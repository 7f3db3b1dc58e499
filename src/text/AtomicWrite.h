#pragma once
// Replacing files so that no failure and no interruption leaves half a file behind.
//
// Every file is written to a temporary file beside it (".NAME.XXXXXX"), flushed to the disk
// and renamed over the old one. While it exists, the temporary file is locked (flock) by
// the process writing it and listed for the signal handlers below, so that SIGINT and
// SIGTERM remove it and a later run can tell a stale one (its writer gone) from one in use.
//
// WriteFileAtomic (text/TextFile.h) replaces one file; ReplaceFilesTogether replaces a set
// of files all or none; WriteFileAtName writes a file whose name the program made up.
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varnel {

// One file of a set: where it goes and what it holds.
struct FileContent {
  std::string path;
  std::string bytes;
};

// Replaces every file of `files` or none of them. All are written to temporary files first;
// only when all are complete are they renamed over the old ones, with SIGINT, SIGTERM, SIGHUP
// and SIGQUIT held back until the last rename (they act right after it). When a rename fails,
// the files already replaced get their old content back (kept as hard links meanwhile). A
// folder that takes no new file is an error: nothing is rewritten in place. Symbolic links
// are followed as WriteFileAtomic follows them; a device or FIFO is written before any file
// is renamed. Raises EInOutError with the system's text naming the file; then every file is
// as it was and no temporary file is left.
void ReplaceFilesTogether(std::span<const FileContent> files);

// For a file whose name the program made up (the user chose neither it nor what is at it):
// the name gets a new regular file whatever it leads to now. A symbolic link there is
// replaced by the file, never written through; so is a FIFO or a device. A regular file the
// user may not write, or a folder, raises the same errors as WriteFileAtomic.
void WriteFileAtName(const std::string& path, std::string_view bytes);

// Temporary files of these names (".NAME.XXXXXX") in `folder` whose writer is gone (a run
// that was killed) are removed; those still locked by a live writer stay. Returns the paths
// removed.
std::vector<std::string> RemoveStaleTemporaries(const std::string& folder, std::span<const std::string> names);

// Raises EInOutError naming the folder and the system's reason when no new file can be
// made in `folder` (a read-only folder or file system), by making and removing one.
void CheckFolderTakesNewFiles(const std::string& folder);

// Installs handlers for SIGINT, SIGTERM, SIGHUP and SIGQUIT that remove the temporary files
// being written before the signal takes its usual course, and ignores SIGXFSZ, so that a
// file-size limit fails the write with EFBIG ("File too large") like a full disk instead of
// ending the process. For programs without a window; call once at start.
void InstallWriteSignalHandlers();

// ---- rewriting in place

// A writable file in a folder that takes no new file is rewritten in place by
// WriteFileAtomic. While that lasts, a marker naming the file is kept in this folder
// (created when needed), so that a rewrite cut short by a crash or kill is found at the next
// start. The default is $XDG_STATE_HOME/varnel/unfinished-writes, or
// ~/.local/state/varnel/unfinished-writes; with no folder at all (empty) nothing is rewritten
// in place and such a write fails as in any folder that takes no new file.
void SetUnfinishedWritesFolder(std::string folder);
std::string UnfinishedWritesFolder();
// The files whose rewrite in place was cut short (absolute paths, oldest marker first);
// their markers are removed, so each is reported once. Markers of rewrites still going on
// in another process are left alone.
std::vector<std::string> TakeUnfinishedWrites();

// ---- fault injection, for tests

// The steps of a write at which a fault can be injected.
enum class WriteStep {
  CreateTemporary,  // making the temporary file beside the target (or the probe of a folder)
  WriteTemporary,   // writing the bytes into it
  Rename,           // renaming it over the target
  RewriteInPlace,   // writing the bytes into the target itself (after its marker exists)
};
// Called before each step with the target's path as the caller named it; a non-zero result
// makes the step fail with that error number. A test may also end the process in it to
// show what an interruption leaves. An empty hook (the default) injects nothing.
using WriteFaultHook = std::function<int(WriteStep step, const std::string& path)>;
void SetWriteFaultHook(WriteFaultHook hook);

}  // namespace varnel
