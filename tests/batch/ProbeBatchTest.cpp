// varnel-batch probe: the files it writes, its exit statuses and its messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "batch/BatchCommand.h"
#include "iv/ProbeSynth.h"
#include "RunBatch.h"
#include "support/TempDir.h"
#include "text/TextFile.h"

namespace varnel {
namespace {

namespace fs = std::filesystem;

using test::Batch;
using test::Ran;

// Splits only on '\n', so lines of a CRLF file keep their trailing '\r' (the EEDF header check
// relies on this). Empty lines and lines starting with '#', the provenance, are dropped, leaving
// the header and the data rows.
std::vector<std::string> DataLines(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream ss(text);
  for (std::string l; std::getline(ss, l);)
    if (!l.empty() && l[0] != '#') out.push_back(l);
  return out;
}

// Each test gets a fresh temporary folder and runs with it as the current directory, so relative
// names passed to Batch and the files the command writes land inside it. cwd is built from dir's
// path, so dir must be declared first, as it is.
class ProbeBatch : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two recordings, te2.csv and te6.csv, with Te of 2 and 6. The seed is the Te itself, so the
    // two recordings get different noise and every run sees the same data.
    for (double te : {2.0, 6.0}) {
      test::SynthProbe p;
      p.Te = te;
      p.NoiseOfIes = 0.001;
      p.SamplesPerSweep = 4000;
      p.Sweeps = 2;
      p.Seed = static_cast<std::uint64_t>(te);
      dir.Write("te" + std::to_string(static_cast<int>(te)) + ".csv", test::SynthRecordingCsv(test::MakeProbeSweep(p)));
    }
    dir.Write("flat.csv", "t,v,i\r\n0,0,1\r\n1,1,1\r\n2,2,1\r\n");  // the filter keeps one row
  }
  // Both helpers resolve a name relative to the temporary folder, so "out/Probe.csv" means the
  // file under the -o folder.
  std::string Read(const std::string& name) const { return test::TempDir::Read(dir.File(name)); }
  bool Written(const std::string& name) const { return fs::exists(dir.File(name)); }

  test::TempDir dir;
  test::CurrentDirScope cwd{dir.Path()};
};

TEST_F(ProbeBatch, WritesARowPerRecordingWithItsProvenance) {
  // The area is given, so the provenance names it and n_e can be computed. "-o out" sends
  // Probe.csv into the folder out.
  const Ran r = Batch({"probe", "--area", "2e-6", "-o", "out", "te2.csv", "te6.csv"});
  EXPECT_EQ(r.code, kBatchOk) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string csv = Read("out/Probe.csv");
  EXPECT_EQ(csv.rfind("# Varnel Utility ", 0), 0u);
  // 2e-6 is echoed as 2e-06, on a line of its own between CRLFs.
  EXPECT_NE(csv.find("\r\n# Площадь зонда: 2e-06 м²\r\n"), std::string::npos);
  const std::vector<std::string> lines = DataLines(csv);
  // One header and one row per recording, in the order the recordings were named on the command
  // line.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].rfind("Файл,Vf (В),", 0), 0u);
  EXPECT_EQ(lines[1].rfind("te2.csv,", 0), 0u);
  EXPECT_EQ(lines[2].rfind("te6.csv,", 0), 0u);
  // Te is the sixth field; the recordings' first rises give it to 2%.
  auto field = [](const std::string& line, int k) {
    std::stringstream ss(line);
    std::string f;
    // Reads k+1 comma-separated fields and keeps the last. For k = 5 it reads six, leaving Te.
    // stod throws on a field that is not a number, and that fails the test.
    for (int i = 0; i <= k; ++i) std::getline(ss, f, ',');
    return std::stod(f);
  };
  // The tolerances 0.04 and 0.12 are 2% of 2 and of 6.
  EXPECT_NEAR(field(lines[1], 5), 2.0, 0.04);
  EXPECT_NEAR(field(lines[2], 5), 6.0, 0.12);
  EXPECT_GT(field(lines[1], 12), 0);  // n_e with the area
  // Without --eedf no EEDF file is written.
  EXPECT_FALSE(Written("out/te2 - EEDF.csv"));
}

