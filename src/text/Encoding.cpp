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
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL: skip one character of the input.
        out += replacement;
        size_t skip = 1;
        if (utf8Input) {
          const unsigned char c = static_cast<unsigned char>(*src);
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

}  // namespace varnel
