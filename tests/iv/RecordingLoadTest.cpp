// Reading a raw recording for the I-V window: the size limit, the reason kept when a
// recording cannot be read, and error texts made fit for a status line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "iv/RecordingLoad.h"
#include "support/TempDir.h"

namespace varnel {
namespace {

using test::TempDir;

TEST(RecordingLoad, ReadsTheRisingSweepOrKeepsTheReason) {
  TempDir dir;
  // Column a runs 1, -1, 0, 1, 2, 0, so the rise goes from -1 on the second row to 2 on the fifth.
  // Keeping rows from the minimum up to two before the maximum leaves (-1, 6) and (0, 7).
  const RecordingRead ok = ReadRecording(
      dir.Write("a.csv", "t,a,b\n0,1,5\n1,-1,6\n2,0,7\n3,1,8\n4,2,9\n5,0,0\n"), IvRecordingKind::Csv);
  ASSERT_TRUE(ok.points);
  ASSERT_EQ(ok.points->size(), 2u);
  EXPECT_EQ((*ok.points)[0].x, -1);
  EXPECT_EQ((*ok.points)[1].y, 7);
  EXPECT_TRUE(ok.reason.empty());

  const RecordingRead dat =
      ReadRecording(dir.Write("b.dat", "0\t1\n-1\t2\n0\t3\n1\t4\n2\t5\n"), IvRecordingKind::Dat);
  ASSERT_TRUE(dat.points);
  EXPECT_EQ(dat.points->size(), 2u);

  const RecordingRead missing = ReadRecording(dir.File("none.csv"), IvRecordingKind::Csv);
  EXPECT_FALSE(missing.points);
  EXPECT_EQ(missing.reason, "File not found");
  // A folder is reported the same way as a missing file.
  const RecordingRead folder = ReadRecording(dir.Path(), IvRecordingKind::Dat);
  EXPECT_FALSE(folder.points);
  EXPECT_EQ(folder.reason, "File not found");
}

TEST(RecordingLoad, AFileAboveTheLimitIsRefusedWithItsSize) {
  TempDir dir;
  const std::string path = dir.Write("big.csv", std::string(3u << 20, '1'));
  // The limit is inclusive: a file of exactly 3 MiB passes a 3 MiB limit.
  EXPECT_NO_THROW(CheckFileSize(path, 3u << 20));
  try {
    CheckFileSize(path, 2u << 20);
    FAIL() << "no error";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "The file is 3 MB, larger than the 2 MB a recording may have");
  }
  EXPECT_NO_THROW(CheckFileSize(dir.File("none"), 1));  // the reader reports a missing file
}

TEST(RecordingLoad, StatusLineTextsKeepWholeCharactersAndTheEnd) {
  struct Case {
    std::string text;
    std::size_t max;
    std::string shown;
  };
  // Each control character becomes one space, and each byte that is not valid UTF-8 becomes '?'. A
  // cut keeps both ends around one ellipsis, counted in characters: 7 + 1 + 4 = 12 for the digits
  // and 5 + 1 + 2 = 8 for the Cyrillic text.
  const Case cases[] = {
      {"File not found", 160, "File not found"},
      {"a\tb\r\nc\x7f", 160, "a b  c "},
      {"ok \xff\xfe end \xd0", 160, "ok ?? end ?"},
      {"'0123456789' is bad", 12, "'012345… bad"},
      {"Привет, мир", 8, "Приве…ир"},
      {"abc", 3, "abc"},
  };
  for (const Case& c : cases) EXPECT_EQ(StatusLineText(c.text, c.max), c.shown) << c.text;
}

}  // namespace
}  // namespace varnel
