/*
 * Converts UTF-16LE container text to UTF-8. Utf16LeToUtf8 reads the bytes two at a time as code
 * units and stops at the first NUL. It joins a high and a following low surrogate into one code
 * point, turns any other surrogate into U+FFFD, and passes each code point to AppendUtf8 for
 * encoding.
 */
#include "container/Utf16.h"

#include "container/ByteCursor.h"

namespace varnel {

namespace {
// The code point's range picks 1 to 4 bytes; e.g. U+00E9 is at least 0x80 and below 0x800, so it
// gives 0xC0|3 = 0xC3 and 0x80|0x29 = 0xA9.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

bool IsHigh(char16_t u) {
  return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLow(char16_t u) {
  return u >= 0xDC00 && u <= 0xDFFF;
}
}  // namespace

std::string Utf16LeToUtf8(std::span<const std::uint8_t> bytes) {
  // Integer division drops a trailing odd byte: 5 bytes give 2 units.
  const std::size_t units = bytes.size() / 2;
  auto unit = [&](std::size_t i) { return static_cast<char16_t>(LittleEndian16(&bytes[2 * i])); };
  std::string out;
  out.reserve(units);
  for (std::size_t i = 0; i < units; ++i) {
    const char16_t u = unit(i);
    if (u == 0) break;
    // A pair needs its low half inside the bytes; e.g. D83D DE00 gives 0x10000 + (0x3D << 10) +
    // 0x200 = 0x1F600, and both units are consumed.
    if (IsHigh(u) && i + 1 < units && IsLow(unit(i + 1))) {
      AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
      ++i;
    } else if (IsHigh(u) || IsLow(u)) {
      AppendUtf8(out, 0xFFFD);
    } else {
      AppendUtf8(out, u);
    }
  }
  return out;
}

}  // namespace varnel
