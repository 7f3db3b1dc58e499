#pragma once
// The bytes of a whole file, read once into memory that nothing else fills first.
//
// A file of megabytes is read into fresh pages of its own (huge pages where the system
// gives them), so reading costs one copy from the system's cache and one page fault per
// 2 MB instead of a zero-fill, a copy and a fault per 4 kB. A reader that has taken what it
// needs from the front of the bytes can hand those pages back while it goes on.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace varnel {

class FileBytes {
 public:
  FileBytes() = default;
  // n bytes whose content is undefined until written.
  explicit FileBytes(std::size_t n);
  ~FileBytes();
  FileBytes(FileBytes&& other) noexcept;
  FileBytes& operator=(FileBytes&& other) noexcept;
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  static FileBytes Copy(std::span<const std::uint8_t> bytes);

  std::uint8_t* Data() { return data_; }
  const std::uint8_t* Data() const { return data_; }
  std::size_t Size() const { return size_; }
  std::span<const std::uint8_t> Bytes() const { return {data_, size_}; }
  std::string_view Text() const { return {reinterpret_cast<const char*>(data_), size_}; }

  // Gives the whole pages that lie before `offset` back to the system (for bytes of a few
  // megabytes and more; smaller ones stay as they are). Their bytes must not be read again:
  // they read as zeros.
  void HandBackBefore(std::size_t offset);

  // Keeps the first n bytes (n <= Size()).
  void Shrink(std::size_t n);
  // Appends bytes; for the rare file that grows while it is read.
  void Append(const std::uint8_t* bytes, std::size_t n);

 private:
  void Free();

  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t mapped_ = 0;  // length of the mapping; 0 for memory from the heap
  std::size_t handedBack_ = 0;
};

// Advises the system to back the whole 2 MB pages inside [p, p + n) by huge pages when they
// are first touched: a large fresh array then costs one page fault per 2 MB. Only advice;
// the memory works the same without it.
void AdviseHugePages(const void* p, std::size_t n);

// Reads the whole regular file at `path` into bytes sized from the file; raises EInOutError
// ("File not found" or the system's text) when it cannot be opened or read. Only regular files
// are read: anything else (a FIFO, a device, a folder) raises NotRegularFileText's message,
// found without waiting on it. With threads > 1 a large file is copied in that many stretches
// at once (the copy and the page faults then share the cores).
FileBytes ReadFileBytes(const std::string& path, int threads = 1);
// The same bytes as a string (a copy of them), for callers that want one.
std::string ReadWholeFile(const std::string& path);
// True for an existing regular file.
bool FileExists(const std::string& path);
// For a name that leads to something other than a regular file, the message that says
// what it is ("Cannot open <path>: not a regular file (a FIFO)"); empty for a regular file
// and for a name that leads nowhere.
std::string NotRegularFileText(const std::string& path);
// Up to n bytes from the start of a regular file, opened without waiting on it; an empty
// text for anything that is not a readable regular file.
std::string ReadFileStart(const std::string& path, std::size_t n);

}  // namespace varnel
