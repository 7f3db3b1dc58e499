// The pieces of the program's CSV and TAB-separated tables: numbers that read back exactly,
// quoted CSV fields and TAB-separated lines whose fields cannot break the columns.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "text/CsvText.h"

namespace varnel {
namespace {

TEST(CsvText, NumbersAreTheShortestTextThatReadsBackAndCsvLeavesNaNEmpty) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    double v;
    const char* shortest;
    const char* csv;
  } cases[] = {
      {0.1, "0.1", "0.1"},
      {2e-06, "2e-06", "2e-06"},
      {1.0 / 3, "0.3333333333333333", "0.3333333333333333"},
      {-0.0, "-0", "-0"},
      {39.948, "39.948", "39.948"},
      {kInf, "inf", "inf"},
      {-kInf, "-inf", "-inf"},
      {std::nan(""), "nan", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShortestNumber(c.v), c.shortest);
    EXPECT_EQ(CsvNumber(c.v), c.csv);
  }
}

TEST(CsvText, FieldsKeepTheirColumns) {
  EXPECT_EQ(CsvField("plain"), "plain");
  EXPECT_EQ(CsvField("a,\"b\""), "\"a,\"\"b\"\"\"");
  EXPECT_EQ(TsvField("a\tb\r\nc"), "a b  c");
  EXPECT_EQ(TsvLine(std::vector<std::string>{"run7", "1.5", "", "note\tone\nline"}),
            "run7\t1.5\t\tnote one line\n");
  EXPECT_EQ(TsvLine(std::vector<std::string>{}), "\n");
}

}  // namespace
}  // namespace varnel
