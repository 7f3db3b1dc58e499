// varnel-batch: the command line, its errors and exit statuses, --keep-going, and results
// that do not depend on the number of threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "batch/BatchCommand.h"
#include "batch/BatchRun.h"
#include "support/SpectrsWriter.h"
#include "RunBatch.h"
#include "support/TempDir.h"
#include "text/TextFile.h"

namespace varnel {
namespace {

namespace fs = std::filesystem;
using test::CurrentDirScope;
using test::TempDir;

// Root of the example files; SetUp copies the line table, the coefficients and three example shots
// from here into each test's folder.
const std::string kExamples = VARNEL_EXAMPLES;

using test::Batch;
using test::Ran;

// Each test runs in its own temporary folder holding copies of the examples. The working directory
// is switched into it, so the bare file names passed to Batch resolve there and every output lands
// there.
class BatchCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* f : {"TableValues.txt", "Coeffs.txt", "shot_01.txt", "shot_02.txt", "shot_03.txt"})
      fs::copy_file(kExamples + "/" + f, dir.File(f));
  }
  // True if the run left a file of this name in the test folder, checked by its path relative to
  // the folder.
  bool Written(const std::string& name) const { return fs::exists(dir.File(name)); }

  TempDir dir;
  // Declared after dir because members are constructed in declaration order and dir.Path() must
  // already exist. They are destroyed in reverse order, so the working directory is restored
  // before the folder goes away.
  CurrentDirScope cwd{dir.Path()};
};

TEST_F(BatchCommand, HelpAndVersionGoToStandardOutput) {
  Ran r = Batch({"--help"});
  EXPECT_EQ(r.code, kBatchOk);
  EXPECT_NE(r.out.find("--keep-going"), std::string::npos);
  EXPECT_NE(r.out.find("--json"), std::string::npos);
  EXPECT_EQ(r.err, "");
  // In Russian, the library's own words too, and every description in one column, counted in
  // characters on the terminal (a Cyrillic letter is two bytes).
  for (const char* english : {"Usage", "REQUIRED", "INT in", "POSITIVE", "Options", "Positionals", "Print this",
                              "Display program"})
    EXPECT_EQ(r.out.find(english), std::string::npos) << english;
  EXPECT_NE(r.out.find("Использование: varnel-batch [ПАРАМЕТРЫ] ФАЙЛ..."), std::string::npos) << r.out;
  // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so each code point counts
  // once: "Ф" is D0 A4, where D0 counts and A4 & 0xC0 == 0x80 does not, giving 1 rather than 2.
  auto columns = [](const std::string& line) {
    size_t n = 0;
    for (unsigned char c : line) n += (c & 0xC0) != 0x80;
    return n;
  };
  std::istringstream lines(r.out);
  std::set<size_t> descriptionColumns;
  for (std::string line; std::getline(lines, line);) {
    // Only lines indented by two spaces list options. The description starts at the first
    // non-space after the next double space, and its column is the number of characters before it.
    // A set of size one means every description is aligned.
    if (line.rfind("  ", 0) != 0) continue;
    const size_t gap = line.find("  ", 2);
    if (gap == std::string::npos) continue;  // a name alone; its description is on the next line
    const size_t text = line.find_first_not_of(' ', gap);
    if (text == std::string::npos) continue;
    descriptionColumns.insert(columns(line.substr(0, text)));
  }
  EXPECT_EQ(descriptionColumns.size(), 1u) << r.out;
  // rfind(prefix, 0) == 0 checks that the output starts with the prefix.
  r = Batch({"--version"});
  EXPECT_EQ(r.code, kBatchOk);
  EXPECT_EQ(r.out.rfind("varnel-batch (Varnel Utility) ", 0), 0u) << r.out;
}

