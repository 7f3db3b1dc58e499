#include "text/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "text/Encoding.h"
#include "text/Errors.h"
#include "text/NumberText.h"
#include "text/UniqueFd.h"

namespace varnel {

namespace {
constexpr size_t kMaxToken = 64;
// Symbolic links followed before a write gives up, as the system does (ELOOP).
constexpr int kMaxLinkDepth = 40;

inline bool IsSeparator(char c) {
  return static_cast<unsigned char>(c) <= 32;
}

[[noreturn]] void ThrowSystemError(const std::string& what, int err) {
  if (err == ENOENT) throw EInOutError("File not found");
  throw EInOutError(what + ": " + std::strerror(err));
}

}  // namespace

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ReadWholeFile(const std::string& path) {
  // Without O_NONBLOCK a FIFO would wait for a writer forever; a regular file ignores the flag.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) ThrowSystemError("Cannot open " + path, errno);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) ThrowSystemError("Cannot read " + path, errno);
  if (!S_ISREG(st.st_mode)) throw EInOutError("File not found");
  // A regular file: reads wait for the disk as usual.
  if (const int flags = ::fcntl(fd.get(), F_GETFL); flags >= 0)
    ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
  // The buffer is sized once from the file; growing it after the last read would copy the
  // whole file and double the memory a big file needs.
  std::string out;
  out.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  while (got < out.size()) {
    const ssize_t n = ::read(fd.get(), out.data() + got, out.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowSystemError("Cannot read " + path, errno);
    }
    if (n == 0) break;  // the file shrank meanwhile
    got += static_cast<size_t>(n);
  }
  out.resize(got);
  if (got < static_cast<size_t>(st.st_size)) return out;
  // The file may have grown meanwhile; what was added is read in small steps.
  char more[4096];
  for (;;) {
    const ssize_t n = ::read(fd.get(), more, sizeof more);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowSystemError("Cannot read " + path, errno);
    }
    if (n == 0) return out;
    out.append(more, static_cast<size_t>(n));
  }
}

namespace {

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
std::filesystem::path ResolveLinks(const std::string& path) {
  namespace fs = std::filesystem;
  fs::path p(path);
  for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    std::error_code ec;
    const fs::path target = fs::read_symlink(p, ec);
    if (ec) ThrowSystemError("Cannot create " + path, ec.value());
    p = target.is_absolute() ? target : p.parent_path() / target;
  }
  ThrowSystemError("Cannot create " + path, ELOOP);
}

// The temporary file's name pattern beside `target`: "." + name + ".XXXXXX", with the name
// shortened (at a character boundary) so that the whole stays within the folder's name limit.
std::string TemporaryPattern(const std::filesystem::path& target) {
  const std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : ".";
  long nameMax = ::pathconf(dir.c_str(), _PC_NAME_MAX);
  if (nameMax <= 0) nameMax = NAME_MAX;
  constexpr size_t kAdded = 8;  // the leading "." and ".XXXXXX"
  const std::string name = target.filename().string();
  const size_t room = static_cast<size_t>(nameMax) > kAdded ? static_cast<size_t>(nameMax) - kAdded : 1;
  return (dir / ("." + std::string(Utf8Prefix(name, room)) + ".XXXXXX")).string();
}

// Non-regular files (a device, a FIFO) are written where they are: replacing them by a
// regular file would hide a full device and break the pipe. A FIFO without a reader is an
// error rather than a wait.
void WriteDirectly(const std::string& path, const std::filesystem::path& target, std::string_view bytes) {
  UniqueFd fd(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) ThrowSystemError("Cannot create " + path, errno);
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
  if (const int err = WriteAll(fd.get(), bytes)) ThrowSystemError("Cannot write " + path, err);
  if (::close(fd.release()) != 0) ThrowSystemError("Cannot write " + path, errno);
}

// A writable file in a folder where no new file may be made: rewritten in place. The room
// is reserved first, so a full disk is found before any byte of the old content changes.
void WriteInPlace(const std::string& path, const std::filesystem::path& target, std::string_view bytes) {
  UniqueFd fd(::open(target.c_str(), O_WRONLY | O_CLOEXEC));
  if (fd.get() < 0) ThrowSystemError("Cannot create " + path, errno);
  if (!bytes.empty()) {
    const int err = ::posix_fallocate(fd.get(), 0, static_cast<off_t>(bytes.size()));
    // File systems without reservation say so; the write below then finds a full disk itself.
    if (err != 0 && err != EOPNOTSUPP && err != EINVAL) ThrowSystemError("Cannot write " + path, err);
  }
  if (const int err = WriteAll(fd.get(), bytes)) ThrowSystemError("Cannot write " + path, err);
  if (::ftruncate(fd.get(), static_cast<off_t>(bytes.size())) != 0 || ::fsync(fd.get()) != 0)
    ThrowSystemError("Cannot write " + path, errno);
  if (::close(fd.release()) != 0) ThrowSystemError("Cannot write " + path, errno);
}

}  // namespace

