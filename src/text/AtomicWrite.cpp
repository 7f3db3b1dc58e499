#include "text/AtomicWrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>

#include "text/Encoding.h"
#include "text/Errors.h"
#include "text/TextFile.h"
#include "text/UniqueFd.h"

namespace varnel {

namespace {

namespace fs = std::filesystem;

// Symbolic links followed before a write gives up, as the system does (ELOOP).
constexpr int kMaxLinkDepth = 40;
// The random part of a temporary file's name, as mkstemp makes it.
constexpr size_t kRandomChars = 6;
constexpr const char* kMarkerPrefix = "rewrite-";

[[noreturn]] void Fail(const std::string& what, int err) {
  throw EInOutError(what + ": " + std::strerror(err));
}

// ---- fault injection

std::mutex g_hookMutex;
WriteFaultHook g_hook;

int Fault(WriteStep step, const std::string& path) {
  WriteFaultHook hook;
  {
    std::lock_guard lock(g_hookMutex);
    hook = g_hook;
  }
  return hook ? hook(step, path) : 0;
}

// ---- temporary files the signal handlers remove

// A fixed table, so that a signal handler can walk it without locks or allocation.
constexpr int kSlots = 64;
struct Slot {
  std::atomic<int> state{0};  // 0 free, 1 being filled, 2 holds a live name
  char path[PATH_MAX];
};
Slot g_slots[kSlots];

int RegisterTemporary(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kSlots; ++i) {
    int expected = 0;
    if (g_slots[i].state.compare_exchange_strong(expected, 1)) {
      std::memcpy(g_slots[i].path, path.c_str(), path.size() + 1);
      g_slots[i].state.store(2);
      return i;
    }
  }
  return -1;  // more files at once than the table holds: they are only not removed on a signal
}

void UnregisterTemporary(int slot) {
  if (slot < 0) return;
  g_slots[slot].state.store(0);
}

// Async-signal-safe: unlink only.
void RemoveRegisteredTemporaries() {
  for (Slot& s : g_slots)
    if (s.state.load() == 2) ::unlink(s.path);
}

extern "C" void OnTerminatingSignal(int sig) {
  const int saved = errno;
  RemoveRegisteredTemporaries();
  errno = saved;
  // The handler was installed to run once (SA_RESETHAND): raised again, the signal takes its
  // usual course as soon as the handler returns.
  ::raise(sig);
}

constexpr int kTerminatingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Holds the terminating signals back for a scope: they act when it ends.
class SignalHold {
 public:
  SignalHold() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : kTerminatingSignals) sigaddset(&set, s);
    pthread_sigmask(SIG_BLOCK, &set, &saved_);
  }
  ~SignalHold() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
  SignalHold(const SignalHold&) = delete;
  SignalHold& operator=(const SignalHold&) = delete;

 private:
  sigset_t saved_;
};

// ---- the steps of a write

// Writes all bytes to fd; 0 or the error number.
int WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<size_t>(n);
  }
  return 0;
}

// Where a write to `path` lands: symbolic links are followed to their last target, which
// need not exist yet (it is then created), so the link and every other name of the file
// keep pointing at the new content.
fs::path ResolveLinks(const std::string& path) {
  fs::path p(path);
  for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    std::error_code ec;
    const fs::path target = fs::read_symlink(p, ec);
    if (ec) Fail("Cannot create " + path, ec.value());
    p = target.is_absolute() ? target : p.parent_path() / target;
  }
  Fail("Cannot create " + path, ELOOP);
}

