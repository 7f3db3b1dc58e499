/*
 * Checks the number texts the program reads and writes. FormatGeneral picks fixed or exponent form
 * from a precision and an exponent width. FormatFixed pads to a width, and FormatScientific23
 * writes a fixed 23-character field. ParseNumber uses a separator and throws EConvertError with
 * the input quoted, while ParseToken reads file tokens with a point and returns false instead.
 * DecimalSeparatorScope sets the process separator for its scope; the last tests cover integer
 * rounding and the checked arithmetic error texts.
 */
#include <gtest/gtest.h>

#include <limits>

#include "text/CheckedMath.h"
#include "text/Errors.h"
#include "text/NumberText.h"

namespace varnel {
namespace {

// One FormatGeneral case. In these cases an expDigits of 2 pads exponent -5 to "E-05", while 0 and
// 5 leave "E-5".
struct GeneralCase {
  double v;
  int precision, expDigits;
  char sep;
  const char* text;
};

TEST(FormatGeneral, Cases) {
  // Exponent form is chosen when the integer part needs more digits than the precision allows. For
  // example, 345.6 at precision 2 rounds to 3.5 with exponent 2 and gives "3.5E2", and 20000 at
  // precision 4 gives "2E4". At the small end, 0.001 and 0.0001234 stay fixed while 0.00001
  // switches.
  const GeneralCase cases[] = {
      {0.075, 15, 0, '.', "0.075"},
      {0.075, 15, 0, ',', "0,075"},
      {656.28, 15, 0, '.', "656.28"},
      {1.5, 15, 0, '.', "1.5"},
      {100, 15, 0, '.', "100"},
      {345.6, 2, 0, '.', "3.5E2"},
      {123.4, 3, 0, '.', "123"},
      {0.0001234, 4, 5, '.', "0.0001234"},
      {0.00001234, 4, 5, '.', "1.234E-5"},
      {0.00001234, 6, 2, '.', "1.234E-05"},
      {-200, 3, 5, '.', "-200"},
      {0, 15, 0, '.', "0"},
      {-0.5, 15, 0, '.', "-0.5"},
      {1e20, 15, 0, '.', "1E20"},
      {0.001, 15, 0, '.', "0.001"},
      {0.00001, 15, 0, '.', "1E-5"},
      {2000, 4, 5, '.', "2000"},
      {20000, 4, 5, '.', "2E4"},
      {1.9677419354838710, 5, 0, '.', "1.9677"},
      {5, 5, 0, '.', "5"},
      {1.5, 1, 0, '.', "1.5"},               // precision below 2 counts as 2
      {123456789012345678.0, 15, 0, '.', "1.23456789012346E17"},
      {0.1 + 0.2, 15, 0, '.', "0.3"},
      // The largest doubles are cut, not rounded past the largest double, so the text reads back.
      {1.7976931348623157e308, 15, 0, '.', "1.79769313486231E308"},
      {-1.7976931348623157e308, 15, 0, '.', "-1.79769313486231E308"},
      {1.7976931348623157e308, 2, 0, '.', "1.7E308"},
      {1.797693134862310e308, 15, 0, '.', "1.79769313486231E308"},
      {1.7976931348623e308, 15, 0, '.', "1.7976931348623E308"},
      {1e308, 15, 0, '.', "1E308"},
  };
  // Printing the value and precision identifies which case failed.
  for (const auto& c : cases)
    EXPECT_EQ(FormatGeneral(c.v, c.precision, c.expDigits, c.sep), c.text) << c.v << " P=" << c.precision;
}

// The three-argument call takes the separator set by the enclosing DecimalSeparatorScope.
TEST(FormatGeneral, UsesTheProcessSeparator) {
  DecimalSeparatorScope comma(',');
  EXPECT_EQ(FormatGeneral(0.075, 15, 0), "0,075");
}

TEST(FormatFixed, Cases) {
  struct {
    double v;
    int w, d;
    const char* text;
  } cases[] = {
      {656.28, 5, 2, "656.28"},      {5.5, 5, 2, " 5.50"},          {123.25, 10, 4, "  123.2500"},
      {36, 10, 0, "        36"},     {-0.5, 10, 4, "   -0.5000"},   {123.456, 5, 2, "123.46"},
      {1, 10, 2, "      1.00"},      {0.5, 10, 3, "     0.500"},    {0, 10, 0, "         0"},
      {-0.001, 6, 2, "  0.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFixed(c.v, c.w, c.d), c.text) << c.v;
}

// The layout is a sign column (space or minus), 15 significant digits, then E, an exponent sign
// and four exponent digits: 1+1+1+14+1+1+4 = 23. A rounding carry moves the exponent:
// 9.999999999999999e5 becomes E+0006.
TEST(FormatScientific23, Cases) {
  struct {
    double v;
    const char* text;
  } cases[] = {
      {1.5, " 1.50000000000000E+0000"},
      {-0.0025, "-2.50000000000000E-0003"},
      {312.5, " 3.12500000000000E+0002"},
      {0, " 0.00000000000000E+0000"},
      {-0.25, "-2.50000000000000E-0001"},
      {static_cast<double>(0.1f), " 1.00000001490116E-0001"},
      {0.1, " 1.00000000000000E-0001"},
      {9.999999999999999e5, " 1.00000000000000E+0006"},
      {1e-300, " 1.00000000000000E-0300"},
      {1.7976931348623157e308, " 1.79769313486231E+0308"},
      {-1.7976931348623157e308, "-1.79769313486231E+0308"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatScientific23(c.v), c.text) << c.v;
    EXPECT_EQ(FormatScientific23(c.v).size(), 23u);
  }
}

// The extremes, including the subnormals 4.9e-324 and 1e-310, must survive the trip through both
// text forms.
TEST(NumberTexts, EveryTextOfAFiniteDoubleReadsBack) {
  for (double v : {1.7976931348623157e308, -1.7976931348623157e308, 1.7976931348623155e308, 4.9e-324, 1e-310, 0.1}) {
    double back = 0;
    EXPECT_TRUE(ParseToken(FormatGeneral(v, 15, 0, '.'), back)) << FormatGeneral(v, 15, 0, '.');
    EXPECT_NO_THROW(ParseNumber(FormatScientific23(v), '.')) << FormatScientific23(v);
  }
}

// Infinities and NaN throw EMathError instead of producing text.
TEST(FileNumbers, NonFiniteValuesNeverReachAFile) {
  for (double v : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), std::nan("")}) {
    EXPECT_THROW(FormatScientific23(v), EMathError);
    EXPECT_THROW(FormatFixed(v, 10, 2), EMathError);
  }
}

// Exact halves go to the even neighbour: 122.5 gives 122 and 123.5 gives 124. Values that are not
// halves round to nearest, so 61.7 gives 62.
TEST(RoundToInteger, HalvesGoToEven) {
  struct {
    double v;
    long long n;
  } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {122.5, 122}, {123.5, 124}, {61.7, 62}, {-0.4, 0}, {10.5, 10}};
  for (const auto& c : cases) EXPECT_EQ(RoundToInteger(c.v), c.n) << c.v;
}

// 1e300 lies outside the integer result range, and NaN has no integer, so both throw.
TEST(RoundToInteger, RaisesOnValuesWithoutAnInteger) {
  EXPECT_THROW(RoundToInteger(1e300), EMathError);
  EXPECT_THROW(RoundToInteger(std::nan("")), EMathError);
}

TEST(FormatInteger, Cases) {
  EXPECT_EQ(FormatInteger(0), "0");
  EXPECT_EQ(FormatInteger(-42), "-42");
  EXPECT_EQ(FormatInteger(1234567), "1234567");
}

// Surrounding spaces and tabs are trimmed. A leading sign, a bare separator at either end of the
// digits, and a signed exponent are all accepted.
TEST(ParseNumber, AcceptsTheGrammarWithTheProcessSeparator) {
  struct {
    const char* text;
    char sep;
    double v;
  } ok[] = {
      {" 1.5 ", '.', 1.5}, {"1,5", ',', 1.5}, {"-2", '.', -2}, {"+3.25", '.', 3.25}, {"1e3", '.', 1000},
      {"1.5E-2", '.', 0.015}, {".5", '.', 0.5}, {"5.", '.', 5}, {"\t7\t", '.', 7}, {"2E+2", '.', 200},
  };
  for (const auto& c : ok) EXPECT_DOUBLE_EQ(ParseNumber(c.text, c.sep), c.v) << c.text;
}

TEST(ParseNumber, RejectsWithTheConversionText) {
  const char* bad[] = {"1,5", "", "   ", "abc", "1.2.3", "1e", "1 000", "--1", "inf", "nan", "0x10", "1.5a", "."};
  for (const char* t : bad) {
    try {
      ParseNumber(t, '.');
      ADD_FAILURE() << "accepted " << t;
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), "'" + std::string(t) + "' is not a valid floating point value");
    }
  }
  EXPECT_THROW(ParseNumber("1.5", ','), EConvertError);
  // A NUL in a damaged file's field ends the quoted text, and the message stays whole.
  try {
    // The view holds six bytes with a NUL at index 3. The quoted text stops at the NUL.
    ParseNumber(std::string_view("1.5\0e3", 6), '.');
    ADD_FAILURE() << "accepted a NUL";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'1.5' is not a valid floating point value");
  }
}

