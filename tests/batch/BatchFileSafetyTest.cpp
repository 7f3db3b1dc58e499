// varnel-batch never leaves half a result: the four files are written all or none whatever
// fails (a full disk, a file-size limit, a file that cannot be replaced, a folder that takes
// no new file, a signal), a killed run's temporary files go with the next run, a damaged
// container's samples that are not numbers never reach a peak, and everything printed to the
// terminal is free of control characters and says which file, line or coefficient it is about.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/PeakSearch.h"
#include "batch/BatchCommand.h"
#include "RunBatch.h"
#include "support/ChildProcess.h"
#include "support/FileChecks.h"
#include "support/SpectrsWriter.h"
#include "support/TempDir.h"
#include "text/AtomicWrite.h"
#include "text/TextFile.h"

namespace varnel {
namespace {

namespace fs = std::filesystem;
using test::CurrentDirScope;
using test::Entries;
using test::SpectrsCurve;
using test::SpectrsFile;
using test::SpectrsRecord;
using test::TempDir;
using test::TitledCurve;

const std::string kExamples = VARNEL_EXAMPLES;
constexpr double kLine11 = 309.60;  // the wavelength of line 11 of the example line table
const char* const kUnchanged = "; ничего не записано: файлы результатов в «out» остались прежними\n";

using test::Batch;
using test::Ran;

// Runs the batch in a child process set up as the program is (its signal handlers), after
// `prepare`; the child's error stream and exit status come back, or the signal that ended it.
Ran BatchInChild(std::initializer_list<std::string> args, const std::function<void()>& prepare) {
  const test::ChildEnd end = test::InChild([&](int& code) {
    InstallWriteSignalHandlers();
    prepare();
    const Ran r = Batch(args);
    code = r.code;
    return r.err;
  });
  Ran r;
  r.err = end.said;
  r.code = end.signal ? -end.signal : end.code;
  return r;
}

class BatchFileSafety : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* f : {"TableValues.txt", "Coeffs.txt", "shot_01.txt", "shot_02.txt", "shot_03.txt"})
      fs::copy_file(kExamples + "/" + f, dir.File(f));
    std::vector<double> xd, yd;
    TextFileReader(dir.File("shot_01.txt")).ReadPairs(xd, yd);
    x.assign(xd.begin(), xd.end());
    y.assign(yd.begin(), yd.end());
    const std::vector<double> xw(x.begin(), x.end()), yw(y.begin(), y.end());
    peak11 = FindLinePeak(xw, yw, kLine11, 0.075);
    ASSERT_GT(peak11, 0);
  }
  void TearDown() override { SetWriteFaultHook({}); }

  // The results of an earlier run in "out", as they are now.
  std::map<std::string, std::string> EarlierResults() {
    EXPECT_EQ(Batch({"-o", "out", "shot_01.txt"}).code, kBatchOk);
    return Entries(dir.File("out"));
  }

  TempDir dir;
  CurrentDirScope cwd{dir.Path()};
  std::vector<float> x, y;  // shot_01 as a container holds it
  int peak11 = -1;          // its peak of line 11
};