fs::path FolderOf(const fs::path& target) {
  return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

// The start of every temporary name of file `name` in folder `dir` (its temporary copy, its
// backup while a set is renamed): "." + name + ".", the name shortened (at a character
// boundary) so that the stem and kRandomChars more stay within the folder's name limit.
std::string TemporaryStem(const fs::path& dir, const std::string& name) {
  long nameMax = ::pathconf(dir.c_str(), _PC_NAME_MAX);
  if (nameMax <= 0) nameMax = NAME_MAX;
  constexpr size_t kAdded = 2 + kRandomChars;  // the leading "." and ".XXXXXX"
  const size_t room = static_cast<size_t>(nameMax) > kAdded ? static_cast<size_t>(nameMax) - kAdded : 1;
  return "." + std::string(Utf8Prefix(name, room)) + ".";
}

std::string TemporaryName(const fs::path& target, const std::string& randomPart) {
  const fs::path dir = FolderOf(target);
  return (dir / (TemporaryStem(dir, target.filename().string()) + randomPart)).string();
}

// The temporary file's name pattern beside `target`, for mkstemp.
std::string TemporaryPattern(const fs::path& target) {
  return TemporaryName(target, std::string(kRandomChars, 'X'));
}

std::string RandomChars() {
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 gen(std::random_device{}());
  std::uniform_int_distribution<size_t> pick(0, sizeof kChars - 2);
  std::string s;
  for (size_t i = 0; i < kRandomChars; ++i) s.push_back(kChars[pick(gen)]);
  return s;
}

// Non-regular files (a device, a FIFO) are written where they are: replacing them by a
// regular file would hide a full device and break the pipe. A FIFO without a reader is an
// error rather than a wait.
void WriteDirectly(const std::string& path, const fs::path& target, std::string_view bytes) {
  UniqueFd fd(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) Fail("Cannot create " + path, errno);
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
  if (const int err = WriteAll(fd.get(), bytes)) Fail("Cannot write " + path, err);
  if (::close(fd.release()) != 0) Fail("Cannot write " + path, errno);
}

// ---- markers of rewrites in place

std::mutex g_markerMutex;
bool g_markerFolderSet = false;
std::string g_markerFolder;

std::string DefaultMarkerFolder() {
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/')
    return std::string(state) + "/varnel/unfinished-writes";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/state/varnel/unfinished-writes";
  return {};
}

// The marker of one rewrite in place: a file in the markers' folder naming the target,
// locked while the rewrite lasts.
class RewriteMarker {
 public:
  // Makes the marker; false when it cannot be made (then no rewrite may start).
  bool Create(const fs::path& target) {
    const std::string folder = UnfinishedWritesFolder();
    if (folder.empty()) return false;
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::string pattern = folder + "/" + kMarkerPrefix + std::string(kRandomChars, 'X');
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return false;
    fd_ = fd;
    name_ = pattern;
    ::flock(fd_, LOCK_EX);
    const std::string line = fs::absolute(target, ec).lexically_normal().string() + "\n";
    if (ec || WriteAll(fd_, line) != 0 || ::fsync(fd_) != 0) {
      Remove();
      return false;
    }
    return true;
  }
  // The rewrite is over (or never changed a byte): the marker goes.
  void Remove() {
    if (fd_ < 0) return;
    ::unlink(name_.c_str());
    ::close(fd_);
    fd_ = -1;
  }
  // The rewrite failed part-way: the marker stays for the next start.
  void Keep() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
  }
  ~RewriteMarker() { Keep(); }

 private:
  int fd_ = -1;
  std::string name_;
};

