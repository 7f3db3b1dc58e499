#include "text/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>

#include <fast_float/fast_float.h>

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

std::string ReadFileStart(const std::string& path, std::size_t n) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat st {};
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  std::string out(n, '\0');
  size_t got = 0;
  while (got < n) {
    const ssize_t r = ::read(fd.get(), out.data() + got, n - got);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<size_t>(r);
  }
  out.resize(got);
  return out;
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

TextFileReader::TextFileReader(const std::string& path) : path_(path), file_(ReadFileBytes(path)) {
  text_ = file_.Text();
}

TextFileReader TextFileReader::FromText(std::string text) {
  TextFileReader r;
  r.owned_ = std::move(text);
  r.text_ = r.owned_;
  return r;
}

TextFileReader TextFileReader::OverText(std::string_view text) {
  TextFileReader r;
  r.text_ = text;
  return r;
}

TextFileReader::TextFileReader(TextFileReader&& other) noexcept {
  *this = std::move(other);
}

TextFileReader& TextFileReader::operator=(TextFileReader&& other) noexcept {
  if (this == &other) return *this;
  // A short owned text lives inside its string object, so the view is taken anew.
  const bool owned = other.text_.data() == other.owned_.data() && !other.owned_.empty();
  path_ = std::move(other.path_);
  file_ = std::move(other.file_);
  owned_ = std::move(other.owned_);
  text_ = owned ? std::string_view(owned_) : other.text_;
  pos_ = other.pos_;
  other.text_ = {};
  other.pos_ = 0;
  return *this;
}

bool TextFileReader::SkipSeparators() {
  const char* data = text_.data();
  const size_t n = text_.size();
  size_t p = pos_;
  while (p < n && IsSeparator(data[p])) {
    // A NUL byte is never part of a text file: the file is binary or damaged.
    if (data[p] == '\0') {
      pos_ = p;
      throw EInOutError::InvalidNumericInput();
    }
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
  pos_ = p;
  if (p < n && data[p] == '\0') throw EInOutError::InvalidNumericInput();
  return std::string_view(data + start, p - start);
}

void TextFileReader::MarkPlace(ErrorPlace& place) const {
  // Counted only when something failed; reading never keeps track of lines.
  const size_t at = std::min(pos_, text_.size());
  place.SetLine(1 + std::count(text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
  if (!path_.empty()) place.SetFile(path_);
}

namespace {

// The usual number token in one pass, at `start` (not a separator): from_chars reads the
// number and finds where it ends, and the token is that number when a separator other than
// NUL (or the end) follows within the token's length. The sign is ours, and the first
// character keeps out the words from_chars would also take (inf, nan). Returns the end of
// the token, or nullptr for anything else, which the full rules then judge.
inline const char* QuickNumber(const char* start, const char* end, double& out) {
  const char* p = start;
  const bool neg = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  if (p == end || !((*p >= '0' && *p <= '9') || *p == '.')) return nullptr;
  // fast_float is the parser from_chars runs inside, called without from_chars' wrapping;
  // it reads the same grammar and rounds the same way. It has no range verdict, so a value
  // it gives outside the normal range (infinite, zero or subnormal) is read again by
  // from_chars, whose verdict the full rules follow.
  double v = 0;
  const auto quick = fast_float::from_chars(p, end, v);
  const char* after = quick.ptr;
  std::errc ec = quick.ec;
  if (ec == std::errc() && !(std::fabs(v) >= std::numeric_limits<double>::min() &&
                             std::fabs(v) <= std::numeric_limits<double>::max())) {
    const auto r = std::from_chars(p, end, v, std::chars_format::general);
    after = r.ptr;
    ec = r.ec;
  }
  if (ec != std::errc() || static_cast<size_t>(after - start) > kMaxToken) return nullptr;
  if (after != end && (!IsSeparator(*after) || *after == '\0')) return nullptr;
  out = neg ? -v : v;
  return after;
}

}  // namespace

double TextFileReader::NumberHere() {
  const char* data = text_.data();
  double v = 0;
  if (const char* after = QuickNumber(data + pos_, data + text_.size(), v)) {
    pos_ = static_cast<size_t>(after - data);
    return v;
  }
  // Anything else is cut as a token and judged by the full rules (a NUL after the number
  // ends the token and makes it invalid there).
  const std::string_view tok = NextToken();
  if (!ParseToken(tok, v)) throw EInOutError::InvalidNumericInput();
  return v;
}

double TextFileReader::ReadNumberToken() {
  try {
    if (!SkipSeparators()) return 0;
    return NumberHere();
  } catch (EInOutError& e) {
    MarkPlace(e);
    throw;
  }
}

long long TextFileReader::ReadIntegerToken() {
  try {
    const std::string_view tok = NextToken();
    if (tok.empty()) return 0;
    long long v = 0;
    if (!TryParseInteger(tok, v)) throw EInOutError::InvalidNumericInput();
    return v;
  } catch (EInOutError& e) {
    MarkPlace(e);
    throw;
  }
}

void TextFileReader::SkipLine() {
  const size_t nl = text_.find('\n', pos_);
  pos_ = nl == std::string::npos ? text_.size() : nl + 1;
}

void TextFileReader::ReadPairs(std::vector<double>& xs, std::vector<double>& ys) {
  try {
    ReadAllPairs(xs, ys);
  } catch (EInOutError& e) {
    MarkPlace(e);
    throw;
  }
}

void TextFileReader::ReadAllPairs(std::vector<double>& xs, std::vector<double>& ys) {
  // Real files hold eight or more bytes per number; reserving avoids regrowth on big files.
  const size_t guess = (text_.size() - pos_) / 16 + 1;
  xs.reserve(xs.size() + guess);
  ys.reserve(ys.size() + guess);
  AdviseHugePages(xs.data() + xs.size(), guess * sizeof(double));
  AdviseHugePages(ys.data() + ys.size(), guess * sizeof(double));
  // The tokens of the usual file are taken in one loop over the text; anything unusual (a
  // NUL, a token QuickNumber leaves to the full rules) goes through the one-token steps
  // from the same position, so every token is judged as ReadNumberToken judges it.
  const char* const data = text_.data();
  const char* const end = data + text_.size();
  const char* p = data + pos_;
  for (;;) {
    double v[2];
    for (int k = 0; k < 2; ++k) {
      while (p != end && IsSeparator(*p) && *p != '\0') ++p;
      if (p == end) {
        pos_ = text_.size();
        return;  // an unpaired last token makes no point
      }
      const char* after = IsSeparator(*p) ? nullptr : QuickNumber(p, end, v[k]);
      if (after) {
        p = after;
        continue;
      }
      pos_ = static_cast<size_t>(p - data);
      if (!SkipSeparators()) return;
      v[k] = NumberHere();
      p = data + pos_;
    }
    xs.push_back(v[0]);
    ys.push_back(v[1]);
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
