// Reading whole files: the checks every reader shares (regular files only, never waiting on
// one) and the buffers they are read into.
#include "text/FileBytes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

#include "text/Errors.h"
#include "text/UniqueFd.h"

namespace varnel {

namespace {

// Buffers from this size on get pages of their own, on 2 MB boundaries, advised as huge.
constexpr std::size_t kMappedFrom = std::size_t{4} << 20;
constexpr std::size_t kHugePage = std::size_t{2} << 20;
// A file is split for several threads only in stretches of at least this size.
constexpr std::size_t kMinStretch = std::size_t{16} << 20;

[[noreturn]] void ThrowSystemError(const std::string& what, int err) {
  if (err == ENOENT) throw EInOutError("File not found");
  throw EInOutError(what + ": " + std::strerror(err));
}

std::string NotRegularText(const std::string& path, mode_t mode) {
  const char* what = S_ISDIR(mode)                    ? "a folder"
                     : S_ISFIFO(mode)                 ? "a FIFO"
                     : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                     : S_ISSOCK(mode)                 ? "a socket"
                                                      : "a special file";
  return "Cannot open " + path + ": not a regular file (" + what + ")";
}

// Opens a regular file for reading and gives its size. Without O_NONBLOCK a FIFO would wait
// for a writer forever; it is refused before any read.
UniqueFd OpenRegular(const std::string& path, std::size_t& size) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) ThrowSystemError("Cannot open " + path, errno);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) ThrowSystemError("Cannot read " + path, errno);
  if (!S_ISREG(st.st_mode)) throw EInOutError(NotRegularText(path, st.st_mode));
  // A regular file: reads wait for the disk as usual.
  if (const int flags = ::fcntl(fd.get(), F_GETFL); flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
  size = static_cast<std::size_t>(st.st_size);
  return fd;
}

// Reads into out[0, n) from `offset` on; returns the bytes read (fewer at the end of the
// file) or raises the system's error.
std::size_t ReadAt(int fd, std::uint8_t* out, std::size_t n, std::size_t offset, const std::string& path) {
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r = ::pread(fd, out + got, n - got, static_cast<off_t>(offset + got));
    if (r < 0) {
      if (errno == EINTR) continue;
      ThrowSystemError("Cannot read " + path, errno);
    }
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return got;
}

// Reads the rest of a file that grew after its size was taken, in small steps.
template <class Append>
void ReadGrowth(int fd, std::size_t offset, const std::string& path, Append append) {
  std::uint8_t more[4096];
  for (;;) {
    const std::size_t n = ReadAt(fd, more, sizeof more, offset, path);
    if (n == 0) return;
    append(more, n);
    offset += n;
  }
}

}  // namespace

// ---- FileBytes

FileBytes::FileBytes(std::size_t n) : size_(n) {
  if (n == 0) return;
  if (n < kMappedFrom) {
    data_ = static_cast<std::uint8_t*>(std::malloc(n));
    if (!data_) throw std::bad_alloc();
    return;
  }
  // A mapping one huge page longer than needed, trimmed to start on a huge page boundary.
  const std::size_t length = (n + kHugePage - 1) / kHugePage * kHugePage;
  void* p = ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  auto* raw = static_cast<std::uint8_t*>(p);
  auto* start = reinterpret_cast<std::uint8_t*>((reinterpret_cast<std::uintptr_t>(raw) + kHugePage - 1) /
                                                kHugePage * kHugePage);
  if (start > raw) ::munmap(raw, static_cast<std::size_t>(start - raw));
  const std::size_t tail = static_cast<std::size_t>(raw + length + kHugePage - (start + length));
  if (tail > 0) ::munmap(start + length, tail);
  AdviseHugePages(start, length);
  data_ = start;
  mapped_ = length;
}

FileBytes::~FileBytes() {
  Free();
}

void FileBytes::Free() {
  if (mapped_ > 0)
    ::munmap(data_, mapped_);
  else
    std::free(data_);
  data_ = nullptr;
  size_ = mapped_ = handedBack_ = 0;
}

FileBytes::FileBytes(FileBytes&& other) noexcept
    : data_(other.data_), size_(other.size_), mapped_(other.mapped_), handedBack_(other.handedBack_) {
  other.data_ = nullptr;
  other.size_ = other.mapped_ = other.handedBack_ = 0;
}

