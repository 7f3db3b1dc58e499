// Raw I-V recordings (CSV and DAT), the rising-sweep filter and the filtered file.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "iv/IvFiles.h"
#include "support/ErrorText.h"
#include "support/TempDir.h"
#include "text/Errors.h"
#include "text/NumberText.h"

namespace varnel {
namespace {

using test::TempDir;

// Reads an expected output file from the test data folder. Results are compared against it byte
// for byte, so its line ends and number widths must match exactly.
std::string Golden(const std::string& name) {
  return TempDir::Read(std::string(VARNEL_TEST_DATA) + "/" + name);
}

using test::ErrorText;

// Keeps only the CH1 column, so a case table can list the expected sweep as plain doubles. CH2 is
// checked in the tests that look at whole points.
std::vector<double> Xs(const TPointFloatList& l) {
  std::vector<double> v;
  for (const auto& p : l) v.push_back(p.x);
  return v;
}

// A CSV recording: a header, then "t,ch1,ch2" rows with t = 0, 1, 2, ... and ch2 = 10 * ch1.
std::string Csv(const std::vector<double>& ch1, const char* eol = "\r\n") {
  // The header ends with the same line end as the rows, so the LF case changes every line.
  // FormatGeneral is always given a point, so a file written here stays the same whatever the
  // process separator is later.
  std::string s = std::string("Time,CH1,CH2") + eol;
  for (size_t i = 0; i < ch1.size(); ++i)
    s += std::to_string(i) + "," + FormatGeneral(ch1[i], 15, 0, '.') + "," +
         FormatGeneral(10 * ch1[i], 15, 0, '.') + eol;
  return s;
}

// ---- line parsers -------------------------------------------------------------------------

TEST(SplitParam3, SplitsAtTheFirstTwoCommas) {
  struct Case {
    const char* line;
    const char *first, *second, *third;
  };
  // When commas are missing, the fields fill from the end. "0.5,1" puts "1" in the third field and
  // leaves the second empty, and "abc" lands wholly in the third field.
  const Case cases[] = {
      {"0.5,1,2", "0.5", "1", "2"},
      {"0.5,1,2,3", "0.5", "1", "2,3"},  // a fourth field stays in the third
      {" 1 , 2 , 3 ", " 1 ", " 2 ", " 3 "},
      {"0.5,1", "0.5", "", "1"},
      {"abc", "", "", "abc"},
      {",,", "", "", ""},
      {"", "", "", ""},
  };
  for (const auto& c : cases) {
    const TParam3 f = SplitParam3(c.line);
    EXPECT_EQ(f.first, c.first) << c.line;
    EXPECT_EQ(f.second, c.second) << c.line;
    EXPECT_EQ(f.third, c.third) << c.line;
  }
}

TEST(ParsePairs, ParseBothHalvesIntoFloats) {
  struct Case {
    const char* name;
    // Each parse is wrapped in a callable so that a case can hold a DecimalSeparatorScope for just
    // its own call.
    std::function<TPointF()> parse;
    float x, y;
  };
  const Case cases[] = {
      {"comma pair", [] { return ParseCommaPair("1.5,-2"); }, 1.5f, -2.0f},
      {"comma pair, blanks and exponent", [] { return ParseCommaPair(" 0.1 , 2.5E-3 "); }, 0.1f, 2.5e-3f},
      {"comma pair with comma separator",
       [] {
         // The scope is confined to this lambda, so the comma separator covers only this one
         // parse.
         DecimalSeparatorScope sep(',');
         return ParseCommaPair("1,5,25");  // split at the first comma: "1" and "5,25"
       },
       1.0f, 5.25f},
      {"tab pair, point", [] { return ParseTabPair("0.1\t-3", '.'); }, 0.1f, -3.0f},
      {"tab pair, locale comma", [] { return ParseTabPair("0,1\t2,5", ','); }, 0.1f, 2.5f},
  };
  for (const auto& c : cases) {
    const TPointF p = c.parse();
    // An exact comparison holds because each expected literal is a float, rounded the same way as
    // the parsed value.
    EXPECT_EQ(p.x, c.x) << c.name;
    EXPECT_EQ(p.y, c.y) << c.name;
  }
}

TEST(ParsePairs, RefuseWhatIsNotANumber) {
  struct Case {
    const char* name;
    std::function<void()> parse;
    std::string text;
  };
  // Each message quotes the field that failed. A pair splits at its first comma, so "1,2,3" gives
  // '2,3' as its second half. Without a comma, the empty first field is what is refused.
  const Case cases[] = {
      {"no comma: the first field is empty", [] { ParseCommaPair("1.5"); },
       "'' is not a valid floating point value"},
      {"empty line", [] { ParseCommaPair(""); }, "'' is not a valid floating point value"},
      {"three fields", [] { ParseCommaPair("1,2,3"); }, "'2,3' is not a valid floating point value"},
      {"point under a comma separator",
       [] {
         DecimalSeparatorScope sep(',');
         ParseCommaPair("1.5,2");
       },
       "'1.5' is not a valid floating point value"},
      {"no tab", [] { ParseTabPair("1.5 2", '.'); }, "'' is not a valid floating point value"},
      {"tab pair, point under the comma locale", [] { ParseTabPair("0.1\t2", ','); },
       "'0.1' is not a valid floating point value"},
      {"beyond float range", [] { ParseTabPair("1e39\t0", '.'); }, "Floating point overflow"},
  };
  // ErrorText runs the callable and returns the text of the exception it raised, so one table
  // covers all the ways a parse can fail.
  for (const auto& c : cases) EXPECT_EQ(ErrorText(c.parse), c.text) << c.name;
}

// ---- CSV recordings -----------------------------------------------------------------------

TEST(LoadAndFilterData, KeepsTheRisingSweep) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<double> xs;
  };
  // The kept rows run from the first minimum of CH1 up to two rows before its maximum. For
  // {5,0,1,2,3,9,1,0}, the minimum sits at index 1 and the maximum at index 5, which keeps indices
  // 1..3, that is {0,1,2}. When the maximum comes before the minimum, or right after it, nothing
  // is kept.
  const Case cases[] = {
      // The last row holds the maximum and the one before it is current when reading stops.
      {"rising from first to last row", Csv({0, 1, 2, 3, 4, 5}), {0, 1, 2, 3}},
      {"LF line ends", Csv({0, 1, 2, 3, 4, 5}, "\n"), {0, 1, 2, 3}},
      {"no line end after the last row",
       Csv({0, 1, 2, 3, 4, 5}).substr(0, Csv({0, 1, 2, 3, 4, 5}).size() - 2),
       {0, 1, 2, 3}},
      {"sweep in the middle", Csv({5, 0, 1, 2, 3, 9, 1, 0}), {0, 1, 2}},
      {"maximum before minimum", Csv({5, 4, 3, 2, 1, 0}), {}},
      {"equal minima: the earlier starts", Csv({3, 1, 2, 1, 4, 5, 6}), {1, 2, 1, 4}},
      {"minimum right before maximum", Csv({3, 0, 9, 1}), {}},
      {"a fourth field after the sweep is never converted", Csv({0, 1, 2, 3}) + "4,1,2,3\r\n", {0, 1}},
      {"blanks, signs and exponents", "h\r\n 0 , -1.5e1 , 2 \r\n1,-2E1,3\r\n2,+1e0,4\r\n3,5,5\r\n", {-20}},
  };
  // One folder serves all cases. Each case overwrites rec.csv before it is read.
  TempDir dir;
  for (const auto& c : cases) {
    const std::string path = dir.Write("rec.csv", c.text);
    EXPECT_EQ(Xs(LoadAndFilterData(path)), c.xs) << c.name;
  }
}

