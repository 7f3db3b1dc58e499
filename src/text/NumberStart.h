#pragma once
// The fast path of reading a number token, shared by the text-file reader (TextFile.cpp) and
// ParseToken (NumberText.cpp); inline, since the reader takes it for every token of a file.
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include <fast_float/fast_float.h>

namespace varnel {

// The number at the start of [p, end): an optional sign, then a digit or "." (which keeps out
// the words from_chars would also take: inf, nan), read as std::from_chars reads it in the
// general format. Returns the end of the number, with its value in `out`; nullptr when no
// number starts there or from_chars gives none (a value beyond the range).
inline const char* ReadNumberStart(const char* p, const char* end, double& out) {
  if (p == end) return nullptr;
  const bool neg = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  if (p == end || !((*p >= '0' && *p <= '9') || *p == '.')) return nullptr;
  // fast_float is the parser from_chars runs inside, called without from_chars' wrapping;
  // it reads the same grammar and rounds the same way. It has no range verdict, so a value
  // it gives outside the normal range (infinite, zero or subnormal) is read again by
  // from_chars, whose verdict stands.
  double v = 0;
  const auto quick = fast_float::from_chars(p, end, v);
  const char* after = quick.ptr;
  std::errc ec = quick.ec;
  if (ec == std::errc() && !(std::fabs(v) >= std::numeric_limits<double>::min() &&
                             std::fabs(v) <= std::numeric_limits<double>::max())) {
    const auto r = std::from_chars(p, end, v, std::chars_format::general);
    after = r.ptr;
    ec = r.ec;
  }
  if (ec != std::errc()) return nullptr;
  out = neg ? -v : v;
  return after;
}

}  // namespace varnel