TEST_F(ProbeBatch, JsonEedfFilesWindowAndAllSweeps) {
  const Ran r = Batch({"probe", "--json", "--eedf", "--all-sweeps", "--window", "0.5V", "--ion-mass", "4.0026",
                       "te2.csv", "te6.csv"});
  // No -o here, so the JSON and EEDF files go to the current directory. --json writes Probe.json
  // instead of Probe.csv, not beside it.
  EXPECT_EQ(r.code, kBatchOk) << r.err;
  EXPECT_FALSE(Written("Probe.csv"));
  const nlohmann::json doc = nlohmann::json::parse(Read("Probe.json"));
  EXPECT_EQ(doc["provenance"]["ion_mass_u"], 4.0026);
  EXPECT_EQ(doc["provenance"]["derivative_window"]["volts"], 0.5);
  // Without --area both the provenance's area and each probe's n_e are JSON null rather than
  // absent or zero.
  EXPECT_TRUE(doc["provenance"]["probe_area_m2"].is_null());
  ASSERT_EQ(doc["probes"].size(), 2u);
  EXPECT_EQ(doc["probes"][0]["file"], "te2.csv");
  // --all-sweeps uses both sweeps of each recording, matching the two generated in SetUp.
  EXPECT_EQ(doc["probes"][0]["sweeps"], 2);
  EXPECT_TRUE(doc["probes"][0]["n_e"].is_null());
  EXPECT_NEAR(doc["probes"][0]["window_dIdV_V"].get<double>(), 0.5, 0.02);
  // Each recording gets "<name> - EEDF.csv", its name without ".csv".
  for (const char* f : {"te2 - EEDF.csv", "te6 - EEDF.csv"}) {
    ASSERT_TRUE(Written(f)) << f;
    const std::vector<std::string> lines = DataLines(Read(f));
    EXPECT_EQ(lines[0], "ε (эВ),f(ε)/n (1/эВ)\r");  // per unit density without the area
    EXPECT_GT(lines.size(), 100u);
  }
}

TEST_F(ProbeBatch, RecordingsOfOneNameGetAnEedfFileEach) {
  // Two recordings named te2 in different folders, and one whose own name is what the second
  // would be numbered: three files, none written over.
  fs::create_directory(dir.File("a"));
  fs::create_directory(dir.File("b"));
  fs::copy_file(dir.File("te2.csv"), dir.File("a/te2.csv"));
  fs::copy_file(dir.File("te6.csv"), dir.File("b/te2.csv"));
  fs::copy_file(dir.File("te2.csv"), dir.File("te2 (2).csv"));
  const Ran r = Batch({"probe", "--eedf", "-o", "out", "a/te2.csv", "b/te2.csv", "te2 (2).csv"});
  EXPECT_EQ(r.code, kBatchOk) << r.err;
  // Each expected file is paired with the recording whose path its "# Кривая:" line must show, so
  // two files with swapped contents also fail.
  const std::pair<const char*, const char*> eedf[] = {{"out/te2 - EEDF.csv", "a/te2.csv"},
                                                      {"out/te2 (3) - EEDF.csv", "b/te2.csv"},
                                                      {"out/te2 (2) - EEDF.csv", "te2 (2).csv"}};
  for (const auto& [name, source] : eedf) {
    ASSERT_TRUE(Written(name)) << name;
    EXPECT_NE(Read(name).find(std::string("\r\n# Кривая: ") + source + "\r\n"), std::string::npos) << name;
  }
}

TEST_F(ProbeBatch, ABadRecordingStopsTheRunUnlessKeepGoingSkipsIt) {
  // Without -k, one bad recording fails the whole run, and the good te2.csv gets no Probe.csv
  // either.
  Ran r = Batch({"probe", "te2.csv", "flat.csv"});
  EXPECT_EQ(r.code, kBatchFailed);
  EXPECT_EQ(r.err, "varnel-batch probe: flat.csv: Слишком мало точек для анализа зонда: 1 (нужно не меньше 20)\n");
  EXPECT_FALSE(Written("Probe.csv"));
  r = Batch({"probe", "te2.csv", "missing.csv"});
  EXPECT_EQ(r.code, kBatchFailed);
  EXPECT_EQ(r.err, "varnel-batch probe: missing.csv: файл не найден\n");
  EXPECT_FALSE(Written("Probe.csv"));

  // With -k the bad recording is reported with "(пропущена)" and the exit status is kBatchSkipped,
  // not kBatchOk. The good recordings still get their rows and EEDF files.
  r = Batch({"probe", "-k", "--eedf", "te2.csv", "flat.csv", "te6.csv"});
  EXPECT_EQ(r.code, kBatchSkipped);
  EXPECT_EQ(r.err,
            "varnel-batch probe: flat.csv: Слишком мало точек для анализа зонда: 1 (нужно не меньше 20) (пропущена)\n");
  const std::vector<std::string> lines = DataLines(Read("Probe.csv"));
  ASSERT_EQ(lines.size(), 3u);  // no row for the bad recording
  EXPECT_EQ(lines[2].rfind("te6.csv,", 0), 0u);
  EXPECT_FALSE(Written("flat - EEDF.csv"));

  // Removed so the next check shows whether that run writes anything at all.
  fs::remove(dir.File("Probe.csv"));
  // With -k but no recording usable, the run still fails and writes nothing.
  r = Batch({"probe", "-k", "flat.csv", "missing.csv"});
  EXPECT_EQ(r.code, kBatchFailed);
  EXPECT_NE(r.err.find("ни одна запись не обработана, ничего не записано"), std::string::npos);
  EXPECT_FALSE(Written("Probe.csv"));
}