// CH1 is 0.1, 0.2, 0.3 and 0.4, with the minimum first and the maximum last, so two rows are kept.
// Their y values are the CH2 column, compared exactly as doubles.
TEST(LoadAndFilterData, KeepsCh2AndDoublePrecision) {
  TempDir dir;
  const std::string path =
      dir.Write("rec.csv", "t,a,b\r\n0,0.1,-0.3\r\n1,0.2,0.7\r\n2,0.3,1e-3\r\n3,0.4,0\r\n");
  const TPointFloatList l = LoadAndFilterData(path);
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0].x, 0.1);  // not rounded to a float
  EXPECT_EQ(l[0].y, -0.3);
  EXPECT_EQ(l[1].x, 0.2);
  EXPECT_EQ(l[1].y, 0.7);
}

TEST(LoadAndFilterData, FailsOnFieldsThatAreNotNumbers) {
  struct Case {
    const char* name;
    std::string text;
    std::string error;
  };
  // Every case must fail with EConvertError. A blank line, a header-only file and an empty file
  // all fail on an empty field; none of them yields an empty list.
  const Case cases[] = {
      {"a fourth field inside the sweep", "t,a,b\r\n0,0,0\r\n0.5,1,2,3\r\n1,2,0\r\n2,3,0\r\n3,4,0\r\n",
       "'2,3' is not a valid floating point value"},
      // The second pass reads from the top, so rows before the sweep are converted whole.
      {"bad CH2 before the sweep", "t,a,b\r\n0,5,x\r\n1,0,0\r\n2,1,0\r\n3,9,0\r\n",
       "'x' is not a valid floating point value"},
      // The first pass converts the time and CH1 of every row.
      {"bad CH1 after the sweep", Csv({0, 1, 2, 3}) + "4,?,0\r\n", "'?' is not a valid floating point value"},
      {"an empty line among the rows", "t,a,b\r\n0,0,0\r\n\r\n1,1,0\r\n",
       "'' is not a valid floating point value"},
      {"a blank line at the end", Csv({0, 1, 2, 3}) + "\r\n", "'' is not a valid floating point value"},
      {"header only", "Time,CH1,CH2\r\n", "'' is not a valid floating point value"},
      {"empty file", "", "'' is not a valid floating point value"},
  };
  TempDir dir;
  for (const auto& c : cases) {
    const std::string path = dir.Write("rec.csv", c.text);
    EXPECT_EQ(ErrorText([&] { LoadAndFilterData(path); }), c.error) << c.name;
    // The exception type is checked as well as the text, since callers may catch by type.
    EXPECT_THROW(LoadAndFilterData(path), EConvertError) << c.name;
  }
}