FileBytes& FileBytes::operator=(FileBytes&& other) noexcept {
  if (this != &other) {
    Free();
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(mapped_, other.mapped_);
    std::swap(handedBack_, other.handedBack_);
  }
  return *this;
}

FileBytes FileBytes::Copy(std::span<const std::uint8_t> bytes) {
  FileBytes out(bytes.size());
  if (!bytes.empty()) std::memcpy(out.data_, bytes.data(), bytes.size());
  return out;
}

void FileBytes::HandBackBefore(std::size_t offset) {
  if (mapped_ == 0) return;
  // Whole huge pages, so that none has to be split.
  const std::size_t end = std::min(offset, size_) / kHugePage * kHugePage;
  if (end <= handedBack_) return;
  ::madvise(data_ + handedBack_, end - handedBack_, MADV_DONTNEED);
  handedBack_ = end;
}

void FileBytes::Shrink(std::size_t n) {
  if (n < size_) size_ = n;
}

void FileBytes::Append(const std::uint8_t* bytes, std::size_t n) {
  if (n == 0) return;
  FileBytes grown(size_ + n);
  if (size_ > 0) std::memcpy(grown.data_, data_, size_);
  std::memcpy(grown.data_ + size_, bytes, n);
  *this = std::move(grown);
}

void AdviseHugePages(const void* p, std::size_t n) {
  if (n < kMappedFrom) return;
  const auto from = (reinterpret_cast<std::uintptr_t>(p) + kHugePage - 1) / kHugePage * kHugePage;
  const auto to = (reinterpret_cast<std::uintptr_t>(p) + n) / kHugePage * kHugePage;
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

// ---- reading whole files

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string NotRegularFileText(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
  return NotRegularText(path, st.st_mode);
}

FileBytes ReadFileBytes(const std::string& path, int threads) {
  std::size_t size = 0;
  const UniqueFd fd = OpenRegular(path, size);
  FileBytes out(size);
  // Stretches on huge page boundaries, each read by its own thread, the first by this one.
  const std::size_t parts =
      std::clamp<std::size_t>(size / kMinStretch, 1, static_cast<std::size_t>(std::max(threads, 1)));
  const std::size_t stretch = (size / parts + kHugePage - 1) / kHugePage * kHugePage;
  std::vector<std::size_t> got(parts, 0);
  std::vector<std::exception_ptr> errors(parts);
  auto readPart = [&](std::size_t k) {
    try {
      const std::size_t from = std::min(size, k * stretch), to = std::min(size, from + stretch);
      got[k] = ReadAt(fd.get(), out.Data() + from, to - from, from, path);
    } catch (...) {
      errors[k] = std::current_exception();
    }
  };
  {
    std::vector<std::jthread> helpers;
    for (std::size_t k = 1; k < parts; ++k) helpers.emplace_back(readPart, k);
    readPart(0);
  }
  for (const std::exception_ptr& e : errors)
    if (e) std::rethrow_exception(e);
  // The file as it was read: up to the first stretch that came back short (it shrank meanwhile).
  std::size_t total = 0;
  for (std::size_t k = 0; k < parts; ++k) {
    total += got[k];
    const std::size_t from = std::min(size, k * stretch);
    if (got[k] < std::min(size, from + stretch) - from) {
      out.Shrink(total);
      return out;
    }
  }
  std::vector<std::uint8_t> more;
  ReadGrowth(fd.get(), total, path, [&](const std::uint8_t* p, std::size_t n) { more.insert(more.end(), p, p + n); });
  out.Append(more.data(), more.size());
  return out;
}

std::string ReadWholeFile(const std::string& path) {
  return std::string(ReadFileBytes(path).Text());
}

std::string ReadFileStart(const std::string& path, std::size_t n) {
  try {
    std::size_t size = 0;
    const UniqueFd fd = OpenRegular(path, size);
    std::string out(n, '\0');
    out.resize(ReadAt(fd.get(), reinterpret_cast<std::uint8_t*>(out.data()), n, 0, path));
    return out;
  } catch (const EInOutError&) {
    return {};
  }
}

}  // namespace varnel
