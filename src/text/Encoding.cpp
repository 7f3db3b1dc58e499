/*
 * Converts between UTF-8 and Windows-1251 through iconv, replacing each unconvertible piece with
 * "?", and measures or trims UTF-8 text by whole characters. ASCII input is returned unchanged
 * without opening a converter; otherwise each call opens its own Iconv, closed when it leaves
 * scope.
 */
#include "text/Encoding.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace varnel {

namespace {
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
  }
  ~Iconv() { iconv_close(cd_); }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  // Converts the whole input; an input sequence that cannot be converted is replaced by
  // `replacement` and skipped by `skip` bytes (one UTF-8 character or one byte).
  std::string Convert(std::string_view in, const char* replacement, bool utf8Input) {
    std::string out;
    out.reserve(in.size() * (utf8Input ? 1 : 2) + 8);
    char* src = const_cast<char*>(in.data());
    size_t left = in.size();
    char buf[4096];
    while (left > 0) {
      char* dst = buf;
      size_t room = sizeof buf;
      const size_t rc = iconv(cd_, &src, &left, &dst, &room);
      out.append(buf, static_cast<size_t>(dst - buf));
      if (rc == static_cast<size_t>(-1)) {
        // E2BIG only means buf filled up; its bytes are already appended, so iconv is called again
        // with an empty buffer.
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL: skip one character of the input.
        out += replacement;
        size_t skip = 1;
        if (utf8Input) {
          const unsigned char c = static_cast<unsigned char>(*src);
          // The lead byte gives the length to skip, cut short at the first byte that is not a
          // continuation: for E2 82 'A', skip starts at 3 and ends at 2.
          if (c >= 0xF0)
            skip = 4;
          else if (c >= 0xE0)
            skip = 3;
          else if (c >= 0xC0)
            skip = 2;
          if (skip > left) skip = left;
          for (size_t i = 1; i < skip; ++i)
            if ((static_cast<unsigned char>(src[i]) & 0xC0) != 0x80) {
              skip = i;
              break;
            }
        }
        src += skip;
        left -= skip;
        // Resets the conversion state so that conversion restarts cleanly after the skipped bytes.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      }
    }
    return out;
  }

 private:
  iconv_t cd_;
};

bool IsAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}
}  // namespace

std::string Utf8ToCp1251(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  Iconv cv("CP1251", "UTF-8");
  return cv.Convert(utf8, "?", true);
}

std::string Cp1251ToUtf8(std::string_view bytes) {
  if (IsAscii(bytes)) return std::string(bytes);
  Iconv cv("UTF-8", "CP1251");
  // 0x98 is the one unassigned byte of the code page.
  return cv.Convert(bytes, "?", false);
}

namespace {
inline bool IsContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
}  // namespace

std::string_view Utf8Prefix(std::string_view utf8, std::size_t maxBytes) {
  if (utf8.size() <= maxBytes) return utf8;
  // Backs cut up until utf8[cut] begins a character: for "é" (C3 A9) and maxBytes 1, utf8[1] is a
  // continuation byte, so cut becomes 0 and the prefix is empty.
  std::size_t cut = maxBytes;
  while (cut > 0 && IsContinuation(utf8[cut])) --cut;
  return utf8.substr(0, cut);
}

std::string_view Utf8WithoutLast(std::string_view utf8, std::size_t n) {
  std::size_t end = utf8.size();
  for (; n > 0 && end > 0; --n) {
    --end;
    // Back over the continuation bytes to the lead byte of the character.
    while (end > 0 && IsContinuation(utf8[end])) --end;
  }
  return utf8.substr(0, end);
}

std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  if (c < 0x80) return 1;
  std::size_t n = 0;
  char32_t least = 0;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    least = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    least = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    least = 0x10000;
  } else {
    return 0;
  }
  if (n > text.size() - i) return 0;
  // 0x7F >> n keeps the lead byte's payload bits: five for two bytes, four for three, three for
  // four.
  char32_t cp = c & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) {
    if (!IsContinuation(text[i + k])) return 0;
    cp = cp << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
  }
  // least rejects overlong forms, as E0 80 80 decodes to 0, below 0x800; F4 90 80 80 decodes to
  // 0x110000, beyond the range.
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

std::size_t Utf8CharCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++count) {
    const std::size_t n = Utf8SequenceLength(text, i);
    // A malformed byte counts as one character and the scan moves on by one byte.
    i += n == 0 ? 1 : n;
  }
  return count;
}

}  // namespace varnel