// Each argument list must fail while parsing: exit kBatchUsage, the culprit named on the error
// stream, nothing on standard output. The empty list is the missing required file, so its message
// must contain "ФАЙЛ".
TEST_F(BatchCommand, CommandLineMistakesAreUsageErrorsOnTheErrorStream) {
  struct Case {
    std::initializer_list<std::string> args;
    const char* said;
  };
  for (const Case& c :
       {Case{{}, "ФАЙЛ"}, Case{{"--frobnicate", "shot_01.txt"}, "frobnicate"},
        Case{{"-t", "zero", "shot_01.txt"}, "tolerance"}, Case{{"-t", "0", "shot_01.txt"}, "tolerance"},
        Case{{"--range", "3", "shot_01.txt"}, "--range"},
        Case{{"--groups", "1-9", "shot_01.txt"}, "--groups"}, Case{{"-j", "0", "shot_01.txt"}, "jobs"}}) {
    const Ran r = Batch(c.args);
    EXPECT_EQ(r.code, kBatchUsage) << c.said;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  // None of the runs above got far enough to write a fit table.
  EXPECT_FALSE(Written("Fits.csv"));
}

// These arguments parse, but the files they name are missing or unreadable, or the range and
// groups do not agree. Each run exits kBatchFailed, its message starts with the program name and
// names the offending value, and none of the four result files is written.
TEST_F(BatchCommand, SetUpProblemsFailAndWriteNothing) {
  struct Case {
    std::initializer_list<std::string> args;
    const char* said;
  };
  // The second line is not a number, so the table cannot be read.
  dir.Write("bad_table.txt", "656.28\r\nabc\r\n");
  for (const Case& c :
       {Case{{"-l", "none.txt", "shot_01.txt"}, "none.txt"},
        Case{{"-l", "bad_table.txt", "shot_01.txt"}, "bad_table.txt"},
        Case{{"-c", "none.txt", "shot_01.txt"}, "none.txt"}, Case{{"-r", "20-30", "shot_01.txt"}, "20-30"},
        Case{{"-g", "5-3,10-23", "shot_01.txt"}, "5-3"}, Case{{"-g", "1-9,10-30", "shot_01.txt"}, "10-30"}}) {
    const Ran r = Batch(c.args);
    EXPECT_EQ(r.code, kBatchFailed) << c.said;
    EXPECT_EQ(r.err.rfind("varnel-batch: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
  }
  for (const char* f : {"Peaks.txt", "PeaksForOrigin.txt", "Curves.txt", "Fits.csv"})
    EXPECT_FALSE(Written(f)) << f;
}

// Without --keep-going, the unreadable file ends the run before any result is written.
TEST_F(BatchCommand, ABadFileStopsTheRunUnlessKeepGoingSkipsIt) {
  dir.Write("broken.txt", "656.1 12\r\n656.2 x\r\n");
  Ran r = Batch({"shot_01.txt", "broken.txt", "missing.txt", "shot_02.txt"});
  EXPECT_EQ(r.code, kBatchFailed);
  EXPECT_NE(r.err.find("broken.txt"), std::string::npos) << r.err;
  EXPECT_FALSE(Written("Curves.txt"));

  // With --keep-going, the broken and missing files are each reported and skipped. The run still
  // writes results from the good spectra, and the exit status kBatchSkipped tells that some were
  // left out.
  r = Batch({"--keep-going", "shot_01.txt", "broken.txt", "missing.txt", "shot_02.txt"});
  EXPECT_EQ(r.code, kBatchSkipped) << r.err;
  EXPECT_NE(r.err.find("broken.txt: Invalid numeric input"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("missing.txt"), std::string::npos) << r.err;
  const std::string origin = TempDir::Read(dir.File("PeaksForOrigin.txt"));
  // Two intensity columns, one each for shot_01 and shot_02, in command-line order.
  EXPECT_EQ(origin.substr(0, origin.find("\r\n")), "lambda\tI1\tI2") << "the good spectra, in their order";
  const std::string fits = TempDir::Read(dir.File("Fits.csv"));
  EXPECT_NE(fits.find("\r\n2,shot_02.txt,II,10-23,14,"), std::string::npos) << fits;

  // Nothing good at all: a failure even with --keep-going.
  r = Batch({"--keep-going", "-o", "none", "broken.txt"});
  // When every input is skipped the run fails even with --keep-going, and the output folder is
  // never created.
  EXPECT_EQ(r.code, kBatchFailed);
  EXPECT_FALSE(fs::exists(dir.File("none")));
}

TEST_F(BatchCommand, ASpectrumTooShortForTheGroupsIsNamed) {
  // The first line alone: a curve of one point, which group I (1-9) does not fit into.
  std::string one;
  // 41 points from 306.20 to 306.60 nm in 0.01 nm steps, with a triangular peak of 100 at i = 20
  // (306.40 nm) falling to 80 at both ends.
  for (int i = 0; i <= 40; ++i) {
    const double x = 306.2 + 0.01 * i;
    one += std::to_string(x) + " " + std::to_string(100 - std::abs(i - 20)) + "\r\n";
  }
  dir.Write("short.txt", one);
  const Ran r = Batch({"short.txt"});
  EXPECT_EQ(r.code, kBatchFailed);
  EXPECT_NE(r.err.find("short.txt"), std::string::npos) << r.err;
  // The message quotes the groups in force, here the defaults.
  EXPECT_NE(r.err.find("I 1-9, II 10-23"), std::string::npos) << r.err;
}

TEST_F(BatchCommand, ResultsDoNotDependOnTheThreadsAndJsonCarriesTheProvenance) {
  // The same inputs in the same order on one and three threads must give byte-identical text
  // outputs.
  ASSERT_EQ(Batch({"-j", "1", "-o", "one", "shot_03.txt", "shot_01.txt", "shot_02.txt"}).code, kBatchOk);
  ASSERT_EQ(Batch({"-j", "3", "-o", "three", "shot_03.txt", "shot_01.txt", "shot_02.txt"}).code, kBatchOk);
  for (const char* f : {"Peaks.txt", "PeaksForOrigin.txt", "Curves.txt"})
    EXPECT_EQ(TempDir::Read(dir.File(std::string("one/") + f)),
              TempDir::Read(dir.File(std::string("three/") + f)))
        << f;
  // With --json the fit table goes to Fits.json and carries the run's settings. The expected
  // fragments match its indented layout, with groups written as two-element arrays.
  ASSERT_EQ(Batch({"--json", "-t", "0.08", "-r", "1-24", "-g", "1-12,13-24", "shot_01.txt"}).code, kBatchOk);
  const std::string json = TempDir::Read(dir.File("Fits.json"));
  for (const char* want : {"\"tolerance\": 0.08", "\"I\": [\n        1,\n        12",
                           "\"title\": \"shot_01.txt\"", "\"group\": \"II\"", "\"sigma_inv_A\": "})
    EXPECT_NE(json.find(want), std::string::npos) << want << "\n" << json;
  EXPECT_FALSE(Written("Fits.csv"));
}

TEST_F(BatchCommand, EveryFileIsTheSameBytesForAnyNumberOfThreads) {
  // A container of many curves made from the example spectra (one with its points in
  // descending wavelength, one with two layers, one too short for the groups) between two
  // text spectra, with --keep-going so that the skipped curve is reported too.
  std::vector<std::vector<double>> xs(3), ys(3);
  // The three example spectra are read once and reused as the data of every curve.
  for (int s = 0; s < 3; ++s)
    TextFileReader(dir.File("shot_0" + std::to_string(s + 1) + ".txt")).ReadPairs(xs[s], ys[s]);
  test::SpectrsFile file;
  for (int c = 0; c < 60; ++c) {
    test::SpectrsCurve curve;
    // The title is the 10th attribute.
    for (int a = 1; a <= 9; ++a) curve.Attributes.push_back(test::SpectrsRecord::Word("Поле", 0));
    curve.Attributes.push_back(test::SpectrsRecord::Text("Название", "Спектр " + std::to_string(c)));
    // The curves cycle through the three shots. Intensities are scaled by 1 + 0.001·c, so no two
    // curves are identical: curve 59 is shot_02 times 1.059.
    const auto k = static_cast<size_t>(c % 3);
    curve.X.assign(xs[k].begin(), xs[k].end());
    std::vector<float> y(ys[k].size());
    for (size_t i = 0; i < y.size(); ++i) y[i] = static_cast<float>(ys[k][i] * (1 + 0.001 * c));
    curve.Y = {y};
    // Curve 7 gets a second layer, its intensities in reverse order.
    if (c == 7) curve.Y.push_back(std::vector<float>(y.rbegin(), y.rend()));
    if (c == 11) {
      // Curve 11 keeps the same pairs but lists them by descending wavelength.
      std::reverse(curve.X.begin(), curve.X.end());
      std::reverse(curve.Y[0].begin(), curve.Y[0].end());
    }
    // Curve 29 keeps only 40 points, too few for the groups. It is the one skipped, which is why
    // kBatchSkipped and "Спектр 29" are expected below.
    if (c == 29) curve.X.resize(40), curve.Y[0].resize(40);
    file.Curves.push_back(std::move(curve));
  }
  test::WriteSpectrs(dir, "campaign.spectrs", file);
  // Joins the five result files of a run, each headed by its name, into one string for a single
  // comparison.
  auto files = [&](const std::string& folder) {
    std::string all;
    for (const char* f : {"Peaks.txt", "PeaksForOrigin.txt", "Curves.txt", "Fits.csv", "Lines.csv"}) {
      std::string text = TempDir::Read(dir.File(folder + "/" + f));
      // The run's date is the one line that may differ.
      const size_t date = text.find("# Дата: ");
      // The erase stops before the line's CRLF, so every run keeps the same line structure.
      if (date != std::string::npos) text.erase(date, text.find("\r\n", date) - date);
      all += std::string(f) + "\n" + text;
    }
    return all;
  };
  std::string first;
  // The first thread count's output becomes the reference, and every later count must match it
  // byte for byte.
  for (const char* jobs : {"1", "2", "3", "8"}) {
    const Ran r = Batch({"-k", "-j", jobs, "-o", std::string("j") + jobs, "shot_02.txt", "campaign.spectrs",
                         "shot_01.txt"});
    ASSERT_EQ(r.code, kBatchSkipped) << r.err;
    EXPECT_NE(r.err.find("Спектр 29"), std::string::npos) << r.err;
    const std::string all = files(std::string("j") + jobs);
    if (first.empty())
      first = all;
    else
      EXPECT_TRUE(all == first) << "on " << jobs << " threads";
  }
  // The last curve of the container reached the results, so the container was read to its end.
  EXPECT_NE(first.find("Спектр 59"), std::string::npos);
}

TEST_F(BatchCommand, TheLineOptionsAreListedCheckedAndRecorded) {
  const Ran help = Batch({"--help"});
  for (const char* option : {"--dark", "--baseline", "auto[:", "--refine-peaks", "--exclude-flagged", "--reject-outliers"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  // Malformed values for --baseline: no width, zero, negative, non-numeric or with a comma. Each
  // is a usage error naming the option.
  for (const char* bad : {"automatic", "auto:", "auto:0", "auto:-1", "auto:wide", "auto:1,5"}) {
    const Ran r = Batch({"--baseline", bad, "shot_01.txt"});
    EXPECT_EQ(r.code, kBatchUsage) << bad;
    EXPECT_NE(r.err.find("--baseline"), std::string::npos) << r.err;
  }
  // A missing dark frame is a set-up failure, not a usage error.
  Ran r = Batch({"--dark", "none.txt", "shot_01.txt"});
  EXPECT_EQ(r.code, kBatchFailed);
  EXPECT_NE(r.err.find("none.txt: темновой спектр не найден"), std::string::npos) << r.err;

  // A flat dark frame of 40 counts, the automatic baseline over what is left, the vertex and
  // both exclusions: every option goes into the provenance, the fit table gets its column.
  dir.Write("dark.txt", "300 40\r\n330 40\r\n");
  r = Batch({"-o", "on", "--dark", "dark.txt", "--baseline", "auto:0.5", "--refine-peaks", "--exclude-flagged",
             "--reject-outliers", "shot_01.txt", "shot_02.txt"});
  ASSERT_EQ(r.code, kBatchOk) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string fits = TempDir::Read(dir.File("on/Fits.csv"));
  // Each option is recorded as a comment line in Fits.csv. The exclusions add a column after R².
  for (const char* want : {"\r\n# Базовая линия: темновой спектр ", "dark.txt и автоматическая (SNIP), ширина 0.5 нм\r\n",
                           "\r\n# Пики: вершина логарифмической параболы по трём точкам\r\n",
                           "\r\n# Исключения из групп: отмеченные линии; отбраковка по остаткам 3σ",
                           ",R²,Исключённые линии\r\n"})
    EXPECT_NE(fits.find(want), std::string::npos) << want << "\n" << fits;
  const std::string lines = TempDir::Read(dir.File("on/Lines.csv"));
  EXPECT_NE(lines.find("\r\n# Базовая линия: темновой спектр "), std::string::npos);
  // Lines.csv has twelve columns: one row per spectrum and line, with baseline, height, width,
  // flags and one membership column per group.
  EXPECT_NE(lines.find("\r\n№,Спектр,Линия,λ (нм),x (нм),y,Базовая линия,Высота,Ширина (нм),Отметки,I,II\r\n"),
            std::string::npos);
  EXPECT_NE(lines.find("\r\n2,shot_02.txt,24,314.96,"), std::string::npos) << "a row per spectrum and line";
}

TEST_F(BatchCommand, WithoutTheOptionsTheFilesAreAsBeforeAndLinesCsvComesBeside) {
  ASSERT_EQ(Batch({"shot_01.txt", "shot_02.txt"}).code, kBatchOk);
  const std::string fits = TempDir::Read(dir.File("Fits.csv"));
  EXPECT_EQ(fits.find("Базовая"), std::string::npos);
  EXPECT_NE(fits.find(",Ср. отн. ошибка,R²\r\n1,shot_01.txt,I,1-9,9,"), std::string::npos) << fits;
  // Lines.csv: the plain peaks, none of the example's lines flagged, each used by its group.
  const std::string lines = TempDir::Read(dir.File("Lines.csv"));
  EXPECT_EQ(lines.find("Базовая линия: "), std::string::npos);
  // Reading starts at the header row "№,", which is skipped. Only data rows are counted.
  std::stringstream in(lines.substr(lines.find("№,")));
  std::string row;
  std::getline(in, row);
  int rows = 0;
  while (std::getline(in, row)) {
    if (row.empty()) continue;
    ++rows;
    std::vector<std::string> f;
    std::stringstream fields(row);
    // Splitting on commas after getline on '\n' leaves the CR of each CRLF on the last field,
    // hence the "\r" in the comparisons below.
    for (std::string v; std::getline(fields, v, ',');) f.push_back(v);
    ASSERT_EQ(f.size(), 12u) << row;
    const int line = std::stoi(f[2]);
    // No line in the examples is flagged.
    EXPECT_EQ(f[9], "") << row;
    EXPECT_EQ(f[10], line <= 9 ? "1" : "0") << row;
    EXPECT_EQ(f[11], line >= 10 && line <= 23 ? "1\r" : "0\r") << row;
  }
  // 2 spectra × 24 lines = 48 rows.
  EXPECT_EQ(rows, 48);
}

TEST_F(BatchCommand, AToleranceThatCannotWorkIsSaidOnceOnTheErrorStream) {
  // Windows narrower than the sampling step: a third of the lines find no sample (groups
  // small enough for what is left).
  Ran r = Batch({"-t", "0.001", "-g", "1-2,3-4", "shot_01.txt", "shot_02.txt", "shot_03.txt"});
  const std::string said = "varnel-batch: предупреждение: ";
  ASSERT_NE(r.err.find(said), std::string::npos) << r.err;
  // The first and last occurrence coincide only if the warning appears exactly once across the
  // three spectra.
  EXPECT_EQ(r.err.find(said), r.err.rfind(said)) << "once, not per spectrum:\n" << r.err;
  EXPECT_NE(r.err.find("меньше половины шага спектра"), std::string::npos) << r.err;
  // A tolerance wide enough for neighbouring lines' windows to overlap gets its own warning.
  r = Batch({"-t", "0.2", "shot_01.txt"});
  EXPECT_NE(r.err.find("перекрываются"), std::string::npos) << r.err;
  // A run that fails for the lines it lost says why they may be lost.
  r = Batch({"-t", "0.001", "shot_01.txt"});
  EXPECT_EQ(r.code, kBatchFailed);
  EXPECT_NE(r.err.find("не помещаются в кривую"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("меньше половины шага спектра"), std::string::npos) << r.err;
  EXPECT_EQ(Batch({"shot_01.txt"}).err, "") << "the tolerance at start suits the examples";
}

TEST(BatchProgress, TheBarFillsWithTheSpectraDone) {
  // The third argument is the bar's width in cells: 5 of 10 spectra done fills 5 of 10 cells.
  EXPECT_EQ(ProgressBarText(0, 10, 10), "\r[..........] 0/10 спектров");
  EXPECT_EQ(ProgressBarText(5, 10, 10), "\r[#####.....] 5/10 спектров");
  EXPECT_EQ(ProgressBarText(10, 10, 10), "\r[##########] 10/10 спектров");
  // With no spectra at all the bar stays empty and the counter reads 0/0.
  EXPECT_EQ(ProgressBarText(0, 0, 4), "\r[....] 0/0 спектров");
}

TEST(TerminalText, ControlCharactersAndWhatIsNotUtf8BecomeQuestionMarks) {
  const struct {
    std::string_view text;
    const char* shown;
  } cases[] = {
      {"Спектр 1 😀", "Спектр 1 😀"},
      {"a\x1b[2Jb\x07\x7f", "a?[2Jb??"},
      {"\xc2\x9b", "??"},           // CSI in its UTF-8 form, like every C1 control
      {"\xc2\x85\xc2\x9f", "????"},
      {"\xc2\xa0", "\xc2\xa0"},     // the first character after them stays
      {"\xc0\x80x", "??x"},         // an overlong form
      {"\xed\xa0\x80", "???"},      // a surrogate
      {"\xf4\x90\x80\x80", "????"},
      {"ж\xd0", "ж?"},              // a character cut short
      {"line\r\nnext", "line??next"},
  };
  for (const auto& c : cases) EXPECT_EQ(TerminalText(c.text), c.shown) << testing::PrintToString(c.text);
  // With the second argument true, a bare '\n' is kept for line breaks, while a '\r' still becomes
  // '?'.
  EXPECT_EQ(TerminalText("one\ntwo\r\n", true), "one\ntwo?\n");
}

}  // namespace
}  // namespace varnel
