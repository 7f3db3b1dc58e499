// The probe results table as cells, clipboard text, CSV and JSON, and the EEDF file.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "iv/ProbeSynth.h"
#include "iv/ProbeTable.h"
#include "text/NumberText.h"

namespace varnel {
namespace {

// Splits text at each occurrence of end. Every line, the last included, must be terminated; any
// text after the final terminator fails the check and is dropped.
std::vector<std::string> Lines(const std::string& text, const std::string& end) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  for (std::size_t e; (e = text.find(end, pos)) != std::string::npos; pos = e + end.size())
    out.push_back(text.substr(pos, e - pos));
  EXPECT_EQ(pos, text.size()) << "the last line ends too";
  return out;
}

// std::getline drops the empty field after a trailing separator, so it is added back: "a,," gives
// a, empty, empty.
std::vector<std::string> Split(const std::string& line, char sep) {
  std::vector<std::string> out;
  std::stringstream ss(line);
  for (std::string f; std::getline(ss, f, sep);) out.push_back(f);
  if (!line.empty() && line.back() == sep) out.push_back("");
  return out;
}

// One row is analysed from the default synthetic sweep and has a title holding a comma. The other
// has no result, only a failure reason.
class ProbeTable : public ::testing::Test {
 protected:
  void SetUp() override {
    test::SynthProbe p;
    const test::SynthSweep s = test::MakeProbeSweep(p);
    prov.Version = "1.2.3";
    prov.Date = "2024-05-06T07:08:09Z";
    prov.Settings.AreaM2 = p.AreaM2;
    rows.push_back({"run, 7", AnalyseProbe(s.v, s.i, prov.Settings), {}, 1});
    rows.push_back({"bad", std::nullopt, "Ток зонда не переходит через ноль снизу вверх", 1});
  }
  ProbeProvenance prov;
  std::vector<ProbeTableRow> rows;
};

TEST_F(ProbeTable, TheCsvOpensWithItsProvenanceAndHasARowPerCurve) {
  const std::vector<std::string> lines = Lines(ProbeTableCsv(prov, rows, "Файл"), "\r\n");
  // Seven '#' provenance lines come first, then the column header, then one line per row.
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0], "# Varnel Utility 1.2.3");
  EXPECT_EQ(lines[1], "# Дата: 2024-05-06T07:08:09Z");
  EXPECT_EQ(lines[2], "# Площадь зонда: 2e-06 м²");
  EXPECT_EQ(lines[3], "# Масса иона: 39.948 а.е.м.");
  EXPECT_EQ(lines[4], "# Окно производной: авто (0.2 Te для dI/dV, 1 Te для ФРЭЭ)");
  EXPECT_EQ(lines[5], "# Подъёмы напряжения: один, как в отфильтрованном файле");
  EXPECT_TRUE(lines[6].starts_with("# Te по наклону ")) << lines[6];
  EXPECT_TRUE(lines[7].starts_with("Файл,Vf (В),σ(Vf) (В),Vp dI/dV (В),Vp пересеч. (В),Te (эВ),")) << lines[7];
  const ProbeResult& r = *rows[0].Result;
  // The 9 skipped characters are the two quotes, the six characters of run, 7 and the separating
  // comma. The 17 fields that remain end with the notes column.
  const std::vector<std::string> good = Split(lines[8].substr(9), ',');  // after the quoted title
  EXPECT_EQ(lines[8].substr(0, 9), "\"run, 7\",");
  ASSERT_EQ(good.size(), 17u);
  EXPECT_EQ(std::stod(good[0]), r.Vf);  // exact numbers: they read back as the same doubles
  EXPECT_EQ(std::stod(good[4]), r.Te);
  EXPECT_EQ(std::stod(good[11]), *r.Ne);
  EXPECT_EQ(good[16], "");  // no notes
  // A curve without a result has no numbers, only its reason.
  EXPECT_EQ(lines[9], "bad,,,,,,,,,,,,,,,,,Ток зонда не переходит через ноль снизу вверх");
}

TEST_F(ProbeTable, TheJsonCarriesTheProvenanceAndNullForWhatIsNotKnown) {
  // Averaged and a window in volts change what the provenance reports, and a failed row carries
  // error in place of numbers.
  prov.Averaged = true;
  prov.Settings.Window = {DeriveWindow::Kind::Volts, 0.5};
  const nlohmann::json doc = nlohmann::json::parse(ProbeTableJson(prov, rows));
  EXPECT_EQ(doc["provenance"]["version"], "1.2.3");
  EXPECT_EQ(doc["provenance"]["derivative_window"]["volts"], 0.5);
  EXPECT_EQ(doc["provenance"]["sweeps"], "all rising sweeps averaged");
  ASSERT_EQ(doc["probes"].size(), 2u);
  const nlohmann::json& good = doc["probes"][0];
  EXPECT_EQ(good["title"], "run, 7");
  EXPECT_EQ(good["Te"].get<double>(), rows[0].Result->Te);
  EXPECT_EQ(good["n_e"].get<double>(), *rows[0].Result->Ne);
  EXPECT_EQ(good["exponential_region"].size(), 2u);
  EXPECT_EQ(doc["probes"][1]["error"], "Ток зонда не переходит через ноль снизу вверх");
  EXPECT_FALSE(doc["probes"][1].contains("Te"));
  // Without the probe area the densities are null.
  rows[0].Result->Ne.reset();
  EXPECT_TRUE(nlohmann::json::parse(ProbeTableJson(prov, rows))["probes"][0]["n_e"].is_null());
}

TEST_F(ProbeTable, CellsAndClipboardTextFollowTheSeparator) {
  // Four significant digits with ',' as the decimal mark, so Vf's cell holds a comma and matches
  // FormatGeneral called with the same arguments.
  const std::vector<std::string> cells = ProbeTableCells(rows[0], 4, ',');
  ASSERT_EQ(cells.size(), ProbeTableHeader().size());
  EXPECT_EQ(cells[0], "run, 7");
  EXPECT_EQ(cells[1], FormatGeneral(rows[0].Result->Vf, 4, 0, ','));
  EXPECT_NE(cells[1].find(','), std::string::npos);
  // Clipboard text ends its lines with LF only, so the header and two rows give three lines.
  const std::vector<std::string> lines = Lines(ProbeTableTsv(rows, ','), "\n");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(Split(lines[0], '\t')[0], "Кривая");
  // The failed row still has one cell per header column.
  EXPECT_EQ(Split(lines[2], '\t').size(), ProbeTableHeader().size());
}

TEST_F(ProbeTable, TheEedfFileHasEnergyAndBothDistributions) {
  const ProbeResult& r = *rows[0].Result;
  const std::vector<std::string> lines = Lines(EedfCsv(prov, "run.csv", r), "\r\n");
  // Six lines precede the data, with the column names last among them, then one line follows per
  // EEDF energy.
  ASSERT_EQ(lines.size(), 6 + r.EedfEnergy.size());
  EXPECT_EQ(lines[2], "# Кривая: run.csv");
  EXPECT_EQ(lines[5], "ε (эВ),f(ε)/n (1/эВ),f(ε) (1/(м³·эВ))");
  const std::vector<std::string> first = Split(lines[6], ',');
  ASSERT_EQ(first.size(), 3u);
  // The first column is the energy and the third the absolute distribution, both written so they
  // read back as the same doubles.
  EXPECT_EQ(std::stod(first[0]), r.EedfEnergy[0]);
  EXPECT_EQ(std::stod(first[2]), r.EedfAbs[0]);
}

}  // namespace
}  // namespace varnel