void WriteFileAtomic(const std::string& path, std::string_view bytes, int mode) {
  const std::filesystem::path target = ResolveLinks(path);
  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) return WriteDirectly(path, target, bytes);
  // A file the user may not write is not replaced behind its back: no rights is an error.
  if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
    ThrowSystemError("Cannot create " + path, errno);

  std::string pattern = TemporaryPattern(target);
  UniqueFd fd(::mkstemp(pattern.data()));
  if (fd.get() < 0) {
    const int err = errno;
    if (exists && (err == EACCES || err == EPERM)) return WriteInPlace(path, target, bytes);
    ThrowSystemError("Cannot create " + path, err);
  }
  const std::string tmpName = pattern;
  auto fail = [&](int err) {
    ::unlink(tmpName.c_str());
    ThrowSystemError("Cannot write " + path, err);
  };
  if (const int err = WriteAll(fd.get(), bytes)) fail(err);
  // The new file keeps the permissions and, where allowed, the owner of the one it replaces;
  // a new file gets the usual 0644 less the umask.
  mode_t bits = 0644;
  if (exists) {
    bits = st.st_mode & 07777;
    // Without privileges only the owner's own group can be kept; the content matters more.
    if (::fchown(fd.get(), st.st_uid, st.st_gid) != 0) errno = 0;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    bits &= ~mask;
  }
  if (mode >= 0) bits = static_cast<mode_t>(mode) & 07777;
  ::fchmod(fd.get(), bits);
  if (::fsync(fd.get()) != 0) fail(errno);
  if (::close(fd.release()) != 0) fail(errno);
  if (::rename(tmpName.c_str(), target.c_str()) != 0) fail(errno);
}

TextFileReader::TextFileReader(const std::string& path) : text_(ReadWholeFile(path)) {}

TextFileReader TextFileReader::FromText(std::string text) {
  TextFileReader r;
  r.text_ = std::move(text);
  return r;
}

bool TextFileReader::SkipSeparators() {
  const char* data = text_.data();
  const size_t n = text_.size();
  size_t p = pos_;
  while (p < n && IsSeparator(data[p])) {
    // A NUL byte is never part of a text file: the file is binary or damaged.
    if (data[p] == '\0') throw EInOutError::InvalidNumericInput();
    ++p;
  }
  pos_ = p;
  return p < n;
}

std::string_view TextFileReader::NextToken() {
  if (!SkipSeparators()) return {};
  const char* data = text_.data();
  const size_t n = text_.size();
  size_t p = pos_;
  const size_t start = p;
  const size_t limit = n - p > kMaxToken ? p + kMaxToken : n;
  while (p < limit && !IsSeparator(data[p])) ++p;
  if (p < n && data[p] == '\0') throw EInOutError::InvalidNumericInput();
  pos_ = p;
  return std::string_view(data + start, p - start);
}

double TextFileReader::NumberHere() {
  const char* data = text_.data();
  const char* end = data + text_.size();
  const char* start = data + pos_;
  // The usual token in one pass: from_chars reads the number and finds where it ends, and
  // the token is that number when a separator (or the end) follows within the token's
  // length. The sign is ours, and the first character keeps out the words from_chars would
  // also take (inf, nan).
  const char* p = start;
  const bool neg = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  if (p < end && ((*p >= '0' && *p <= '9') || *p == '.')) {
    double v = 0;
    const auto r = std::from_chars(p, end, v, std::chars_format::general);
    if (r.ec == std::errc() && (r.ptr == end || IsSeparator(*r.ptr)) &&
        static_cast<size_t>(r.ptr - start) <= kMaxToken) {
      if (r.ptr < end && *r.ptr == '\0') throw EInOutError::InvalidNumericInput();
      pos_ = static_cast<size_t>(r.ptr - data);
      return neg ? -v : v;
    }
  }
  // Anything else is cut as a token and judged by the full rules.
  const std::string_view tok = NextToken();
  double v = 0;
  if (!ParseToken(tok, v)) throw EInOutError::InvalidNumericInput();
  return v;
}

double TextFileReader::ReadNumberToken() {
  if (!SkipSeparators()) return 0;
  return NumberHere();
}

long long TextFileReader::ReadIntegerToken() {
  const std::string_view tok = NextToken();
  if (tok.empty()) return 0;
  long long v = 0;
  if (!TryParseInteger(tok, v)) throw EInOutError::InvalidNumericInput();
  return v;
}

void TextFileReader::SkipLine() {
  const size_t nl = text_.find('\n', pos_);
  pos_ = nl == std::string::npos ? text_.size() : nl + 1;
}

void TextFileReader::ReadPairs(std::vector<double>& xs, std::vector<double>& ys) {
  // Real files hold eight or more bytes per number; reserving avoids regrowth on big files.
  const size_t guess = (text_.size() - pos_) / 16 + 1;
  xs.reserve(xs.size() + guess);
  ys.reserve(ys.size() + guess);
  for (;;) {
    if (!SkipSeparators()) return;
    const double x = NumberHere();
    if (!SkipSeparators()) return;  // an unpaired last token makes no point
    const double y = NumberHere();
    xs.push_back(x);
    ys.push_back(y);
  }
}

TextFileWriter::TextFileWriter(const std::string& path) : path_(path) {}

void TextFileWriter::WriteLine(std::string_view utf8Text) {
  buffer_ += Utf8ToCp1251(utf8Text);
  buffer_ += "\r\n";
}

void TextFileWriter::Close() {
  if (closed_) return;
  closed_ = true;
  WriteFileAtomic(path_, buffer_);
}

std::string EncodeTextLines(std::span<const std::string> lines) {
  std::string bytes;
  for (const auto& l : lines) {
    bytes += Utf8ToCp1251(l);
    bytes += "\r\n";
  }
  return bytes;
}

void WriteTextLines(const std::string& path, std::span<const std::string> lines) {
  WriteFileAtomic(path, EncodeTextLines(lines));
}

}  // namespace varnel
