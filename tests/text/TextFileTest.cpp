/*
 * Checks TextFileReader, which splits text into whitespace-separated tokens from a file
 * (constructor), a copied string (FromText) or the caller's string (OverText). It reads them as
 * numbers, integers or x/y pairs, with SkipLine and AtEndOfFile for navigation. Every token must
 * read bit for bit as ParseToken reads it, and a reader keeps its position when moved.
 * TextFileWriter writes CR LF lines in Windows-1251 and replaces its target only on Close;
 * WriteTextLines does the same in one call.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <utility>
#include <random>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "text/Encoding.h"
#include "text/Errors.h"
#include "text/NumberText.h"
#include "text/TextFile.h"

namespace varnel {
namespace {

// After "10" the "\r\n" is still unread, so the reader is not yet at the end. Only the read that
// finds no token reaches it.
TEST(TextFileReader, EndOfFileCountsTrailingSeparatorsAsContent) {
  auto r = TextFileReader::FromText("500 10\r\n");
  EXPECT_DOUBLE_EQ(r.ReadNumberToken(), 500);
  EXPECT_DOUBLE_EQ(r.ReadNumberToken(), 10);
  EXPECT_FALSE(r.AtEndOfFile());
  EXPECT_DOUBLE_EQ(r.ReadNumberToken(), 0);  // the missing token reads as 0 without an error
  EXPECT_TRUE(r.AtEndOfFile());
}

// Each text must fail within two reads. In "12 abc" the first read returns 12 and the second
// throws.
TEST(TextFileReader, BadTokensRaiseInvalidNumericInput) {
  for (const char* text : {"1,5", "12 abc", "\x01\x02\xff\xfe", "5 1.2.3"}) {
    auto r = TextFileReader::FromText(text);
    try {
      r.ReadNumberToken();
      r.ReadNumberToken();
      ADD_FAILURE() << "accepted " << text;
    } catch (const EInOutError& e) {
      EXPECT_STREQ(e.what(), "Invalid numeric input");
    }
  }
}

TEST(TextFileReader, NulByteIsNotText) {
  // The NUL right after "2" makes that token invalid instead of ending it.
  auto r = TextFileReader::FromText(std::string("1 2\0 3", 6));
  r.ReadNumberToken();
  EXPECT_THROW(r.ReadNumberToken(), EInOutError);
}

// Seventy digits are split: the first 64 form one token and the remaining six are read as the
// next.
TEST(TextFileReader, TokensAreAtMost64Characters) {
  const std::string long70 = std::string(64, '1') + "222222";
  auto r = TextFileReader::FromText(long70);
  EXPECT_DOUBLE_EQ(r.ReadNumberToken(), std::stod(std::string(64, '1')));
  EXPECT_DOUBLE_EQ(r.ReadNumberToken(), 222222);
}

TEST(TextFileReader, ReadsEveryTokenAsTheTokenRulesDo) {
  const std::string tokens[] = {
      "656.28", "-1.5e-3", "+7",       "5.",
      ".5",     "-.5",     "0",        "-0",
      "1e5",    "1E+05",   "00012.50", "4.9e-324",
      "1e400",  "1e-400",  "1,5",      "abc",
      "-",      "+-5",     "inf",      "nan",
      "1e",     "1.2.3",   "0x10",     "1e5x",
      "12abc",  ".",       "5-",       "3.14159265358979323846264338327950288419716939937510582097494459"};
  // The last token is exactly 64 characters, so it is read whole.
  ASSERT_EQ(tokens[std::size(tokens) - 1].size(), 64u);
  // ParseToken is the oracle. Each token is followed by nothing, a space, a tab and a number, or a
  // line end, and must read the same in every case.
  for (const std::string& tok : tokens) {
    double want = 0;
    const bool valid = ParseToken(tok, want);
    for (const char* after : {"", " ", "\t7", "\r\n"}) {
      auto r = TextFileReader::FromText(tok + after);
      if (!valid) {
        EXPECT_THROW(r.ReadNumberToken(), EInOutError) << tok;
        continue;
      }
      // Bit for bit: the sign of a zero counts too.
      EXPECT_EQ(std::bit_cast<std::uint64_t>(r.ReadNumberToken()), std::bit_cast<std::uint64_t>(want)) << tok;
      // Appending " 1" completes a pair, so ReadPairs must yield exactly this token as x.
      std::vector<double> xs, ys;
      TextFileReader::FromText(tok + after + " 1").ReadPairs(xs, ys);
      ASSERT_EQ(xs.size(), 1u) << tok;
      EXPECT_EQ(std::bit_cast<std::uint64_t>(xs[0]), std::bit_cast<std::uint64_t>(want)) << tok;
    }
  }
}

// SkipLine drops the rest of the line including its CR LF. "8.5" then fails as an integer.
TEST(TextFileReader, SkipLineAndIntegers) {
  auto r = TextFileReader::FromText("24 trailing words\r\n  7\t8.5\r\n");
  EXPECT_EQ(r.ReadIntegerToken(), 24);
  r.SkipLine();
  EXPECT_EQ(r.ReadIntegerToken(), 7);
  EXPECT_THROW(r.ReadIntegerToken(), EInOutError);  // 8.5 is no integer
}

// Pairs ignore line boundaries, a trailing unpaired token is dropped, and blank input yields no
// pairs.
TEST(TextFileReader, ReadPairsKeepsEveryCompletePairAndNothingElse) {
  struct {
    const char* text;
    std::vector<double> xs, ys;
  } cases[] = {
      {"500 10\r\n400 20\r\n600 5\r\n", {500, 400, 600}, {10, 20, 5}},
      {"500 10\r\n400 20\r\n600 5", {500, 400, 600}, {10, 20, 5}},   // no line end at the end
      {"500 10 400\r\n", {500}, {10}},                               // unpaired last token ignored
      {"500 10 400 20", {500, 400}, {10, 20}},                       // two pairs on a line
      {"500\r\n10\r\n", {500}, {10}},                                // one pair over two lines
      {"", {}, {}},
      {"\r\n\r\n", {}, {}},
  };
  for (const auto& c : cases) {
    auto r = TextFileReader::FromText(c.text);
    std::vector<double> xs, ys;
    r.ReadPairs(xs, ys);
    EXPECT_EQ(xs, c.xs) << c.text;
    EXPECT_EQ(ys, c.ys) << c.text;
  }
}

// Every number a file may hold reads to the value from_chars gives for it, bit for bit: many
// digits, few digits, exponents of either sign and case, signs, numbers at the ends of the
// range and beyond them (which the full rules judge).
TEST(TextFileReader, NumbersReadAsFromCharsReadsThem) {
  // A fixed seed makes the 20000 generated tokens the same on every run.
  std::mt19937_64 gen(9);
  std::uniform_real_distribution<double> mantissa(1, 10);
  std::vector<std::string> tokens = {"0", "0.0", "-0", "+0.5", ".5", "5.", "1e5", "1E-5", "2.5e+300",
                                     "1.7976931348623157e308", "2.2250738585072014e-308", "4.9e-324",
                                     "1e-310", "123456789012345678901234567890", "0.000000000000000000001"};
  char buf[64];
  for (int i = 0; i < 20000; ++i) {
    // The mantissa lies in [1, 10) and the power in 10^-20 to 10^19, giving values from 1e-20 up
    // to below 1e20.
    const double v = mantissa(gen) * std::pow(10.0, static_cast<int>(gen() % 40) - 20);
    const char* format = i % 4 == 0 ? "%.*e" : i % 4 == 1 ? "%.*E" : "%.*f";
    const int n = std::snprintf(buf, sizeof buf, format, static_cast<int>(gen() % 18), v);
    tokens.emplace_back(buf, static_cast<size_t>(n));
    if (i % 7 == 0) tokens.back().insert(0, "-");
  }
  tokens.push_back("1e400");  // the last: beyond the range
  std::string text;
  // The separator depends on the text length so far, mixing tabs and CR LF.
  for (const std::string& t : tokens) text += t + (text.size() % 3 ? "\t" : "\r\n");
  size_t compared = 0;
  auto r = TextFileReader::OverText(text);
  for (const std::string& t : tokens) {
    // The sign is skipped before from_chars, which does not take '+', and a minus is applied
    // afterwards.
    const char* p = t.data() + (t[0] == '-' || t[0] == '+');
    double expected = 0;
    const auto e = std::from_chars(p, t.data() + t.size(), expected);
    if (t[0] == '-') expected = -expected;
    // Only the final "1e400" should fail. The loop stops there because the reader is then at the
    // end.
    if (e.ec != std::errc()) {
      EXPECT_THROW(r.ReadNumberToken(), EInOutError) << t;  // beyond the range: no number
      break;
    }
    EXPECT_EQ(std::bit_cast<std::uint64_t>(r.ReadNumberToken()), std::bit_cast<std::uint64_t>(expected)) << t;
    ++compared;
  }
  // Every token but the last was compared, so no generated token fell outside the range.
  EXPECT_EQ(compared, tokens.size() - 1);
}

TEST(TextFileReader, AMovedReaderGoesOnWhereItStood) {
  test::TempDir dir;
  const std::string file = dir.Write("pairs.txt", "1 2\r\n3 4\r\n");
  std::string caller = "1 2\r\n3 4\r\n";
  // A short copied text (small enough to sit inside a string object), a file, the caller's text.
  std::vector<std::pair<const char*, std::function<TextFileReader()>>> makers;
  makers.emplace_back("copied", [] { return TextFileReader::FromText(std::string("1 2\r\n3 4\r\n")); });
  makers.emplace_back("file", [&] { return TextFileReader(file); });
  makers.emplace_back("caller's", [&] { return TextFileReader::OverText(caller); });
  for (const auto& [what, make] : makers) {
    TextFileReader first = make();
    EXPECT_EQ(first.ReadNumberToken(), 1) << what;
    TextFileReader moved(std::move(first));
    EXPECT_EQ(moved.ReadNumberToken(), 2) << what;
    moved.SkipLine();
    // The target of the move assignment is already partway through another text. The assignment
    // must replace that position with the moved reader's.
    TextFileReader assigned = TextFileReader::FromText("9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9");
    assigned.ReadNumberToken();
    assigned = std::move(moved);
    std::vector<double> xs, ys;
    // After reading 1 and 2 and skipping the line, exactly one pair (3, 4) remains, and then the
    // end.
    assigned.ReadPairs(xs, ys);
    EXPECT_EQ(xs, std::vector<double>{3}) << what;
    EXPECT_EQ(ys, std::vector<double>{4}) << what;
    EXPECT_TRUE(assigned.AtEndOfFile()) << what;
  }
}

TEST(TextFileReader, MissingFileRaisesFileNotFound) {
  test::TempDir dir;
  try {
    TextFileReader r(dir.File("nope.txt"));
    FAIL();
  } catch (const EInOutError& e) {
    // A missing file raises EInOutError with this exact text.
    EXPECT_STREQ(e.what(), "File not found");
  }
}

// Each WriteLine adds CR LF, so an empty line becomes a bare CR LF. A character outside the code
// page becomes "?".
TEST(TextFileWriter, CrLfAndWindows1251) {
  test::TempDir dir;
  const std::string path = dir.File("out.txt");
  TextFileWriter w(path);
  w.WriteLine(" N линии\t1");
  w.WriteLine("");
  w.WriteLine("日");
  w.Close();
  EXPECT_EQ(test::TempDir::Read(path), " N \xeb\xe8\xed\xe8\xe8\t1\r\n\r\n?\r\n");
}

// The writer's target keeps its old content until Close. A successful replace leaves only the
// target in the folder.
TEST(TextFileWriter, ReplacesAtomicallyAndKeepsTheOldFileOnFailure) {
  test::TempDir dir;
  const std::string path = dir.Write("keep.txt", "old\r\n");
  {
    TextFileWriter w(path);
    w.WriteLine("new");
    // Destroyed without Close: nothing is written.
  }
  EXPECT_EQ(test::TempDir::Read(path), "old\r\n");
  WriteTextLines(path, std::vector<std::string>{"new"});
  EXPECT_EQ(test::TempDir::Read(path), "new\r\n");
  // No temporary files are left beside it.
  int files = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.Path())) ++files;
  EXPECT_EQ(files, 1);
  // A folder that does not exist cannot be written; the error says so.
  EXPECT_THROW(WriteTextLines(dir.File("no/such/dir.txt"), std::vector<std::string>{"x"}), EInOutError);
}

// ASCII passes through unchanged, and a byte that is not valid UTF-8 becomes "?".
TEST(Encoding, RoundTripOfCyrillic) {
  const std::string utf8 = "Спектров загружено: 3 ёЁ";
  EXPECT_EQ(Cp1251ToUtf8(Utf8ToCp1251(utf8)), utf8);
  EXPECT_EQ(Utf8ToCp1251("abc"), "abc");
  EXPECT_EQ(Utf8ToCp1251("a\xff" "b"), "a?b");  // invalid UTF-8 becomes "?"
}

}  // namespace
}  // namespace varnel