// Csv always writes points, so the same file parses under the default separator and is refused
// once the separator is switched to a comma. The first row's "0" reads either way, so the error
// names '0.5'.
TEST(LoadAndFilterData, UsesTheProcessSeparator) {
  TempDir dir;
  const std::string path = dir.Write("point.csv", Csv({0, 0.5, 1, 1.5, 2}));
  EXPECT_EQ(Xs(LoadAndFilterData(path)), (std::vector<double>{0, 0.5, 1}));
  // Under a comma separator, numbers written with a point are not numbers.
  DecimalSeparatorScope sep(',');
  EXPECT_EQ(ErrorText([&] { LoadAndFilterData(path); }), "'0.5' is not a valid floating point value");
}

TEST(LoadAndFilterData, AMissingFileIsNotFound) {
  TempDir dir;
  EXPECT_EQ(ErrorText([&] { LoadAndFilterData(dir.File("none.csv")); }), "File not found");
  // A folder is reported the same way as a missing file.
  EXPECT_EQ(ErrorText([&] { LoadAndFilterData(dir.Path()); }), "File not found");  // a folder
  EXPECT_THROW(LoadAndFilterData(dir.File("none.csv")), EInOutError);
  // A FIFO is not waited on: neither reader opens it.
  ASSERT_EQ(::mkfifo(dir.File("pipe.csv").c_str(), 0644), 0);
  ::alarm(60);  // a reader that waits ends the test binary instead of hanging
  // Both readers are tried on the FIFO, and each must refuse it as not found rather than block.
  EXPECT_EQ(ErrorText([&] { LoadAndFilterData(dir.File("pipe.csv")); }), "File not found");
  EXPECT_EQ(ErrorText([&] { LoadAndFilterDatFileData(dir.File("pipe.csv"), '.'); }), "File not found");
  ::alarm(0);
}

