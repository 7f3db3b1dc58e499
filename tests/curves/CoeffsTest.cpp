// The coefficient table: reading and writing "Coeffs.txt" and the texts moved between the
// settings grid and the table.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "curves/Coeffs.h"
#include "support/ErrorText.h"
#include "support/TempDir.h"
#include "text/Errors.h"
#include "text/NumberText.h"

namespace varnel {
namespace {

using test::ErrorText;
using test::TempDir;

std::string Golden(const char* name) {
  return TempDir::Read(std::string(VARNEL_TEST_DATA) + "/" + name);
}

// Lets a braced list of rows stand where a vector is expected, so a case table can write Rows({{1,
// 0.5, 36}, {}}), where an empty pair is a row of zeros.
std::vector<TCoeffInfo> Rows(std::initializer_list<TCoeffInfo> rows) {
  return rows;
}

// The count is asserted first, so the loop never indexes past the table, and each mismatch names
// the row it came from.
void ExpectRows(const TCoeffTable& t, const std::vector<TCoeffInfo>& rows) {
  ASSERT_EQ(t.CoeffCount(), static_cast<int>(rows.size()));
  for (size_t r = 0; r < rows.size(); ++r) {
    EXPECT_EQ(t.Coeffs[r].k, rows[r].k) << "row " << r;
    EXPECT_EQ(t.Coeffs[r].S, rows[r].S) << "row " << r;
    EXPECT_EQ(t.Coeffs[r].F, rows[r].F) << "row " << r;
  }
}

// Twenty-four zero rows: the table a fresh TCoeffTable holds, and what a failed count read leaves
// in one.
const std::vector<TCoeffInfo> kZero24(24);

// ---- reading ------------------------------------------------------------------------------

struct LoadCase {
  const char* name;
  const char* text;
  std::vector<TCoeffInfo> rows;  // the table afterwards
  const char* error;             // nullptr: read whole
};

// Each case gives the whole table after the read, because a failing read leaves its partial result
// in place. A bad token keeps the fields read before it in that row and zeroes the rest, so "4 x
// 6" leaves {4, 0, 0}. A bad count leaves the table at kZero24.
TEST(LoadCoeffs, ReadsTokensAndTellsWhatStoppedIt) {
  const LoadCase cases[] = {
      {"written by the program",
       "2\r\n      1.00\t     0.500\t        36\r\n      2.50\t     0.125\t       124\r\n",
       Rows({{1, 0.5, 36}, {2.5, 0.125, 124}}), nullptr},
      {"several spaces, exponent, sign", "2\n 1   0.5    3.6e1\n+2.5 .125 -124\n",
       Rows({{1, 0.5, 36}, {2.5, 0.125, -124}}), nullptr},
      {"row split over two lines", "2\r\n1 0.5\r\n36\r\n2 3 4\r\n", Rows({{1, 0.5, 36}, {2, 3, 4}}), nullptr},
      {"extra numbers and words after a row are skipped", "2 rows\r\n1 2 3 4 5\r\n6 7 8 x\r\n",
       Rows({{1, 2, 3}, {6, 7, 8}}), nullptr},
      {"fewer rows than the count read as zeros", "3\r\n1 2 3\r\n4 5", Rows({{1, 2, 3}, {4, 5, 0}, {}}),
       nullptr},
      {"count 0", "0\r\n", Rows({}), nullptr},
      {"empty file has the count 0", "", Rows({}), nullptr},
      {"letters in a row", "3\r\n1 2 3\r\n4 x 6\r\n7 8 9\r\n", Rows({{1, 2, 3}, {4, 0, 0}, {}}),
       "Invalid numeric input (Coeffs.txt, row 2)"},
      {"comma decimal", "2\r\n1,5 2 3\r\n", Rows({{}, {}}), "Invalid numeric input (Coeffs.txt, row 1)"},
      {"count not a number", "abc\r\n1 2 3\r\n", kZero24,
       "Invalid numeric input (the row count of Coeffs.txt must be a whole number from 0 to 10000)"},
      {"count with a decimal point", "2.0\r\n1 2 3\r\n", kZero24,
       "Invalid numeric input (the row count of Coeffs.txt must be a whole number from 0 to 10000)"},
      {"negative count", "-3\r\n1 2 3\r\n", kZero24, "The row count -3 of Coeffs.txt is outside 0 to 10000"},
      {"absurd count", "2000000000\r\n", kZero24,
       "The row count 2000000000 of Coeffs.txt is outside 0 to 10000"},
      {"count beyond a 64-bit integer", "99999999999999999999999\r\n", kZero24,
       "Invalid numeric input (the row count of Coeffs.txt must be a whole number from 0 to 10000)"},
  };
  // Each case gets a new directory made current, so the relative name "Coeffs.txt" that appears in
  // the expected messages points at that case's file.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    test::CurrentDirScope cwd(dir.Path());
    dir.Write("Coeffs.txt", c.text);
    TCoeffTable t;
    // ErrorText gives the message of what the load threw, or "(no error)" when it returned
    // normally.
    const std::string err = ErrorText([&] { LoadCoeffs("Coeffs.txt", t); });
    EXPECT_EQ(err, c.error ? c.error : "(no error)");
    ExpectRows(t, c.rows);
  }
}

TEST(LoadCoeffs, ABinaryFileIsRefused) {
  TempDir dir;
  // The length 13 is given explicitly so the string keeps the embedded NUL and every byte after
  // it. The error names the full path passed in, and row 1 keeps only its k of 1.
  const std::string path = dir.Write("Coeffs.txt", std::string("2\r\n1 2\x00\x01\xff 3\r\n", 13));
  TCoeffTable t;
  EXPECT_EQ(ErrorText([&] { LoadCoeffs(path, t); }), "Invalid numeric input (" + path + ", row 1)");
  ExpectRows(t, Rows({{1, 0, 0}, {}}));
}

// These three failures come from a non-numeric count, a negative count, and a bad token in row 1.
// All of them throw the same EInOutError type.
TEST(LoadCoeffs, ErrorsAreInputOutputErrors) {
  TempDir dir;
  TCoeffTable t;
  EXPECT_THROW(LoadCoeffs(dir.Write("a.txt", "x"), t), EInOutError);
  EXPECT_THROW(LoadCoeffs(dir.Write("b.txt", "-1"), t), EInOutError);
  EXPECT_THROW(LoadCoeffs(dir.Write("c.txt", "1\n1 1 y"), t), EInOutError);
}

// The file's count decides the table's size, so all 30 rows are kept. Only the grid is capped at
// 24 rows.
TEST(LoadCoeffs, MoreRowsThanTheGridAreAllKept) {
  TempDir dir;
  std::string text = "30\r\n";
  for (int r = 0; r < 30; ++r) text += std::to_string(r) + " 1 " + std::to_string(10 * r) + "\r\n";
  TCoeffTable t;
  LoadCoeffs(dir.Write("Coeffs.txt", text), t);
  ASSERT_EQ(t.CoeffCount(), 30);
  EXPECT_EQ(t.Coeffs[29].k, 29);
  EXPECT_EQ(t.Coeffs[29].F, 290);
  EXPECT_EQ(CoeffGridRowCount(t), 24);
  EXPECT_EQ(CoeffCells(t).size(), 24u);
}

// A missing file zeroes the rows but keeps the table's current count: a fresh table stays at 24
// rows and a three-row table stays at 3.
TEST(LoadCoeffs, NoFileGivesZeroRowsOfTheCurrentCount) {
  TempDir dir;
  TCoeffTable fresh;
  LoadCoeffs(dir.File("Coeffs.txt"), fresh);
  ExpectRows(fresh, kZero24);

  TCoeffTable three;
  three.Coeffs = Rows({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  LoadCoeffs(dir.File("Coeffs.txt"), three);
  ExpectRows(three, Rows({{}, {}, {}}));
}

// ---- writing ------------------------------------------------------------------------------

TEST(SaveCoeffs, WritesFixedWidthRowsWithCrLf) {
  struct Case {
    const char* golden;
    std::vector<TCoeffInfo> rows;
  };
  const Case cases[] = {
      {"coeffs_zero_table.txt", kZero24},
      // F = 123.7 becomes 124, k = 0.126 keeps two decimals, wide and negative values keep
      // every digit, 36 is the row of the example (six spaces and 1.00, five and 0.500, eight and 36).
      {"coeffs_rounded.txt",
       Rows({{1, 0.5, 36}, {0.126, 1.2346, 123.7}, {-2, -0.0126, -5}, {12345678.9, 1e6, 98765432109.4}})},
  };
  // Each case writes the rows and compares the bytes exactly with the golden file, so any change
  // to width, decimals or line ends fails here.
  for (const auto& c : cases) {
    TempDir dir;
    TCoeffTable t;
    t.Coeffs = c.rows;
    SaveCoeffs(dir.File("Coeffs.txt"), t);
    EXPECT_EQ(TempDir::Read(dir.File("Coeffs.txt")), Golden(c.golden)) << c.golden;
  }
}

// Reading the golden file gives the values as written: k to two decimals (0.126 becomes 0.13), S
// to three (1.2346 becomes 1.235), and F to none (98765432109.4 becomes 98765432109). Saving those
// values must reproduce the same bytes.
TEST(SaveCoeffs, AWrittenFileReadsBackAsWritten) {
  TempDir dir;
  TCoeffTable t;
  LoadCoeffs(std::string(VARNEL_TEST_DATA) + "/coeffs_rounded.txt", t);
  ExpectRows(t, Rows({{1, 0.5, 36}, {0.13, 1.235, 124}, {-2, -0.013, -5}, {12345678.9, 1e6, 98765432109}}));
  SaveCoeffs(dir.File("again.txt"), t);
  EXPECT_EQ(TempDir::Read(dir.File("again.txt")), Golden("coeffs_rounded.txt"));
}

// ---- grid texts ---------------------------------------------------------------------------

TEST(SaveCoeffs, EveryValueWrittenReadsBackAsItselfHoweverLongItsText) {
  // 1e70 in fixed notation is 75 characters, the largest double over 300: such a number must
  // be read whole, not as two numbers that shift the rest of the row.
  const double values[] = {1e300,
                           -1e300,
                           1e-300,
                           1e70,
                           -1e70,
                           -0.0,
                           std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::lowest(),
                           std::numeric_limits<double>::min(),
                           std::numeric_limits<double>::denorm_min(),
                           0.125,
                           123.4565,
                           4503599627370495.5};
  // One path is reused for every value and column, and each save overwrites the previous file.
  TempDir dir;
  const std::string path = dir.File("Coeffs.txt");
  for (const double v : values) {
    for (int column = 0; column < 3; ++column) {
      SCOPED_TRACE(std::to_string(v) + " in column " + std::to_string(column));
      // These are the writer's decimals per column (k, S, F), used to rebuild the exact text the
      // file holds.
      const int decimals[] = {2, 3, 0};
      // Returns a reference, so the same lambda both sets and reads the column under test.
      auto field = [column](TCoeffInfo& c) -> double& { return column == 0 ? c.k : column == 1 ? c.S : c.F; };
      TCoeffTable t;
      // The second row shows that a long number in row 0 does not push tokens into row 1.
      t.Coeffs.assign(2, TCoeffInfo{1, 2, 3});
      field(t.Coeffs[0]) = v;
      SaveCoeffs(path, t);
      const std::string bytes = TempDir::Read(path);
      TCoeffTable back;
      LoadCoeffs(path, back);
      // The value the file's text stands for.
      const std::string text(TrimBlanks(FormatFixed(v, 10, decimals[column])));
      // The expectation is the value of the written text, not v itself. For example, 123.4565 in
      // column F is written as "123" and so reads back as 123.
      double written = 0;
      ASSERT_TRUE(ParseToken(text, written)) << text;
      ASSERT_EQ(back.CoeffCount(), 2);
      EXPECT_EQ(field(back.Coeffs[0]), written) << text;
      // At 1e20 and above, the test expects the fixed text to carry every integer digit, so the
      // read-back equals v exactly.
      if (std::fabs(v) >= 1e20) {
        EXPECT_EQ(field(back.Coeffs[0]), v) << "a large number is written exactly";
      }
      // The other fields of row 0 keep 1, 2 or 3 only if the long text was taken as one token.
      for (int other = 0; other < 3; ++other)
        if (other != column) {
          TCoeffInfo expected{1, 2, 3};
          auto otherField = [other](const TCoeffInfo& c) { return other == 0 ? c.k : other == 1 ? c.S : c.F; };
          EXPECT_EQ(otherField(back.Coeffs[0]), otherField(expected)) << "column " << other;
        }
      EXPECT_EQ(back.Coeffs[1].k, 1);
      EXPECT_EQ(back.Coeffs[1].F, 3);
      // Saving the read-back table must give the first file's bytes, so the format stays stable
      // across repeated saves.
      SaveCoeffs(path, back);
      EXPECT_EQ(TempDir::Read(path), bytes) << "a second save writes the same bytes";
    }
  }
}

// CoeffKText counts rows from 1 and CoeffK from 0, and both add the first k: with a first k of
// 1.5, row 24 gives 24.5. The decimal separator follows the process setting.
TEST(CoeffGrid, KCellsFollowFirstKAndTheProcessSeparator) {
  DecimalSeparatorScope dot('.');
  EXPECT_EQ(CoeffKText(1, 1.5f), "1.5");
  EXPECT_EQ(CoeffKText(2, 1.5f), "2.5");
  EXPECT_EQ(CoeffKText(24, 1.5f), "24.5");
  EXPECT_EQ(CoeffK(0, 1.5f), 1.5);
  DecimalSeparatorScope comma(',');
  EXPECT_EQ(CoeffKText(1, 1.5f), "1,5");
}

// Cells use short texts with an "E" exponent (1e-5 gives "1E-5"). The grid shows as many rows as
// the table has, up to 24, and a default table fills all 24.
TEST(CoeffGrid, ShowsTheRowsOfTheTableUpTo24) {
  DecimalSeparatorScope dot('.');
  TCoeffTable t;
  t.Coeffs = Rows({{1, 0.5, 36}, {0.125, 1e-5, 1e20}, {-2, 0, 124}});
  const std::vector<CoeffCellTexts> cells = CoeffCells(t);
  const std::vector<CoeffCellTexts> want = {
      {"1", "0.5", "36"}, {"0.125", "1E-5", "1E20"}, {"-2", "0", "124"}};
  EXPECT_EQ(cells, want);
  EXPECT_EQ(CoeffGridRowCount(t), 3);
  EXPECT_EQ(CoeffCells(TCoeffTable{}).size(), 24u);
}

// Fields are stored one at a time until the first failure. Row 1 is fully taken, with " 20 "
// trimmed and "3e1" read as 30. Row 2 keeps its new k of 40, and its S and F are left unchanged.
TEST(CoeffGrid, StoresFieldByFieldUntilATextIsNotANumber) {
  DecimalSeparatorScope dot('.');
  TCoeffTable t;
  t.Coeffs = Rows({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  const std::vector<CoeffCellTexts> cells = {{"10", " 20 ", "3e1"}, {"40", "5,5", "60"}, {"70", "80", "90"}};
  EXPECT_EQ(ErrorText([&] { StoreCoeffCells(cells, t); }),
            "Значение «5,5» в строке 2, в столбце «S», записано с другим десятичным разделителем. Десятичный "
            "разделитель — точка («.»), а не запятая.");
  // The same cells are stored again to catch the exception. Its Row and Field are zero-based: 1
  // and 1 for the message's row 2, column S.
  try {
    StoreCoeffCells(cells, t);
    ADD_FAILURE() << "a text that is not a number was taken";
  } catch (const CoeffCellError& e) {
    EXPECT_EQ(e.Row(), 1);
    EXPECT_EQ(e.Field(), 1);
  }
  ExpectRows(t, Rows({{10, 20, 30}, {40, 5, 6}, {7, 8, 9}}));

  // A text typed with the other separator is refused too.
  DecimalSeparatorScope comma(',');
  // With a comma separator, "1,5" is taken as 1.5, and "2.5" is refused with the message for the
  // other separator. S therefore stays 20.
  const std::vector<CoeffCellTexts> typed = {{"1,5", "2.5", "3"}};
  EXPECT_EQ(ErrorText([&] { StoreCoeffCells(typed, t); }),
            "Значение «2.5» в строке 1, в столбце «S», записано с другим десятичным разделителем. Десятичный "
            "разделитель — запятая («,»), а не точка.");

  EXPECT_EQ(t.Coeffs[0].k, 1.5);
  EXPECT_EQ(t.Coeffs[0].S, 20);
  // A text that fits neither separator gets the "not a number" message, which names column F(K).
  const std::vector<CoeffCellTexts> word = {{"1", "2", "abc"}};
  EXPECT_EQ(ErrorText([&] { StoreCoeffCells(word, t); }),
            "Значение «abc» в строке 1, в столбце «F(K)», не является числом. Десятичный разделитель — запятая («,»).");
}

// Grid rows beyond the table's count are never parsed, so "x", "y" and "z" raise no error.
TEST(CoeffGrid, StoresOnlyTheRowsTheTableHas) {
  TCoeffTable t;
  t.Coeffs = Rows({{1, 2, 3}});
  const std::vector<CoeffCellTexts> cells = {{"4", "5", "6"}, {"x", "y", "z"}};
  StoreCoeffCells(cells, t);  // the second grid row shows no table row and is not read
  ExpectRows(t, Rows({{4, 5, 6}}));
}

}  // namespace
}  // namespace varnel
