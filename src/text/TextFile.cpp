#include "text/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

inline bool IsSeparator(char c) {
  return static_cast<unsigned char>(c) <= 32;
}

[[noreturn]] void ThrowSystemError(const std::string& what, int err) {
  if (err == ENOENT) throw EInOutError("File not found");
  throw EInOutError(what + ": " + std::strerror(err));
}

}  // namespace

namespace {

std::string NotRegularText(const std::string& path, mode_t mode) {
  const char* what = S_ISDIR(mode)                    ? "a folder"
                     : S_ISFIFO(mode)                 ? "a FIFO"
                     : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                     : S_ISSOCK(mode)                 ? "a socket"
                                                      : "a special file";
  return "Cannot open " + path + ": not a regular file (" + what + ")";
}

}  // namespace

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string NotRegularFileText(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
  return NotRegularText(path, st.st_mode);
}

std::string ReadWholeFile(const std::string& path) {
  // Without O_NONBLOCK a FIFO would wait for a writer forever; a regular file ignores the flag.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) ThrowSystemError("Cannot open " + path, errno);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) ThrowSystemError("Cannot read " + path, errno);
  if (!S_ISREG(st.st_mode)) throw EInOutError(NotRegularText(path, st.st_mode));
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

TextFileReader::TextFileReader(const std::string& path) : path_(path), text_(ReadWholeFile(path)) {}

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
  const size_t limit = n - p > maxToken_ ? p + maxToken_ : n;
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
        static_cast<size_t>(r.ptr - start) <= maxToken_) {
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