// ---- DAT recordings -----------------------------------------------------------------------

std::string Dat(const std::vector<double>& ch1) {
  // A DAT recording has no header: each line is CH1, a tab, then -CH1, ending in CRLF.
  std::string s;
  for (double v : ch1) s += FormatGeneral(v, 15, 0, '.') + "\t" + FormatGeneral(-v, 15, 0, '.') + "\r\n";
  return s;
}

TEST(LoadAndFilterDatFileData, KeepsTheRisingSweepButNeverTheFirstLine) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<double> xs;
  };
  // The same window rule as for CSV applies, but the first line can never start the sweep. For
  // {0,1,2,3,4,5}, the start moves to index 1 and the rows up to index 3 are kept, giving {1,2,3}.
  // A single line, or a file whose first line is the largest, gives an empty list.
  const Case cases[] = {
      {"sweep in the middle", Dat({3, 2, 0, 1, 2, 3, 4, 5}), {0, 1, 2, 3}},
      {"first line smallest: starts at the second", Dat({0, 1, 2, 3, 4, 5}), {1, 2, 3}},
      {"first line largest", Dat({9, 0, 1, 2}), {}},
      {"maximum before minimum", Dat({1, 5, 4, 3, 2, 0}), {}},
      {"equal minima: the earlier starts", Dat({5, 1, 2, 1, 4, 9}), {1, 2, 1}},
      {"one line", Dat({1}), {}},
      {"LF line ends, no end after the last", "3\t0\n0\t0\n1\t0\n2\t0\n5\t0", {0, 1}},
  };
  TempDir dir;
  for (const auto& c : cases) {
    const std::string path = dir.Write("rec.dat", c.text);
    EXPECT_EQ(Xs(LoadAndFilterDatFileData(path, '.')), c.xs) << c.name;
  }
}

// CH1 runs 5, 0.1, 1.5, 2, 9, so 0.1 and 1.5 are kept. DAT values pass through float, so 0.1 and
// -0.3 are compared as widened floats. 1.5 is exact in float and is compared plainly.
TEST(LoadAndFilterDatFileData, ReadsTheLocaleSeparatorIntoFloats) {
  TempDir dir;
  const std::string path = dir.Write("rec.dat", "5\t0\r\n0,1\t-0,3\r\n1,5\t2\r\n2\t3\r\n9\t4\r\n");
  const TPointFloatList l = LoadAndFilterDatFileData(path, ',');
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0].x, static_cast<double>(0.1f));
  EXPECT_EQ(l[0].y, static_cast<double>(-0.3f));
  EXPECT_EQ(l[1].x, 1.5);
  // The same file under a point separator fails, because "0,1" is then not a number.
  EXPECT_THROW(LoadAndFilterDatFileData(path, '.'), EConvertError);
}

// Runs only under a point locale. The process separator is set to a comma, yet the DAT reader and
// ParseTabPair's default still read "0.5".
TEST(LoadAndFilterDatFileData, FollowsTheLocaleNotTheProcessSeparator) {
  if (LocaleDecimalSeparator() != '.') GTEST_SKIP() << "the tests run under a locale with a point";
  TempDir dir;
  const std::string path = dir.Write("rec.dat", "5\t0\r\n0.5\t1\r\n1\t0\r\n2\t0\r\n9\t0\r\n");
  DecimalSeparatorScope sep(',');
  EXPECT_EQ(ParseTabPair("0.5\t1").x, 0.5f);
  EXPECT_EQ(Xs(LoadAndFilterDatFileData(path)), (std::vector<double>{0.5, 1}));
}

