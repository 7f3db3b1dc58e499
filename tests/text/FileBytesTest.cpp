// Whole files read into memory of their own: the same bytes however many threads copy them,
// and pages handed back while the rest stays readable.
#include "text/FileBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "support/ErrorText.h"
#include "support/TempDir.h"

namespace varnel {
namespace {

using test::ErrorText;
using test::TempDir;

std::string RandomBytes(std::size_t n) {
  std::mt19937_64 gen(42);
  std::string s(n, '\0');
  for (std::size_t i = 0; i + 8 <= n; i += 8) {
    const std::uint64_t v = gen();
    s.replace(i, 8, reinterpret_cast<const char*>(&v), 8);
  }
  return s;
}

TEST(FileBytes, AFileReadsTheSameOnAnyNumberOfThreads) {
  TempDir dir;
  // Sizes around the points where a file is mapped and where it is split among threads,
  // none a multiple of a page.
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{4093}, (std::size_t{4} << 20) + 7,
                                 (std::size_t{50} << 20) + 4093}) {
    const std::string bytes = RandomBytes(size);
    const std::string path = dir.Write("f" + std::to_string(size), bytes);
    for (int threads : {1, 2, 3, 8}) {
      const FileBytes f = ReadFileBytes(path, threads);
      ASSERT_EQ(f.Size(), size) << threads;
      EXPECT_TRUE(f.Text() == bytes) << size << " bytes on " << threads << " threads";
    }
  }
}

TEST(FileBytes, RefusesWhatReadWholeFileRefuses) {
  TempDir dir;
  EXPECT_EQ(ErrorText([&] { ReadFileBytes(dir.File("missing")); }), "File not found");
  EXPECT_EQ(ErrorText([&] { ReadFileBytes(dir.Path(), 2); }),
            "Cannot open " + dir.Path() + ": not a regular file (a folder)");
}

TEST(FileBytes, PagesHandedBackLeaveTheRestAsItWas) {
  const std::string bytes = RandomBytes((std::size_t{9} << 20) + 5);
  FileBytes f = FileBytes::Copy({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  const std::size_t cut = (std::size_t{5} << 20) + 123;
  f.HandBackBefore(cut);
  f.HandBackBefore(cut / 2);  // an earlier point hands back nothing more
  EXPECT_TRUE(f.Text().substr(cut) == std::string_view(bytes).substr(cut));
  f.HandBackBefore(f.Size());
  EXPECT_EQ(f.Size(), bytes.size());
}

}  // namespace
}  // namespace varnel
