// The line table file "TableValues.txt": reading and writing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/LineTableFile.h"
#include "support/TempDir.h"
#include "text/NumberText.h"

namespace varnel::test {
namespace {

TEST(LineTableFile, ReadingRules) {
  struct {
    const char* text;
    std::vector<std::string> values;
  } cases[] = {
      {"656.28\r\n486.13\r\n434.05\r\n", {"656.28", "486.13", "434.05"}},
      {"656.280 and more text\r\n", {"656.28"}},
      {"1\r\n\r\n2\r\n", {"1", "2"}},       // a blank line between numbers is skipped
      {"1\r\n2\r\n\r\n", {"1", "2", "0"}},  // a blank line after the last line end adds 0
      {"\r\n", {"0"}},                      // the file of an empty table
      {"5e2\r\n-1.5", {"500", "-1.5"}},
      {"", {}},
  };
  TempDir dir;
  for (const auto& c : cases) {
    DecimalSeparatorScope comma(',');
    std::vector<std::string> values;
    LoadLineTableFile(dir.Write("t.txt", c.text), values);
    EXPECT_EQ(values, c.values) << c.text;
    EXPECT_EQ(DecimalSeparator(), c.values.empty() ? ',' : '.') << "separator after " << c.text;
  }
  std::vector<std::string> none{"x"};
  LoadLineTableFile(dir.File("missing.txt"), none);
  EXPECT_TRUE(none.empty());
}

TEST(LineTableFile, WritesTheTextsUnchanged) {
  TempDir dir;
  SaveLineTableFile(dir.File("t.txt"), {"656.28", "1,5", ""});
  EXPECT_EQ(TempDir::Read(dir.File("t.txt")), "656.28\r\n1,5\r\n\r\n");
}

}  // namespace
}  // namespace varnel::test
