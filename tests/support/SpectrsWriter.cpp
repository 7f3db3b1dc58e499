/*
 * Builds the bytes of a Spectrs container for tests. The file is a magic string and a curve count,
 * then for each curve its attribute records, its plugin records, three 32-bit counts, the x floats
 * and every y layer. Integers are written little-endian byte by byte, while floats are copied in
 * host byte order. Every count and length is optional; when set, it is written in place of the
 * real size, so a test can build a file whose header disagrees with its contents.
 */
#include "support/SpectrsWriter.h"

#include <cstring>
#include <stdexcept>

namespace varnel::test {

namespace {
// Writes the low byte first: 0x01020304 goes out as 04 03 02 01.
void Put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutUnit(std::string& out, char16_t u) {
  out.push_back(static_cast<char>(u & 0xFF));
  out.push_back(static_cast<char>(u >> 8));
}

// A record is type, name length, UTF-16LE name, flags, payload size and payload. The name length
// counts bytes, so "a1" gives 4.
void PutRecord(std::string& out, const SpectrsRecord& r) {
  const std::string name = Utf8ToUtf16Le(r.Name);
  Put32(out, r.Type);
  Put32(out, r.NameLength.value_or(static_cast<std::uint32_t>(name.size())));
  out += name;
  Put32(out, r.Flags);
  Put32(out, r.PayloadSize.value_or(static_cast<std::uint32_t>(r.Payload.size())));
  out += r.Payload;
}

// The buffer is grown first and the floats are then copied in place. The empty check keeps memcpy
// from being handed a vector's data() when it has no elements.
void PutFloats(std::string& out, const std::vector<float>& values) {
  const std::size_t at = out.size();
  out.resize(at + values.size() * sizeof(float));
  if (!values.empty()) std::memcpy(out.data() + at, values.data(), values.size() * sizeof(float));
}

std::string Packed32(std::uint32_t v) {
  std::string s;
  Put32(s, v);
  return s;
}
}  // namespace

// The lead byte alone decides how many continuation bytes follow (0xC0 and up one, 0xE0 two, 0xF0
// three), and each continuation byte is masked to six bits without further checks. For example, D0
// 94 gives 0x414. Code points from 0x10000 up become surrogate pairs: 0x1F600 minus 0x10000 is
// 0xF600, giving D83D then DE00.
std::string Utf8ToUtf16Le(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    // Throws when the sequence runs past the end, for example a lone 0xD0 as the last byte.
    if (i + static_cast<std::size_t>(extra) >= utf8.size()) throw std::invalid_argument("truncated UTF-8");
    for (int k = 1; k <= extra; ++k) cp = cp << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += static_cast<std::size_t>(extra) + 1;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      PutUnit(out, static_cast<char16_t>(0xD800 + (cp >> 10)));
      PutUnit(out, static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      PutUnit(out, static_cast<char16_t>(cp));
    }
  }
  return out;
}

SpectrsRecord SpectrsRecord::Word(std::string name, std::uint16_t v) {
  return Raw(0, std::move(name), std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)});
}

SpectrsRecord SpectrsRecord::Single(std::string name, float v) {
  std::string payload(sizeof v, '\0');
  std::memcpy(payload.data(), &v, sizeof v);
  return Raw(1, std::move(name), std::move(payload));
}

// With withNul, a two-byte zero unit is appended, and the default payload size counts it.
SpectrsRecord SpectrsRecord::Text(std::string name, std::string_view utf8, bool withNul) {
  std::string payload = Utf8ToUtf16Le(utf8);
  if (withNul) payload.append(2, '\0');
  return Raw(2, std::move(name), std::move(payload));
}

// The year takes the upper 16 bits, and month and day one byte each.
SpectrsRecord SpectrsRecord::Date(std::string name, unsigned year, unsigned month, unsigned day) {
  return Raw(3, std::move(name), Packed32(year << 16 | (month & 0xFF) << 8 | (day & 0xFF)));
}

SpectrsRecord SpectrsRecord::Time(std::string name, unsigned hour, unsigned minute, unsigned second) {
  return Raw(4, std::move(name), Packed32(hour << 16 | (minute & 0xFF) << 8 | (second & 0xFF)));
}

// Sets only the type, name and payload; the flags and overrides keep the record's defaults.
SpectrsRecord SpectrsRecord::Raw(std::uint32_t type, std::string name, std::string payload) {
  SpectrsRecord r;
  r.Type = type;
  r.Name = std::move(name);
  r.Payload = std::move(payload);
  return r;
}

// Nine word attributes a1 to a9, each of value 1, come before the title record named "Название".
SpectrsCurve TitledCurve(const std::string& title, std::vector<float> x, std::vector<std::vector<float>> layers) {
  SpectrsCurve c;
  for (int i = 1; i <= 9; ++i) c.Attributes.push_back(SpectrsRecord::Word("a" + std::to_string(i), 1));
  c.Attributes.push_back(SpectrsRecord::Text("Название", title));
  c.X = std::move(x);
  c.Y = std::move(layers);
  return c;
}

// The curve, attribute and plugin counts are signed overrides cast to 32 bits, so -1 is written as
// FFFFFFFF. Size defaults to the number of x values, and every y layer is still written in full.
std::string BuildSpectrs(const SpectrsFile& file) {
  std::string out = file.Magic;
  Put32(out,
        static_cast<std::uint32_t>(file.CurveCount.value_or(static_cast<std::int32_t>(file.Curves.size()))));
  for (const SpectrsCurve& c : file.Curves) {
    Put32(out, static_cast<std::uint32_t>(
                   c.AttributeCount.value_or(static_cast<std::int32_t>(c.Attributes.size()))));
    for (const SpectrsRecord& r : c.Attributes) PutRecord(out, r);
    Put32(out,
          static_cast<std::uint32_t>(c.PluginCount.value_or(static_cast<std::int32_t>(c.Plugins.size()))));
    for (const SpectrsRecord& r : c.Plugins) PutRecord(out, r);
    Put32(out, c.Size.value_or(static_cast<std::uint32_t>(c.X.size())));
    Put32(out, c.Count);
    Put32(out, c.Layers.value_or(static_cast<std::uint32_t>(c.Y.size())));
    PutFloats(out, c.X);
    for (const auto& layer : c.Y) PutFloats(out, layer);
  }
  return out;
}

// Returns what dir.Write returns, the path of the written file.
std::string WriteSpectrs(const TempDir& dir, std::string_view name, const SpectrsFile& file) {
  return dir.Write(name, BuildSpectrs(file));
}

}  // namespace varnel::test