// The comma scope is active, yet ParseToken still requires the point. Failures return false
// instead of throwing.
TEST(ParseToken, FileTokensUseThePointWhateverTheSeparator) {
  DecimalSeparatorScope comma(',');
  double v = 0;
  EXPECT_TRUE(ParseToken("656.28", v));
  EXPECT_DOUBLE_EQ(v, 656.28);
  EXPECT_TRUE(ParseToken("-1.5e-3", v));
  EXPECT_DOUBLE_EQ(v, -0.0015);
  EXPECT_TRUE(ParseToken("+7", v));
  EXPECT_DOUBLE_EQ(v, 7);
  EXPECT_TRUE(ParseToken("5.", v));
  EXPECT_DOUBLE_EQ(v, 5);
  for (const char* bad : {"1,5", "abc", "-", "+-5", "inf", "1e", "1.2.3", "\xc0\xff"}) EXPECT_FALSE(ParseToken(bad, v)) << bad;
}

// Dividing by zero and dividing zero by zero raise different texts. CheckedLn rejects zero and
// negatives, and CheckedIntDiv rejects a zero divisor.
TEST(CheckedMath, RaisesTheArithmeticTexts) {
  EXPECT_DOUBLE_EQ(CheckedDiv(1, 4), 0.25);
  try {
    CheckedDiv(1, 0);
    FAIL();
  } catch (const EMathError& e) {
    EXPECT_STREQ(e.what(), "Floating point division by zero");
  }
  try {
    CheckedDiv(0, 0);
    FAIL();
  } catch (const EMathError& e) {
    EXPECT_STREQ(e.what(), "Invalid floating point operation");
  }
  EXPECT_THROW(CheckedLn(0), EMathError);
  EXPECT_THROW(CheckedLn(-1), EMathError);
  EXPECT_DOUBLE_EQ(CheckedLn(1), 0);
  EXPECT_THROW(CheckedIntDiv(1, 0), EMathError);
}

}  // namespace
}  // namespace varnel
