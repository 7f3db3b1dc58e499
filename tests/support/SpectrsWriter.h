#pragma once
// Builds spectra container files from a description, for tests. The program only reads
// containers; this writer exists to make fixtures, including damaged ones: every count and
// size it writes can be overridden while the bytes that follow stay as described.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/TempDir.h"

namespace varnel::test {

// One attribute or plug-in record.
struct SpectrsRecord {
  std::uint32_t Type = 2;  // the whole 4-byte type field
  std::string Name;        // UTF-8; written as UTF-16LE
  std::uint32_t Flags = 0;
  std::string Payload;                       // written as it is
  std::optional<std::uint32_t> NameLength;   // written instead of the name's byte length
  std::optional<std::uint32_t> PayloadSize;  // written instead of the payload's size

  static SpectrsRecord Word(std::string name, std::uint16_t v);
  static SpectrsRecord Single(std::string name, float v);
  // The text as UTF-16LE, with a closing NUL code unit when withNul.
  static SpectrsRecord Text(std::string name, std::string_view utf8, bool withNul = true);
  // Fields packed as year << 16 | month << 8 | day; nothing is checked.
  static SpectrsRecord Date(std::string name, unsigned year, unsigned month, unsigned day);
  static SpectrsRecord Time(std::string name, unsigned hour, unsigned minute, unsigned second);
  static SpectrsRecord Raw(std::uint32_t type, std::string name, std::string payload);
};

struct SpectrsCurve {
  std::vector<SpectrsRecord> Attributes;
  std::vector<SpectrsRecord> Plugins;
  std::vector<float> X;
  std::vector<std::vector<float>> Y;  // the layers, written one after another
  std::uint32_t Count = 0;            // dwCount
  std::optional<std::int32_t> AttributeCount, PluginCount;
  std::optional<std::uint32_t> Size, Layers;  // dwSize and dwLayers; default X.size(), Y.size()
};

struct SpectrsFile {
  std::string Magic = "SPCS";
  std::optional<std::int32_t> CurveCount;  // default Curves.size()
  std::vector<SpectrsCurve> Curves;
};

// A curve of ten attributes whose shown text is the tenth, `title` ("<title>  Дата:"), with
// the given points.
SpectrsCurve TitledCurve(const std::string& title, std::vector<float> x, std::vector<std::vector<float>> layers);

std::string Utf8ToUtf16Le(std::string_view utf8);
std::string BuildSpectrs(const SpectrsFile& file);
// Writes the container into dir; returns its full path.
std::string WriteSpectrs(const TempDir& dir, std::string_view name, const SpectrsFile& file);

}  // namespace varnel::test
