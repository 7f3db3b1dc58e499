#include "iv/RecordingLoad.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <system_error>
#include <vector>

#include "text/Errors.h"

namespace varnel {

void CheckFileSize(const std::string& path, std::uintmax_t limit) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec || size <= limit) return;  // a file without a size is left to the reader's own errors
  const auto mb = [](std::uintmax_t bytes) { return std::to_string((bytes + (1u << 20) - 1) >> 20); };
  throw EInOutError("The file is " + mb(size) + " MB, larger than the " + mb(limit) +
                    " MB a recording may have");
}

RecordingRead ReadRecording(const std::string& path, IvRecordingKind kind) {
  RecordingRead r;
  try {
    CheckFileSize(path);
    r.points = kind == IvRecordingKind::Csv ? LoadAndFilterData(path) : LoadAndFilterDatFileData(path);
  } catch (const std::bad_alloc&) {
    r.reason = "Not enough memory to read the file";
  } catch (const std::exception& e) {
    r.reason = StatusLineText(e.what());
  }
  return r;
}

namespace {
// The length of the valid UTF-8 sequence at the start of `t`, or 0 when it is not one.
std::size_t Utf8Length(std::string_view t) {
  const auto c = static_cast<unsigned char>(t[0]);
  const std::size_t n = c < 0x80             ? 1
                        : (c & 0xE0) == 0xC0 ? 2
                        : (c & 0xF0) == 0xE0 ? 3
                        : (c & 0xF8) == 0xF0 ? 4
                                             : 0;
  if (n == 0 || n > t.size() || (n == 2 && c < 0xC2)) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(t[k]) & 0xC0) != 0x80) return 0;
  return n;
}
}  // namespace

std::string StatusLineText(std::string_view text, std::size_t maxChars) {
  // Whole characters: control characters become blanks, bytes that are not UTF-8 "?".
  std::vector<std::string_view> chars;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = Utf8Length(text.substr(i));
    const auto c = static_cast<unsigned char>(text[i]);
    chars.push_back(n == 0               ? std::string_view("?")
                    : c < 32 || c == 127 ? std::string_view(" ")
                                         : text.substr(i, n));
    i += n == 0 ? 1 : n;
  }
  // A long text loses its middle, so that both its start and its end (where an error
  // message says what is wrong) stay.
  const std::size_t tail = maxChars / 3;
  const bool cut = chars.size() > maxChars && maxChars > tail + 1;
  std::string out;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    if (cut && i == maxChars - tail - 1) {
      out += "…";
      i = chars.size() - tail - 1;
      continue;
    }
    out += chars[i];
  }
  return out;
}

}  // namespace varnel
