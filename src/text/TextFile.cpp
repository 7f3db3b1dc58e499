#include "text/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

inline bool IsSeparator(char c) { return static_cast<unsigned char>(c) <= 32; }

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
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) ThrowSystemError("Cannot open " + path, errno);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) ThrowSystemError("Cannot read " + path, errno);
  if (!S_ISREG(st.st_mode)) throw EInOutError("File not found");
  std::string out;
  out.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  for (;;) {
    if (got == out.size()) out.resize(out.size() + 65536);  // the file grew meanwhile
    const ssize_t n = ::read(fd.get(), out.data() + got, out.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowSystemError("Cannot read " + path, errno);
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  out.resize(got);
  return out;
}

void WriteFileAtomic(const std::string& path, std::string_view bytes) {
  namespace fs = std::filesystem;
  fs::path target(path);
  fs::path dir = target.parent_path();
  std::string tmpl = (dir.empty() ? fs::path(".") : dir).string() + "/." + target.filename().string() + ".XXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  UniqueFd fd(::mkstemp(name.data()));
  if (fd.get() < 0) ThrowSystemError("Cannot create " + path, errno);
  const std::string tmpName(name.data());
  auto fail = [&](int err) {
    ::unlink(tmpName.c_str());
    ThrowSystemError("Cannot write " + path, err);
  };
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    done += static_cast<size_t>(n);
  }
  // Keep the permissions an existing file had; new files get the usual 0644 less umask.
  struct stat st {};
  mode_t mode = 0644;
  if (::stat(path.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode &= ~mask;
  }
  ::fchmod(fd.get(), mode);
  if (::fsync(fd.get()) != 0) fail(errno);
  if (::close(fd.release()) != 0) fail(errno);
  if (::rename(tmpName.c_str(), path.c_str()) != 0) fail(errno);
}

TextFileReader::TextFileReader(const std::string& path) : text_(ReadWholeFile(path)) {}

TextFileReader TextFileReader::FromText(std::string text) {
  TextFileReader r;
  r.text_ = std::move(text);
  return r;
}

std::string_view TextFileReader::NextToken() {
  const char* data = text_.data();
  const size_t n = text_.size();
  size_t p = pos_;
  while (p < n && IsSeparator(data[p])) {
    // A NUL byte is never part of a text file: the file is binary or damaged.
    if (data[p] == '\0') throw EInOutError::InvalidNumericInput();
    ++p;
  }
  const size_t start = p;
  const size_t limit = n - p > kMaxToken ? p + kMaxToken : n;
  while (p < limit && !IsSeparator(data[p])) ++p;
  if (p < n && data[p] == '\0') throw EInOutError::InvalidNumericInput();
  pos_ = p;
  return std::string_view(data + start, p - start);
}

double TextFileReader::ReadNumberToken() {
  const std::string_view tok = NextToken();
  if (tok.empty()) return 0;
  double v = 0;
  if (!ParseToken(tok, v)) throw EInOutError::InvalidNumericInput();
  return v;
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
    const std::string_view tx = NextToken();
    if (tx.empty()) return;
    double x = 0;
    if (!ParseToken(tx, x)) throw EInOutError::InvalidNumericInput();
    const std::string_view ty = NextToken();
    if (ty.empty()) return;  // an unpaired last token makes no point
    double y = 0;
    if (!ParseToken(ty, y)) throw EInOutError::InvalidNumericInput();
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

void WriteTextLines(const std::string& path, std::span<const std::string> lines) {
  TextFileWriter w(path);
  for (const auto& l : lines) w.WriteLine(l);
  w.Close();
}

}  // namespace varnel