// Each malformed case must raise EConvertError, including the empty file; a missing file still
// reports not found.
TEST(LoadAndFilterDatFileData, FailsOnLinesThatAreNotPairs) {
  TempDir dir;
  const std::pair<const char*, const char*> cases[] = {
      {"no tab", "1\t0\r\n2 0\r\n3\t0\r\n"},
      {"empty line", "1\t0\r\n\r\n3\t0\r\n"},
      {"blank line at the end", "1\t0\r\n2\t0\r\n\r\n"},
      {"empty file", ""},
  };
  for (const auto& [name, text] : cases) {
    const std::string path = dir.Write("rec.dat", text);
    EXPECT_THROW(LoadAndFilterDatFileData(path, '.'), EConvertError) << name;
  }
  EXPECT_EQ(ErrorText([&] { LoadAndFilterDatFileData(dir.File("none.dat"), '.'); }), "File not found");
}

// ---- the filtered file --------------------------------------------------------------------

TEST(SavePointClassList, WritesTheHeaderAndTwentyThreeCharacterNumbers) {
  // The filtered file is written in full and must equal the expected file byte for byte.
  TempDir dir;
  const std::string path = dir.File("run7 - filtered.csv");
  SavePointClassList({{1.5, -0.0025}, {0, 0}, {-312.5, 1e-10}}, path);
  EXPECT_EQ(TempDir::Read(path), Golden("iv_points_filtered.csv"));

  // An empty list still writes the header, and it replaces the earlier contents.
  SavePointClassList({}, path);  // replaces the file
  EXPECT_EQ(TempDir::Read(path), "CH1,CH2\r\n");
}

// A NaN raises EMathError, and the file that existed before the call must still read the same
// afterwards.
TEST(SavePointClassList, ANonFiniteValueLeavesTheOldFileWhole) {
  TempDir dir;
  const std::string path = dir.Write("f.csv", "CH1,CH2\r\n");
  EXPECT_THROW(SavePointClassList({{1, 2}, {std::numeric_limits<double>::quiet_NaN(), 0}}, path), EMathError);
  EXPECT_EQ(TempDir::Read(path), "CH1,CH2\r\n");
}

TEST(SavePointClassList, ALinkUnderTheFilteredNameIsReplacedAndItsTargetLeftAlone) {
  TempDir dir;
  const std::string victim = dir.Write("victim.txt", "precious");
  const std::string path = dir.File("run7 - filtered.csv");
  // The output name is made a symbolic link to another file before saving.
  std::filesystem::create_symlink(victim, path);
  SavePointClassList({{1.5, -0.0025}}, path);
  EXPECT_EQ(TempDir::Read(victim), "precious");
  EXPECT_FALSE(std::filesystem::is_symlink(path));
  // Each number takes 23 characters: a sign column (a space when positive), 15 significant digits,
  // then "E", the exponent's sign and four exponent digits.
  EXPECT_EQ(TempDir::Read(path), "CH1,CH2\r\n 1.50000000000000E+0000,-2.50000000000000E-0003\r\n");
}

