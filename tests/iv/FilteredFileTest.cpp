// Reading a filtered I-V file back into series points.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "iv/FilteredFile.h"
#include "iv/IvFiles.h"
#include "support/ErrorText.h"
#include "support/TempDir.h"
#include "text/Errors.h"
#include "text/NumberText.h"

namespace varnel {
namespace {

using test::ErrorText;
using test::TempDir;

// Values pass through float on the way. Each comes back equal to the double of its float, not to
// the double that was written.
TEST(ReadFilteredFile, GivesBackTheWrittenPointsRoundedToFloatsInFileOrder) {
  // Fixes '.' as the process decimal separator for this test, so the written text and the reader
  // agree.
  DecimalSeparatorScope sep('.');
  TempDir dir;
  const TPointFloatList written = {{0.1, -2.5}, {1e-3, 3}, {-7.25, 0}, {0.1, 1e20}};
  const std::string path = dir.File("run7 - filtered.csv");
  SavePointClassList(written, path);
  const std::optional<XYPoints> p = ReadFilteredFile(path);
  ASSERT_TRUE(p);
  ASSERT_EQ(p->x.size(), written.size());
  ASSERT_EQ(p->y.size(), written.size());
  for (size_t i = 0; i < written.size(); ++i) {
    EXPECT_EQ(p->x[i], static_cast<double>(static_cast<float>(written[i].x))) << i;
    EXPECT_EQ(p->y[i], static_cast<double>(static_cast<float>(written[i].y))) << i;
  }
  // The recording title is the file name without its .csv extension, with spaces and dashes kept.
  EXPECT_EQ(RecordingTitle(path, IvRecordingKind::Csv), "run7 - filtered");
}

TEST(ReadFilteredFile, ReadsEveryLineAfterTheFirstWhateverTheHeaderSays) {
  DecimalSeparatorScope sep('.');
  TempDir dir;
  struct Case {
    const char* what;
    const char* text;
    std::vector<double> x, y;
  };
  // The first line is skipped whatever it holds. An empty file or a lone header gives empty
  // series, fields may carry spaces, LF works like CRLF, and the last line needs no line end. The
  // expected y is float-rounded, like every value read.
  const Case cases[] = {
      {"header only", "CH1,CH2\r\n", {}, {}},
      {"empty file", "", {}, {}},
      {"any header, LF line ends, no final line end", "whatever\n1,2\n 3.5 , -4 ", {1, 3.5}, {2, -4}},
      {"exponents", "CH1,CH2\r\n 1.50000000000000E+0000,-2.50000000000000E-0003\r\n", {1.5}, {-0.0025f}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const std::optional<XYPoints> p = ReadFilteredFile(dir.Write("f.csv", k.text));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->x, k.x);
    EXPECT_EQ(p->y, k.y);
  }
}

TEST(ReadFilteredFile, AMissingFileIsNoFileAndABadFieldNamesItsTextFileAndLine) {
  DecimalSeparatorScope sep('.');
  TempDir dir;
  // A missing path and a folder both give nullopt, not an exception.
  EXPECT_FALSE(ReadFilteredFile(dir.File("missing.csv")));
  EXPECT_FALSE(ReadFilteredFile(dir.Path()));  // a folder is not a file

  struct Case {
    const char* text;
    const char* error;
    long long line;  // of the file, where the bad field is
  };
  const Case cases[] = {
      {"CH1,CH2\r\n1,2\r\n1.5,abc\r\n", "'abc' is not a valid floating point value", 3},
      {"CH1,CH2\r\n1,2\r\n\r\n3,4\r\n", "'' is not a valid floating point value", 3},
      {"CH1,CH2\r\n1;2\r\n", "'' is not a valid floating point value", 2},
      {"CH1,CH2\r\n1,2,3\r\n", "'2,3' is not a valid floating point value", 2},
      {"CH1,CH2\r\n1,nan\r\n", "'nan' is not a valid floating point value", 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    const std::string path = dir.Write("bad.csv", k.text);
    // The same file is checked three ways: the message text, the exception type, and the file and
    // line carried by the exception.
    EXPECT_EQ(ErrorText([&] { ReadFilteredFile(path); }), k.error);
    EXPECT_THROW(ReadFilteredFile(path), EConvertError);
    // The error says where: the file, and the line of the bad field.
    try {
      ReadFilteredFile(path);
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.File(), path);
      EXPECT_EQ(e.Line(), k.line);
    }
  }
  // A value beyond the float range is the arithmetic error, marked the same way.
  const std::string path = dir.Write("huge.csv", "CH1,CH2\r\n1,2\r\n3,4\r\n-1e39,0\r\n");
  try {
    ReadFilteredFile(path);
    ADD_FAILURE() << "no error";
  } catch (const EMathError& e) {
    EXPECT_STREQ(e.what(), "Floating point overflow");
    EXPECT_EQ(e.File(), path);
    EXPECT_EQ(e.Line(), 4);
  }
}

TEST(ReadFilteredFile, FollowsTheProcessDecimalSeparator) {
  TempDir dir;
  const std::string path = dir.Write("comma.csv", "CH1,CH2\r\n1.5,2\r\n");
  // The separator is set after the file is written. Reading follows the separator in force when
  // ReadFilteredFile runs, so '1.5' is refused under ','.
  DecimalSeparatorScope sep(',');
  EXPECT_EQ(ErrorText([&] { ReadFilteredFile(path); }), "'1.5' is not a valid floating point value");
}

}  // namespace
}  // namespace varnel
