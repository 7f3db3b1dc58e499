/*
 * Converts between doubles and their texts in both directions. Formatting rounds once through
 * ScientificDigits, which gets a digit string and a decimal exponent from to_chars; FormatGeneral
 * then lays those digits out in fixed or exponent form, and FormatScientific23 lays them out in
 * one fixed shape. Parsing trims blanks, checks the grammar with NormaliseNumber (which rewrites
 * the separator as '.'), then converts with from_chars in ConvertNormalised. The overloads without
 * a separator argument all read the one shared g_decimalSeparator, and ParseToken tries the
 * ReadNumberStart fast path before the strict grammar.
 */
#include "text/NumberText.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>

#include "text/CheckedMath.h"
#include "text/Errors.h"
#include "text/NumberStart.h"

namespace varnel {

namespace {
// Read by every overload that takes no separator, so setting it changes all of them at once.
char g_decimalSeparator = '.';

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Scientific digits of |v| rounded to `digits` significant digits: returns the digit
// string (no point, trailing zeros kept) and the exponent X such that |v| = d.ddd x 10^X.
void ScientificDigits(double av, int digits, std::string& mant, int& exp10) {
  // Example: 1234.56 at 4 digits renders "1.235e+03", giving mant "1235" and exp10 3.
  auto render = [&](int precision) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, av, std::chars_format::scientific, precision);
    std::string_view s(buf, static_cast<size_t>(r.ptr - buf));
    const size_t e = s.find('e');
    mant.clear();
    for (char c : s.substr(0, e))
      if (c != '.') mant.push_back(c);
    exp10 = std::atoi(std::string(s.substr(e + 1)).c_str());
  };
  // Scientific precision counts the digits after the point, hence one less than the significant
  // digits.
  render(digits - 1);
  // Rounded up, the very largest doubles pass the largest double (1.79769313486232E308 at
  // 15 digits), a text that no reader takes back; their digits are cut instead.
  if (exp10 == 308) {
    double back = 0;
    const std::string text = mant.substr(0, 1) + "." + mant.substr(1) + "e308";
    if (std::from_chars(text.data(), text.data() + text.size(), back).ec == std::errc::result_out_of_range) {
      render(40);  // more digits than any cut needs, so the cut is exact
      mant.resize(static_cast<size_t>(digits));
    }
  }
}

// Checks the number grammar: optional sign, digits with at most one `sep`, optional
// exponent (E or e, optional sign, digits). On success writes a text that from_chars reads.
bool NormaliseNumber(std::string_view t, char sep, std::string& out, bool& negative) {
  out.clear();
  negative = false;
  size_t i = 0;
  // The sign is held aside and applied after conversion, since from_chars rejects a leading '+'.
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    negative = t[i] == '-';
    ++i;
  }
  bool digits = false, point = false;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (IsDigit(c)) {
      digits = true;
      out.push_back(c);
    } else if (c == sep && !point) {
      point = true;
      out.push_back('.');
    } else {
      break;
    }
  }
  if (!digits) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    out.push_back('e');
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) out.push_back(t[i++]);
    bool expDigits = false;
    for (; i < t.size() && IsDigit(t[i]); ++i) {
      expDigits = true;
      out.push_back(t[i]);
    }
    // "1e" and "1e+" are rejected here.
    if (!expDigits) return false;
  }
  // Any leftover character, as in "12abc", makes the text invalid.
  return i == t.size();
}

bool ConvertNormalised(const std::string& s, bool negative, double& out) {
  double v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  // A value out of range, such as "1e999", is rejected by the error code.
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
  out = negative ? -v : v;
  return true;
}

}  // namespace

std::string_view TrimBlanks(std::string_view t) {
  while (!t.empty() && static_cast<unsigned char>(t.front()) <= 32) t.remove_prefix(1);
  while (!t.empty() && static_cast<unsigned char>(t.back()) <= 32) t.remove_suffix(1);
  return t;
}

char DecimalSeparator() {
  return g_decimalSeparator;
}
void SetDecimalSeparator(char sep) {
  g_decimalSeparator = sep;
}

char LocaleDecimalSeparator() {
  const std::lconv* lc = std::localeconv();
  // Only a one-character separator is taken; a longer one falls back to '.'.
  if (lc && lc->decimal_point && lc->decimal_point[0] && !lc->decimal_point[1]) return lc->decimal_point[0];
  return '.';
}

std::string FormatGeneral(double v, int precision, int expDigits, char sep) {
  if (precision < 2) precision = 2;
  if (precision > 18) precision = 18;
  // An out-of-range count means no zero padding of the exponent.
  if (expDigits > 4) expDigits = 0;
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v > 0 ? "INF" : "-INF";
  // Both zeros, -0 included, come out as "0".
  if (v == 0) return "0";
  std::string digits;
  int x = 0;
  ScientificDigits(std::fabs(v), precision, digits, x);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  // Example: 1234.56 gives digits "123456", x 3, e 4, so the result is "1234.56". 0.000012 gives e
  // -4, below -3, so the result is "1.2E-5".
  const int e = x + 1;  // |v| = 0.d1d2... x 10^e
  const int n = static_cast<int>(digits.size());
  std::string out;
  if (v < 0) out.push_back('-');
  if (e >= -3 && e <= precision) {
    if (e <= 0) {
      out.push_back('0');
      out.push_back(sep);
      out.append(static_cast<size_t>(-e), '0');
      out += digits;
    } else {
      // Missing digits become zeros: 1200 gives digits "12", e 4, so the result is "1200".
      for (int i = 0; i < e; ++i) out.push_back(i < n ? digits[static_cast<size_t>(i)] : '0');
      if (n > e) {
        out.push_back(sep);
        out.append(digits, static_cast<size_t>(e));
      }
    }
  } else {
    out.push_back(digits[0]);
    if (n > 1) {
      out.push_back(sep);
      out.append(digits, 1);
    }
    out.push_back('E');
    const int ex = e - 1;
    if (ex < 0) out.push_back('-');
    std::string ed = std::to_string(ex < 0 ? -ex : ex);
    // With expDigits 2, "1.2E-5" becomes "1.2E-05".
    if (static_cast<int>(ed.size()) < expDigits) out.append(static_cast<size_t>(expDigits) - ed.size(), '0');
    out += ed;
  }
  return out;
}

