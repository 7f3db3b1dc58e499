#pragma once
// Reading a filtered I-V file back into the points of a series.
#include <optional>
#include <string>
#include <string_view>

#include "iv/IvAnalysis.h"

namespace varnel {

// The points of a filtered file: line 1 is skipped whatever it holds, every further line is
// x, a comma and y in the process-wide number format, rounded to 32-bit floats. nullopt when
// the file does not exist (the window then shows "Файл не найден!"); a field that is not a
// number raises the conversion error naming its text, and no points are returned. The
// series' title is RecordingTitle(filename, IvRecordingKind::Csv) and its tag kIvFilteredTag.
// Errors carry the file and, for a field, its line (ErrorPlace).
std::optional<XYPoints> ReadFilteredFile(const std::string& filename);

// The points of a filtered file's text, by the same rules; a bad field's error carries its line.
XYPoints ParseFilteredText(std::string_view text);

}  // namespace varnel