TEST_F(ProbeBatch, CommandLineMistakesAreUsageErrors) {
  struct Case {
    std::initializer_list<std::string> args;
    const char* said;
  };
  // Each case pairs arguments with a fragment the usage message must contain. A bare "probe" must
  // name the missing argument ЗАПИСЬ. A window of "3" is refused where "0.5V" was accepted above.
  for (const Case& c : {Case{{"probe"}, "ЗАПИСЬ"}, Case{{"probe", "--window", "3", "te2.csv"}, "--window"},
                        Case{{"probe", "--window", "wide", "te2.csv"}, "--window"},
                        Case{{"probe", "--area", "-1", "te2.csv"}, "area"},
                        Case{{"probe", "--ion-mass", "0", "te2.csv"}, "ion-mass"},
                        Case{{"probe", "--tolerance", "1", "te2.csv"}, "tolerance"}}) {
    const Ran r = Batch(c.args);
    EXPECT_EQ(r.code, kBatchUsage) << c.said;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
  }
  // --help prints to the output stream, not the error stream, and exits with kBatchOk.
  const Ran help = Batch({"probe", "--help"});
  EXPECT_EQ(help.code, kBatchOk);
  for (const char* option : {"--area", "--ion-mass", "--window", "--json", "--eedf", "--all-sweeps", "-o"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  // None of the usage errors or the help wrote the result file.
  EXPECT_FALSE(Written("Probe.csv"));
}

TEST_F(ProbeBatch, WritesItsFilesAllOrNoneAndPrintsNoControlCharacter) {
  ASSERT_EQ(Batch({"probe", "--eedf", "-o", "out", "te2.csv", "te6.csv"}).code, kBatchOk);
  // Every entry of the folder with its content, hidden ones included.
  auto entries = [&] {
    // Maps each entry name to its bytes, or to "<folder>" for a folder. Comparing two such maps
    // catches any file created, removed or given other bytes.
    std::map<std::string, std::string> m;
    for (const auto& e : fs::directory_iterator(dir.File("out")))
      m[e.path().filename().string()] = e.is_directory() ? "<folder>" : Read("out/" + e.path().filename().string());
    return m;
  };
  // The second EEDF file's name is taken by a folder: nothing of the new run is written.
  fs::remove(dir.File("out/te6 - EEDF.csv"));
  fs::create_directory(dir.File("out/te6 - EEDF.csv"));
  const auto before = entries();
  Ran r = Batch({"probe", "--eedf", "--all-sweeps", "-o", "out", "te2.csv", "te6.csv"});
  EXPECT_EQ(r.code, kBatchFailed);
  EXPECT_EQ(r.err, "varnel-batch probe: Cannot create out/te6 - EEDF.csv: Is a directory\n");
  EXPECT_EQ(entries(), before);

  // The second name holds ESC and BEL. With -k it is skipped as missing while te2.csv still goes
  // to esc. Each control character is printed as '?'.
  r = Batch({"probe", "-k", "-o", "esc", "te2.csv", "gone\x1b]0;x\x07.csv"});
  EXPECT_EQ(r.code, kBatchSkipped);
  EXPECT_EQ(r.err.find_first_of("\x1b\x07"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("gone?]0;x?.csv: "), std::string::npos) << r.err;
  // An unknown option with ESC in it is a usage error, and its echo has no ESC either.
  r = Batch({"probe", "--\x1b[2J", "te2.csv"});
  EXPECT_EQ(r.code, kBatchUsage);
  EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
}

}  // namespace
}  // namespace varnel