TEST(SavePointClassList, DatValuesCarryTheirFloatRounding) {
  // 0.1 read from a DAT recording is the float nearest to 0.1; from a CSV it stays 0.1.
  TempDir dir;
  // In both recordings CH1 runs 5, 0.1, 1, 2, 9, so the rows 0.1 and 1 are kept. Only the path
  // through the DAT reader shows float rounding in the saved digits.
  const std::string dat = dir.Write("r.dat", "5\t0\r\n0.1\t0.1\r\n1\t0\r\n2\t0\r\n9\t0\r\n");
  const std::string csv = dir.Write("r.csv", "t,a,b\r\n0,5,0\r\n1,0.1,0.1\r\n2,1,0\r\n3,2,0\r\n4,9,0\r\n");
  SavePointClassList(LoadAndFilterDatFileData(dat, '.'), dir.File("dat.csv"));
  SavePointClassList(LoadAndFilterData(csv), dir.File("csv.csv"));
  EXPECT_EQ(TempDir::Read(dir.File("dat.csv")),
            "CH1,CH2\r\n"
            " 1.00000001490116E-0001, 1.00000001490116E-0001\r\n"
            " 1.00000000000000E+0000, 0.00000000000000E+0000\r\n");
  EXPECT_EQ(TempDir::Read(dir.File("csv.csv")),
            "CH1,CH2\r\n"
            " 1.00000000000000E-0001, 1.00000000000000E-0001\r\n"
            " 1.00000000000000E+0000, 0.00000000000000E+0000\r\n");
}

// Exercises the whole path: load a recording, filter it, name the output beside it, and save.
TEST(SavePointClassList, ARecordingBecomesItsFilteredFile) {
  TempDir dir;
  const std::string raw = dir.Write("sweep.csv", Golden("iv_recording.csv"));
  const std::string out = FilteredFileName(raw, IvRecordingKind::Csv);
  SavePointClassList(LoadAndFilterData(raw), out);
  EXPECT_EQ(out, dir.File("sweep - filtered.csv"));
  EXPECT_EQ(TempDir::Read(out), Golden("iv_recording_filtered.csv"));
}

// The extension is cut only when it is ".csv" or ".CSV" for CSV, and likewise for DAT. It is
// matched anywhere in the file name, never in the folder, and then the last four characters are
// dropped. For "a.csv.bak", nine characters less four leaves "a.csv".
TEST(FilteredFileName, FollowsTheRecordingsNameAndFolder) {
  struct Case {
    const char* path;
    IvRecordingKind kind;
    const char *title, *filtered;
  };
  const auto csv = IvRecordingKind::Csv;
  const auto dat = IvRecordingKind::Dat;
  const Case cases[] = {
      {"/d/run7.csv", csv, "run7", "/d/run7 - filtered.csv"},
      {"/d/RUN7.CSV", csv, "RUN7", "/d/RUN7 - filtered.csv"},
      {"/d/run7.Csv", csv, "run7.Csv", "/d/run7.Csv - filtered.csv"},  // neither spelling
      {"/d/a.csv.bak", csv, "a.csv", "/d/a.csv - filtered.csv"},       // ".csv" anywhere: last four go
      {"/d.csv/run", csv, "run", "/d.csv/run - filtered.csv"},         // the folder does not count
      {"run7.csv", csv, "run7", "run7 - filtered.csv"},
      {"/d/x.dat", dat, "x", "/d/x - filtered.csv"},
      {"/d/x.DAT", dat, "x", "/d/x - filtered.csv"},
      {"/d/x.dat", csv, "x.dat", "/d/x.dat - filtered.csv"},
      {"/d/x.csv", dat, "x.csv", "/d/x.csv - filtered.csv"},
      // Characters are cut, not bytes: a Cyrillic letter goes whole.
      {"/d/x.csvя", csv, "x.", "/d/x. - filtered.csv"},
      {"/d/замер.csv", csv, "замер", "/d/замер - filtered.csv"},
      {"/d/ж.csv.ёж", csv, "ж.cs", "/d/ж.cs - filtered.csv"},
      {"/d/.csv", csv, "", "/d/ - filtered.csv"},
  };
  // The title and the full output path are checked for every case.
  for (const auto& c : cases) {
    EXPECT_EQ(RecordingTitle(c.path, c.kind), c.title) << c.path;
    EXPECT_EQ(FilteredFileName(c.path, c.kind), c.filtered) << c.path;
  }
}

}  // namespace
}  // namespace varnel