// A writable file in a folder where no new file may be made: rewritten in place. The room
// is reserved first, so a full disk is found before any byte of the old content changes.
// A marker names the file while it is rewritten; without one, nothing is rewritten and the
// error that kept the temporary file from being made (`createError`) is raised.
void WriteInPlace(const std::string& path, const fs::path& target, std::string_view bytes, int createError) {
  RewriteMarker marker;
  if (!marker.Create(target)) Fail("Cannot create " + path, createError);
  UniqueFd fd(::open(target.c_str(), O_WRONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    const int err = errno;
    marker.Remove();
    Fail("Cannot create " + path, err);
  }
  if (!bytes.empty()) {
    const int err = ::posix_fallocate(fd.get(), 0, static_cast<off_t>(bytes.size()));
    // File systems without reservation say so; the write below then finds a full disk itself.
    if (err != 0 && err != EOPNOTSUPP && err != EINVAL) {
      marker.Remove();
      Fail("Cannot write " + path, err);
    }
  }
  // From here on the old content changes: a failure leaves the marker.
  if (const int err = Fault(WriteStep::RewriteInPlace, path)) Fail("Cannot write " + path, err);
  if (const int err = WriteAll(fd.get(), bytes)) Fail("Cannot write " + path, err);
  if (::ftruncate(fd.get(), static_cast<off_t>(bytes.size())) != 0 || ::fsync(fd.get()) != 0)
    Fail("Cannot write " + path, errno);
  if (::close(fd.release()) != 0) Fail("Cannot write " + path, errno);
  marker.Remove();
}

// One file on its way: its temporary file written and flushed, ready to be renamed.
struct Staged {
  std::string path;    // as the caller named it
  fs::path target;     // where the name leads
  bool direct = false;  // a device or FIFO, written where it is
  bool existed = false;  // a regular file was there
  std::string temp;
  int fd = -1;
  int slot = -1;

  Staged() = default;
  Staged(const Staged&) = delete;
  Staged& operator=(const Staged&) = delete;
  ~Staged() { Discard(); }

  // Removes the temporary file, if any is left.
  void Discard() {
    if (fd < 0) return;
    ::unlink(temp.c_str());
    UnregisterTemporary(slot);
    ::close(fd);
    fd = -1;
  }
  // Renames the temporary file over the target; 0 or the error number.
  int Commit() {
    if (direct || fd < 0) return 0;
    int err = Fault(WriteStep::Rename, path);
    if (err == 0 && ::rename(temp.c_str(), target.c_str()) != 0) err = errno;
    if (err != 0) return err;
    UnregisterTemporary(slot);
    ::close(fd);  // the lock goes with it
    fd = -1;
    return 0;
  }
};

enum class Links { Follow, Replace };
enum class InPlace { Allowed, Refused };

// Writes `bytes` into a new temporary file beside the target of `path` and flushes it.
// Returns nullptr when the file was written some other way instead (rewritten in place).
std::unique_ptr<Staged> Stage(const std::string& path, std::string_view bytes, int mode, Links links,
                              InPlace inPlace) {
  auto s = std::make_unique<Staged>();
  s->path = path;
  s->target = links == Links::Follow ? ResolveLinks(path) : fs::path(path);
  struct stat st {};
  const bool found = (links == Links::Follow ? ::stat(s->target.c_str(), &st) : ::lstat(s->target.c_str(), &st)) == 0;
  if (found && S_ISDIR(st.st_mode)) Fail("Cannot create " + path, EISDIR);
  if (found && !S_ISREG(st.st_mode)) {
    // A name the user chose leads to a device or FIFO that wants the content; a name the
    // program made up just gets a file of its own.
    if (links == Links::Follow) {
      s->direct = true;
      return s;
    }
  }
  s->existed = found && S_ISREG(st.st_mode);
  // A file the user may not write is not replaced behind its back: no rights is an error.
  if (s->existed && ::faccessat(AT_FDCWD, s->target.c_str(), W_OK, AT_EACCESS) != 0)
    Fail("Cannot create " + path, errno);

  std::string pattern = TemporaryPattern(s->target);
  int err = Fault(WriteStep::CreateTemporary, path);
  int fd = -1;
  if (err == 0) {
    fd = ::mkstemp(pattern.data());
    if (fd < 0) err = errno;
  }
  if (fd < 0) {
    if (s->existed && inPlace == InPlace::Allowed && (err == EACCES || err == EPERM)) {
      WriteInPlace(path, s->target, bytes, err);
      return nullptr;
    }
    Fail("Cannot create " + path, err);
  }
  s->fd = fd;
  s->temp = pattern;
  // Locked while it exists: a later run removes only temporary files nobody holds.
  ::flock(fd, LOCK_EX);
  s->slot = RegisterTemporary(s->temp);
  auto fail = [&](int e) {
    s->Discard();
    Fail("Cannot write " + path, e);
  };
  err = Fault(WriteStep::WriteTemporary, path);
  if (err == 0) err = WriteAll(fd, bytes);
  if (err != 0) fail(err);
  // The new file keeps the permissions and, where allowed, the owner of the one it replaces;
  // a new file gets the usual 0644 less the umask.
  mode_t bits = 0644;
  if (s->existed) {
    bits = st.st_mode & 07777;
    // Without privileges only the owner's own group can be kept; the content matters more.
    if (::fchown(fd, st.st_uid, st.st_gid) != 0) errno = 0;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    bits &= ~mask;
  }
  if (mode >= 0) bits = static_cast<mode_t>(mode) & 07777;
  ::fchmod(fd, bits);
  if (::fsync(fd) != 0) fail(errno);
  return s;
}

// A second name for the old content of `target` while the set is renamed, so that it can be
// put back; an empty name when the file system makes no hard links.
struct Backup {
  std::string name;
  int fd = -1;  // locked, so that no other run takes it for a stale temporary file
};

Backup KeepOldContent(const fs::path& target) {
  Backup b;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = TemporaryName(target, RandomChars());
    if (::link(target.c_str(), name.c_str()) == 0) {
      b.name = name;
      b.fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
      if (b.fd >= 0) ::flock(b.fd, LOCK_EX | LOCK_NB);
      return b;
    }
    if (errno != EEXIST) return b;
  }
  return b;
}

