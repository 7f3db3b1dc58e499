#pragma once
// Reading a raw recording for the I-V window: the file's size is checked before it is read,
// and when the recording cannot be read the real reason is kept for the status line (the
// window's message only says "Файл не найден!").
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "iv/IvFiles.h"

namespace varnel {

// Recordings above this size are refused before they are read: reading one takes about
// three times its size in memory. A recording of 10^7 rows takes some 400 MB.
inline constexpr std::uintmax_t kMaxRecordingBytes = std::uintmax_t{1} << 30;

struct RecordingRead {
  std::optional<TPointFloatList> points;  // the rising sweep; none when the file could not be read
  std::string reason;                     // why it could not be read, fit for a status line
};

// Reads and filters a raw CSV recording (LoadAndFilterData) or DAT recording
// (LoadAndFilterDatFileData). Every error, a refused size included, becomes the reason.
RecordingRead ReadRecording(const std::string& path, IvRecordingKind kind);

// Raises EInOutError naming the size when the file is larger than `limit` bytes.
void CheckFileSize(const std::string& path, std::uintmax_t limit = kMaxRecordingBytes);

// An error text made fit for a status line: control characters become blanks, bytes that
// are not UTF-8 become "?", and a text longer than `maxChars` characters loses its middle,
// marked by "…", so that it keeps its start and its last third.
std::string StatusLineText(std::string_view text, std::size_t maxChars = 160);

}  // namespace varnel