TEST_F(BatchFileSafety, AFailedWriteLeavesTheEarlierResultsWholeAndSaysSo) {
  struct Case {
    const char* what;
    std::function<void()> fault;
    const char* error;
  };
  const Case cases[] = {
      {"the disk fills while Curves.txt is written",
       [] {
         SetWriteFaultHook([](WriteStep s, const std::string& p) {
           return s == WriteStep::WriteTemporary && p.ends_with("Curves.txt") ? ENOSPC : 0;
         });
       },
       "Cannot write out/Curves.txt: No space left on device"},
      {"Fits.csv cannot be replaced (a folder took its name)",
       [this] {
         fs::remove(dir.File("out/Fits.csv"));
         fs::create_directory(dir.File("out/Fits.csv"));
       },
       "Cannot create out/Fits.csv: Is a directory"},
      {"the last rename fails",
       [] {
         SetWriteFaultHook([](WriteStep s, const std::string& p) {
           return s == WriteStep::Rename && p.ends_with("Fits.csv") ? EIO : 0;
         });
       },
       "Cannot write out/Fits.csv: Input/output error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir.File("out"));
    EarlierResults();
    c.fault();
    const auto before = Entries(dir.File("out"));
    const Ran r = Batch({"-o", "out", "shot_01.txt", "shot_02.txt"});
    SetWriteFaultHook({});
    EXPECT_EQ(r.code, kBatchFailed);
    EXPECT_EQ(r.err, "varnel-batch: " + std::string(c.error) + kUnchanged);
    EXPECT_EQ(Entries(dir.File("out")), before);
  }
}

TEST_F(BatchFileSafety, AFolderThatTakesNoNewFileIsRefusedBeforeTheRun) {
  const auto before = EarlierResults();
  SetWriteFaultHook([](WriteStep s, const std::string&) { return s == WriteStep::CreateTemporary ? EACCES : 0; });
  const Ran r = Batch({"-o", "out", "shot_01.txt", "shot_02.txt"});
  EXPECT_EQ(r.code, kBatchFailed);
  EXPECT_EQ(r.err,
            "varnel-batch: папка результатов «out» не принимает новых файлов (Cannot create a file in out: "
            "Permission denied); ничего не записано\n");
  EXPECT_EQ(Entries(dir.File("out")), before) << "nothing is rewritten in place";
}

TEST_F(BatchFileSafety, AFileSizeLimitIsReportedLikeAFullDiskAndAnInterruptionLeavesNoTrace) {
  const auto before = EarlierResults();
  Ran r = BatchInChild({"-o", "out", "shot_01.txt", "shot_02.txt"}, [] {
    const struct rlimit limit = {1024, RLIM_INFINITY};  // the peaks of two spectra need more
    ::setrlimit(RLIMIT_FSIZE, &limit);
  });
  EXPECT_EQ(r.code, kBatchFailed);
  EXPECT_EQ(r.err, "varnel-batch: Cannot write out/Peaks.txt: File too large" + std::string(kUnchanged));
  EXPECT_EQ(Entries(dir.File("out")), before);

  for (const int sig : {SIGINT, SIGTERM}) {
    r = BatchInChild({"-o", "out", "shot_01.txt", "shot_02.txt"}, [sig] {
      SetWriteFaultHook([sig](WriteStep s, const std::string& p) {
        if (s == WriteStep::WriteTemporary && p.ends_with("Curves.txt")) ::raise(sig);
        return 0;
      });
    });
    EXPECT_EQ(r.code, -sig);
    EXPECT_EQ(Entries(dir.File("out")), before) << "signal " << sig;
  }
}

TEST_F(BatchFileSafety, TheNextRunRemovesWhatAKilledRunLeftBehind) {
  EarlierResults();
  const std::string stale = dir.Write("out/.Curves.txt.k1LLed", "half a file");
  const std::string staleLines = dir.Write("out/.Lines.csv.k1LLed", "half a file");
  ASSERT_EQ(Batch({"-o", "out", "shot_02.txt"}).code, kBatchOk);
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_FALSE(fs::exists(staleLines));
  std::vector<std::string> names;
  for (const auto& [name, content] : Entries(dir.File("out"))) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"Curves.txt", "Fits.csv", "Lines.csv", "Peaks.txt", "PeaksForOrigin.txt"}));
}

TEST_F(BatchFileSafety, SamplesThatAreNotNumbersLeaveOutOnlyTheirSpectrum) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  std::vector<float> nanX = x, nanY = y, infFar = y;
  nanX[static_cast<size_t>(peak11)] = kNaN;
  nanY[static_cast<size_t>(peak11)] = kNaN;
  infFar[0] = kInf;  // 305.5 nm: in no line's window
  SpectrsFile f;
  f.Curves.push_back(TitledCurve("clean", x, {y}));
  f.Curves.push_back(TitledCurve("nan x", nanX, {y}));
  f.Curves.push_back(TitledCurve("two layers", x, {y, nanY}));
  f.Curves.push_back(TitledCurve("inf far", x, {infFar}));
  test::WriteSpectrs(dir, "camp.spectrs", f);

  Ran r = Batch({"-k", "-o", "k", "camp.spectrs"});
  EXPECT_EQ(r.code, kBatchSkipped);
  const std::string said = " есть отсчёты, не являющиеся числами (NaN или бесконечность) (пропущен)\n";
  EXPECT_EQ(r.err, "varnel-batch: camp.spectrs [nan x  Дата:]: в окне пика (линия 11)" + said +
                       "varnel-batch: camp.spectrs [two layers  Дата:, слой 2]: в окне пика (линия 11)" + said);
  const std::string origin = TempDir::Read(dir.File("k/PeaksForOrigin.txt"));
  EXPECT_EQ(origin.substr(0, origin.find("\r\n")), "lambda\tI1\tI2\tI3") << "the clean spectra and layers";
  // A sample that is not a number far from every line changes nothing. (The file is in
  // Windows-1251: "\xc4\xe0\xf2\xe0" is "Дата".)
  const std::string peaks = TempDir::Read(dir.File("k/Peaks.txt"));
  auto block = [&](const std::string& title) {
    const size_t from = peaks.find(title + "--------------------\\\\\r\n");
    if (from == std::string::npos) return std::string("(none)");
    const size_t start = peaks.find('\n', from) + 1;
    return peaks.substr(start, peaks.find("//", start) - start);
  };
  EXPECT_NE(block("clean  \xc4\xe0\xf2\xe0:"), "(none)");
  EXPECT_EQ(block("inf far  \xc4\xe0\xf2\xe0:"), block("clean  \xc4\xe0\xf2\xe0:"));
  EXPECT_EQ(block("nan x  \xc4\xe0\xf2\xe0:"), "(none)");

  // Without --keep-going the first such spectrum stops the run, named with its line.
  r = Batch({"-o", "stop", "camp.spectrs"});
  EXPECT_EQ(r.code, kBatchFailed);
  EXPECT_EQ(r.err, "varnel-batch: camp.spectrs [nan x  Дата:]: в окне пика (линия 11) есть отсчёты, не являющиеся "
                   "числами (NaN или бесконечность)\n");
  EXPECT_FALSE(fs::exists(dir.File("stop")));
}