void DropBackup(Backup& b) {
  if (!b.name.empty()) ::unlink(b.name.c_str());
  if (b.fd >= 0) ::close(b.fd);
  b = Backup{};
}

// True for a name made of `stem` (TemporaryStem) and kRandomChars letters or digits.
bool IsTemporaryName(const std::string& entry, const std::string& prefix) {
  if (entry.size() != prefix.size() + kRandomChars || entry.compare(0, prefix.size(), prefix) != 0) return false;
  return std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(prefix.size()), entry.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// One file replaced: staged, then renamed over the target (or written where it is).
void WriteOneFile(const std::string& path, std::string_view bytes, int mode, Links links) {
  const std::unique_ptr<Staged> s = Stage(path, bytes, mode, links, InPlace::Allowed);
  if (!s) return;  // rewritten in place
  if (s->direct) return WriteDirectly(path, s->target, bytes);
  if (const int err = s->Commit()) {
    s->Discard();
    Fail("Cannot write " + path, err);
  }
}

}  // namespace

void WriteFileAtomic(const std::string& path, std::string_view bytes, int mode) {
  WriteOneFile(path, bytes, mode, Links::Follow);
}

void WriteFileAtName(const std::string& path, std::string_view bytes) {
  WriteOneFile(path, bytes, -1, Links::Replace);
}

void ReplaceFilesTogether(std::span<const FileContent> files) {
  std::vector<std::unique_ptr<Staged>> staged;
  staged.reserve(files.size());
  // Every file complete in its temporary file (or a device written) before any is renamed;
  // the temporary files of a failure go with the Staged records.
  for (const FileContent& f : files) staged.push_back(Stage(f.path, f.bytes, -1, Links::Follow, InPlace::Refused));
  for (size_t i = 0; i < staged.size(); ++i)
    if (staged[i]->direct) WriteDirectly(files[i].path, staged[i]->target, files[i].bytes);

  const SignalHold hold;
  std::vector<Backup> backups(staged.size());
  for (size_t i = 0; i < staged.size(); ++i)
    if (!staged[i]->direct && staged[i]->existed) backups[i] = KeepOldContent(staged[i]->target);
  for (size_t i = 0; i < staged.size(); ++i) {
    const int err = staged[i]->Commit();
    if (err == 0) continue;
    // Back to the set as it was: the files renamed so far get their old content again, and
    // those that did not exist before go.
    for (size_t j = 0; j < i; ++j) {
      const Staged& done = *staged[j];
      if (done.direct) continue;
      if (!backups[j].name.empty())
        ::rename(backups[j].name.c_str(), done.target.c_str());
      else if (!done.existed)
        ::unlink(done.target.c_str());
      if (backups[j].fd >= 0) ::close(backups[j].fd);
      backups[j] = Backup{};
    }
    for (Backup& b : backups) DropBackup(b);
    staged.clear();
    Fail("Cannot write " + files[i].path, err);
  }
  for (Backup& b : backups) DropBackup(b);
}

