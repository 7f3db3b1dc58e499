// UTF-8 sequences as the program judges them: where a well-formed one starts and how many
// characters a text shows.
#include "text/Encoding.h"

#include <gtest/gtest.h>

#include <string_view>

namespace varnel {
namespace {

TEST(Utf8, OnlyWellFormedSequencesHaveALength) {
  const struct {
    std::string_view text;
    std::size_t length;  // of the sequence at the start
  } cases[] = {
      {"a", 1},
      {"\x7f", 1},
      {"ж", 2},
      {"\xc2\x80", 2},          // U+0080, the least two-byte character
      {"\xe2\x82\xac", 3},      // €
      {"\xef\xbf\xbf", 3},      // U+FFFF
      {"\xf0\x9f\x98\x80", 4},  // an emoji
      {"\xf4\x8f\xbf\xbf", 4},  // U+10FFFF, the last code point
      {"\x80", 0},              // a continuation byte cannot start one
      {"\xc0\x80", 0},          // overlong forms
      {"\xc1\xbf", 0},
      {"\xe0\x9f\xbf", 0},
      {"\xf0\x8f\xbf\xbf", 0},
      {"\xed\xa0\x80", 0},      // a surrogate
      {"\xf4\x90\x80\x80", 0},  // beyond U+10FFFF
      {"\xf5\x80\x80\x80", 0},
      {"\xff", 0},
      {"\xd0", 0},              // cut short by the end
      {"\xe2\x82", 0},
      {"\xd0x", 0},             // cut short by a byte that does not continue it
      {"\xe2\x82x", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8SequenceLength(c.text, 0), c.length) << testing::PrintToString(c.text);
  EXPECT_EQ(Utf8SequenceLength("aжb", 1), 2u);
  EXPECT_EQ(Utf8SequenceLength("aжb", 2), 0u);  // inside the character
}

TEST(Utf8, CharactersCountedAsTheyShow) {
  EXPECT_EQ(Utf8CharCount(""), 0u);
  EXPECT_EQ(Utf8CharCount("  -t,--tolerance ЧИСЛО"), 22u);
  EXPECT_EQ(Utf8CharCount("a\xf0\x9f\x98\x80"), 2u);
  // Each byte of what is not UTF-8 is one character (one "?" on the terminal).
  EXPECT_EQ(Utf8CharCount("\xe0\x80\x80"), 3u);
  EXPECT_EQ(Utf8CharCount("ж\xd0"), 2u);
  EXPECT_EQ(Utf8CharCount("\x80\x80ж"), 3u);
}

}  // namespace
}  // namespace varnel