TEST_F(BatchFileSafety, ACoefficientFaultNamesTheCoefficientRowAndStopsEvenWithKeepGoing) {
  std::string coeffs = TempDir::Read(dir.File("Coeffs.txt"));
  // Line 11 is the 12th line of the file: its S becomes 0.
  const std::string row11 = "      1.10\t     1.365\t       414\r\n";
  ASSERT_NE(coeffs.find(row11), std::string::npos);
  coeffs.replace(coeffs.find(row11), row11.size(), "      1.10\t     0.000\t       414\r\n");
  dir.Write("Coeffs.txt", coeffs);
  const Ran r = Batch({"-k", "shot_01.txt", "shot_02.txt"});
  EXPECT_EQ(r.code, kBatchFailed);
  EXPECT_EQ(r.err, "varnel-batch: Floating point division by zero (коэффициенты линии 11 в Coeffs.txt: k = 1.1, S = 0)\n");
  EXPECT_FALSE(fs::exists(dir.File("Fits.csv")));
}

TEST_F(BatchFileSafety, NothingPrintedCanControlTheTerminal) {
  SpectrsFile f;
  f.Curves.push_back(TitledCurve("\x1b]0;pwned\x07\x1b[2Jtitle", {1, 2}, {{1, 2}}));
  test::WriteSpectrs(dir, "evil.spectrs", f);
  const Ran r = Batch({"-k", "evil.spectrs", "gone\x1b[31m\x9b.txt", "shot_01.txt"});
  EXPECT_EQ(r.code, kBatchSkipped);
  EXPECT_EQ(r.err.find_first_of("\x1b\x07\x9b\r"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("evil.spectrs [?]0;pwned??[2Jtitle  Дата:]: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("gone?[31m?.txt: файл не найден (пропущен)"), std::string::npos) << r.err;

  // A command-line mistake quotes the argument, made safe too.
  const Ran bad = Batch({"--range", "\x1b[2J", "shot_01.txt"});
  EXPECT_EQ(bad.code, kBatchUsage);
  EXPECT_EQ(bad.err.find('\x1b'), std::string::npos) << bad.err;
  const Ran unknown = Batch({"--\x1b]0;x\x07", "shot_01.txt"});
  EXPECT_EQ(unknown.code, kBatchUsage);
  EXPECT_EQ(unknown.err.find_first_of("\x1b\x07"), std::string::npos) << unknown.err;
}

TEST_F(BatchFileSafety, RangeAndToleranceAreReportedAsGiven) {
  Ran r = Batch({"-r", "0-0", "shot_01.txt"});
  EXPECT_EQ(r.code, kBatchUsage);
  EXPECT_NE(r.err.find("а не \"0-0\""), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("0-24"), std::string::npos) << r.err;

  // A tolerance too small to find anything is taken and printed as typed, not as 300 digits.
  r = Batch({"-t", "1e-320", "-g", "1-1,1-1", "shot_01.txt"});
  EXPECT_FALSE(std::regex_search(r.err, std::regex("[0-9]{20}"))) << r.err;
  for (const char* bad : {"nan", "inf", "0", "1e400", "0,075", "abc"}) {
    r = Batch({"-t", bad, "shot_01.txt"});
    EXPECT_EQ(r.code, kBatchUsage) << bad;
    EXPECT_EQ(r.err, "varnel-batch: --tolerance: ожидается число больше нуля, например 0.075, а не \"" + std::string(bad) +
                         "\"\n");
  }
}

}  // namespace
}  // namespace varnel