std::vector<std::string> RemoveStaleTemporaries(const std::string& folder, std::span<const std::string> names) {
  std::vector<std::string> removed;
  const fs::path dir(folder.empty() ? "." : folder);
  std::vector<std::string> stems;
  for (const std::string& n : names) stems.push_back(TemporaryStem(dir, n));
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (std::none_of(stems.begin(), stems.end(), [&](const std::string& stem) { return IsTemporaryName(entry, stem); }))
      continue;
    const std::string path = it->path().string();
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    // Held by a live writer: its own run will rename or remove it.
    if (fd.get() < 0 || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;
    if (::unlink(path.c_str()) == 0) removed.push_back(path);
  }
  std::sort(removed.begin(), removed.end());
  return removed;
}

void CheckFolderTakesNewFiles(const std::string& folder) {
  const std::string dir = folder.empty() ? "." : folder;
  int err = Fault(WriteStep::CreateTemporary, dir);
  if (err == 0) {
    std::string probe = dir + "/.varnel-probe." + std::string(kRandomChars, 'X');
    const int fd = ::mkstemp(probe.data());
    if (fd >= 0) {
      ::unlink(probe.c_str());
      ::close(fd);
      return;
    }
    err = errno;
  }
  Fail("Cannot create a file in " + dir, err);
}

void InstallWriteSignalHandlers() {
  struct sigaction sa {};
  sa.sa_handler = OnTerminatingSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESETHAND;
  for (int s : kTerminatingSignals) {
    struct sigaction old {};
    // A signal the caller ignores (nohup) stays ignored.
    if (::sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(s, &sa, nullptr);
  }
  ::signal(SIGXFSZ, SIG_IGN);
}

void SetUnfinishedWritesFolder(std::string folder) {
  std::lock_guard lock(g_markerMutex);
  g_markerFolder = std::move(folder);
  g_markerFolderSet = true;
}

std::string UnfinishedWritesFolder() {
  std::lock_guard lock(g_markerMutex);
  return g_markerFolderSet ? g_markerFolder : DefaultMarkerFolder();
}

std::vector<std::string> TakeUnfinishedWrites() {
  const std::string folder = UnfinishedWritesFolder();
  if (folder.empty()) return {};
  struct Found {
    struct timespec time;
    std::string marker, target;
  };
  std::vector<Found> found;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (entry.rfind(kMarkerPrefix, 0) != 0) continue;
    const std::string path = it->path().string();
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // A rewrite still going on in another process holds its marker.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd.get(), buf, sizeof buf)) > 0 && text.size() < PATH_MAX;)
      text.append(buf, static_cast<size_t>(n));
    if (const size_t nl = text.find('\n'); nl != std::string::npos) text.resize(nl);
    ::unlink(path.c_str());
    if (!text.empty()) found.push_back({st.st_mtim, path, text});
  }
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    if (a.time.tv_sec != b.time.tv_sec) return a.time.tv_sec < b.time.tv_sec;
    if (a.time.tv_nsec != b.time.tv_nsec) return a.time.tv_nsec < b.time.tv_nsec;
    return a.marker < b.marker;
  });
  std::vector<std::string> out;
  for (const Found& f : found)
    if (std::find(out.begin(), out.end(), f.target) == out.end()) out.push_back(f.target);
  return out;
}

void SetWriteFaultHook(WriteFaultHook hook) {
  std::lock_guard lock(g_hookMutex);
  g_hook = std::move(hook);
}

}  // namespace varnel