std::string FormatGeneral(double v, int precision, int expDigits) {
  return FormatGeneral(v, precision, expDigits, g_decimalSeparator);
}

std::string FormatFixed(double v, int width, int decimals) {
  CheckFinite(v);  // file numbers are never infinite or undefined
  if (decimals < 0) decimals = 0;
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  std::string s(buf, r.ptr);
  // A value that rounds to zero is written without a sign.
  if (!s.empty() && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  // A longer text is left whole, not cut to width.
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), ' ');
  return s;
}

std::string FormatScientific23(double v) {
  CheckFinite(v);  // file numbers are never infinite or undefined
  // Negative zero takes the blank, as positive values do, so the width stays 23.
  std::string out(1, std::signbit(v) && v != 0 ? '-' : ' ');
  if (v == 0) return out + "0.00000000000000E+0000";
  std::string digits;
  int x = 0;
  // The shape adds up as 1 sign, 1 digit, '.', 14 digits, 'E', 1 sign and 4 exponent digits, 23 in
  // all. A double's exponent has at most three digits, so the padding always gives four.
  ScientificDigits(std::fabs(v), 15, digits, x);
  out.push_back(digits[0]);
  out.push_back('.');
  out.append(digits, 1);
  out.push_back('E');
  out.push_back(x < 0 ? '-' : '+');
  std::string ed = std::to_string(x < 0 ? -x : x);
  if (ed.size() < 4) ed.insert(0, 4 - ed.size(), '0');
  return out + ed;
}

std::string FormatInteger(long long n) {
  return std::to_string(n);
}

void AppendScientificPairLine(std::string& text, double x, double y) {
  text += FormatScientific23(CheckFinite(x));
  text += ',';
  text += FormatScientific23(CheckFinite(y));
  text += "\r\n";
}

long long RoundToInteger(double v) {
  // The bound lies below the largest long long (about 9.223e18), so the cast cannot overflow. In
  // the default rounding mode, nearbyint sends halves to even.
  if (!std::isfinite(v) || std::fabs(v) >= 9.2e18) throw EMathError::InvalidOp();
  return static_cast<long long>(std::nearbyint(v));
}

double ParseNumber(std::string_view text, char sep) {
  std::string norm;
  bool neg = false;
  double v = 0;
  if (!NormaliseNumber(TrimBlanks(text), sep, norm, neg) || !ConvertNormalised(norm, neg, v))
    throw EConvertError::NotAFloat(std::string(text));
  return v;
}

double ParseNumber(std::string_view text) {
  return ParseNumber(text, g_decimalSeparator);
}

bool TryParseNumber(std::string_view text, double& out) {
  std::string norm;
  bool neg = false;
  return NormaliseNumber(TrimBlanks(text), g_decimalSeparator, norm, neg) &&
         ConvertNormalised(norm, neg, out);
}

bool TryParseInteger(std::string_view text, long long& out) {
  text = TrimBlanks(text);
  size_t i = 0;
  bool neg = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) neg = text[i++] == '-';
  // The sign is taken here because from_chars for unsigned accepts none; "-" alone and "+-5" fail
  // the digit test.
  if (i == text.size() || !IsDigit(text[i])) return false;
  unsigned long long u = 0;
  auto r = std::from_chars(text.data() + i, text.data() + text.size(), u);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
  // A magnitude of 2^63 fits only when negative, as in "-9223372036854775808".
  if (u > (neg ? 9223372036854775808ull : 9223372036854775807ull)) return false;
  // For u = 2^63, 0 - u wraps to 2^63 as unsigned, and the conversion gives the smallest long
  // long.
  out = neg ? static_cast<long long>(0 - u) : static_cast<long long>(u);
  return true;
}

long long ParseInteger(std::string_view text) {
  long long v = 0;
  if (!TryParseInteger(text, v)) throw EConvertError::NotAnInteger(std::string(text));
  return v;
}

bool ParseToken(std::string_view t, double& out) {
  // The usual token: one number from its first character to its last.
  const char* end = t.data() + t.size();
  double v = 0;
  // The fast result counts only when the number fills the whole token; "1.5x" falls through and
  // the strict grammar rejects it.
  if (const char* after = ReadNumberStart(t.data(), end, v); after && after == end) {
    out = v;
    return true;
  }
  // Anything from_chars did not take whole goes through the strict grammar, which decides.
  std::string norm;
  bool n2 = false;
  // Tokens always use '.', whatever the process separator is.
  return NormaliseNumber(t, '.', norm, n2) && ConvertNormalised(norm, n2, out);
}

}  // namespace varnel
