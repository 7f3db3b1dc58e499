#pragma once
// Number texts: how numbers are shown on screen and written to text files, and how
// texts typed into controls become numbers.
#include <string>
#include <string_view>

namespace varnel {

// The process-wide decimal separator used by FormatGeneral and ParseNumber.
char DecimalSeparator();
void SetDecimalSeparator(char sep);
// The separator of the user's locale (LC_NUMERIC), used at start-up.
char LocaleDecimalSeparator();

// Restores the separator when it leaves scope; for code that switches it briefly.
class DecimalSeparatorScope {
 public:
  explicit DecimalSeparatorScope(char sep) : saved_(DecimalSeparator()) { SetDecimalSeparator(sep); }
  ~DecimalSeparatorScope() { SetDecimalSeparator(saved_); }
  DecimalSeparatorScope(const DecimalSeparatorScope&) = delete;
  DecimalSeparatorScope& operator=(const DecimalSeparatorScope&) = delete;

 private:
  char saved_;
};

// General number text: precision significant digits (2..18), at least expDigits exponent
// digits (0..4), fixed-point when the decimal exponent allows, with the given separator.
std::string FormatGeneral(double v, int precision, int expDigits, char sep);
std::string FormatGeneral(double v, int precision, int expDigits);  // process separator
// Shorthand for the ordinary conversion FormatGeneral(v, 15, 0).
inline std::string FloatToStr(double v) {
  return FormatGeneral(v, 15, 0);
}

// Fixed-point number right-aligned in width characters with decimals decimals and ".".
// Both file formats raise the arithmetic error for a value that is not finite.
std::string FormatFixed(double v, int width, int decimals);
// Exactly 23 characters: sign blank or "-", d.dddddddddddddd, "E", sign, 4 exponent digits.
std::string FormatScientific23(double v);
std::string FormatInteger(long long n);
// Appends one CSV line of two 23-character numbers: x, a comma, y and CR LF. A value that
// is not finite raises the arithmetic error instead of reaching a file.
void AppendScientificPairLine(std::string& text, double x, double y);

// Nearest integer, halves to even; raises the arithmetic error when v does not fit.
long long RoundToInteger(double v);

// Parses a control's text with the process separator; raises EConvertError.
double ParseNumber(std::string_view text);
// Same, with a given separator (the user's locale where a control follows it).
double ParseNumber(std::string_view text, char sep);
// Parses without raising; false when the text is not a number.
bool TryParseNumber(std::string_view text, double& out);
// Parses a whole number in decimal; raises EConvertError.
long long ParseInteger(std::string_view text);
bool TryParseInteger(std::string_view text, long long& out);

// The text without the characters of code 32 or less (blanks, TABs, line ends, other
// control characters) at either end.
std::string_view TrimBlanks(std::string_view text);

// Parses a text-file token ("." decimal point, optional sign and exponent). False when invalid.
bool ParseToken(std::string_view token, double& out);

}  // namespace varnel
