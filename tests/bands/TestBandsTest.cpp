// Temperatures from realistic spectra of a band of known temperature (scripts/make-test-bands:
// a pedestal, shot and read noise, a second band's lines among the R lines, several
// resolutions): what the baseline, the peak vertex and the exclusions make of them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "batch/BatchRun.h"
#include "support/TempDir.h"
#include "text/NumberText.h"

namespace varnel {
namespace {

struct Band {
  std::string folder;
  double fwhm = 0, step = 0;
  std::vector<std::string> files;
  std::vector<double> temperatures;
};

class TestBands : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = std::make_unique<test::TempDir>();
    const std::string command = std::string(VARNEL_SOURCE_DIR) + "/scripts/make-test-bands " + dir_->Path();
    ASSERT_EQ(std::system(command.c_str()), 0) << command << " (python3-numpy, from scripts/setup)";
  }
  static void TearDownTestSuite() { dir_.reset(); }

  static Band Case(const std::string& name) {
    const nlohmann::json cases = nlohmann::json::parse(test::TempDir::Read(dir_->File("cases.json")));
    for (const auto& c : cases)
      if (c.at("case") == name) {
        Band b{dir_->File(name), c.at("fwhm"), c.at("step"), {}, {}};
        for (const auto& s : c.at("spectra")) {
          b.files.push_back(b.folder + "/" + s.at("file").get<std::string>());
          b.temperatures.push_back(s.at("temperature"));
        }
        return b;
      }
    ADD_FAILURE() << "no case " << name;
    return {};
  }

  // The batch run over a case with a tolerance of one sampling step.
  static BatchResult Run(const Band& b, const LineAnalysisOptions& lines, const FitExclusionOptions& exclusions = {},
                         const std::string& dark = "") {
    BatchSettings s;
    s.LineTable = b.folder + "/TableValues.txt";
    s.CoeffsFile = b.folder + "/Coeffs.txt";
    s.Tolerance = b.step;
    s.Lines = lines;
    s.Exclusions = exclusions;
    s.DarkFile = dark;
    return RunBatch(s, b.files);
  }

  // 1/A of spectrum i's group against its temperature, kept among the test's properties
  // (--gtest_output=xml) with its sigma under `label`.
  static double Error(const Band& b, size_t i, const FitTableRow& row, const std::string& label) {
    const double t = b.temperatures[i];
    const double error = (row.Stats.InvA - t) / t;
    std::string value = FormatGeneral(100 * error, 3, 0, '.') + "%";
    if (row.Stats.SigmaInvA) value += " +- " + FormatGeneral(100 * *row.Stats.SigmaInvA / t, 2, 0, '.') + "%";
    RecordProperty(label + " " + b.folder.substr(b.folder.rfind('/') + 1) + " " +
                       FormatInteger(static_cast<long long>(t)) + " K " + std::string(FitGroupName(row.Group)),
                   value);
    return error;
  }

  static std::unique_ptr<test::TempDir> dir_;
};
std::unique_ptr<test::TempDir> TestBands::dir_;

TEST_F(TestBands, ThePedestalPullsTheTemperatureWhenNothingTakesItOff) {
  const Band b = Case("isolated");
  const BatchResult r = Run(b, {});
  ASSERT_EQ(r.Spectra.size(), 3u);
  // At 1000 K the hot group's weakest lines are half a percent of the strongest, and the
  // pedestal of 0.6% lifts them.
  EXPECT_GT(Error(b, 0, r.Spectra[0].Hot, "no options"), 0.05);
}

TEST_F(TestBands, IsolatedLinesOnAPedestalGiveTheTemperatureWithTheBaselineTakenOff) {
  const Band b = Case("isolated");
  LineAnalysisOptions automatic;
  automatic.AutoBaseline = true;
  const LineAnalysisOptions dark;
  for (const auto& [name, options, darkFile] :
       {std::tuple{"automatic baseline", automatic, std::string()},
        std::tuple{"dark spectrum", dark, b.folder + "/dark.txt"}}) {
    SCOPED_TRACE(name);
    const BatchResult r = Run(b, options, {}, darkFile);
    ASSERT_EQ(r.Spectra.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
      for (const FitTableRow* row : {&r.Spectra[i].Cold, &r.Spectra[i].Hot})
        EXPECT_LT(std::fabs(Error(b, i, *row, name)), 0.02)
            << b.temperatures[i] << " K, group " << FitGroupName(row->Group) << ": " << row->Stats.InvA;
  }
}

TEST_F(TestBands, SurveyResolutionWithExclusionsGivesTheTemperatureFromTheCleanLines) {
  // At 0.1 to 0.2 nm the band's lines and the second band's merge into a hump as wide as the
  // band: the baseline must be wider than that to stay under it.
  LineAnalysisOptions lines;
  lines.AutoBaseline = true;
  lines.BaselineWidthNm = 20;
  lines.RefinePeaks = true;
  const FitExclusionOptions exclusions{true, true};
  for (const char* name : {"survey_0.10", "survey_0.15", "survey_0.20"}) {
    SCOPED_TRACE(name);
    const Band b = Case(name);
    const BatchResult r = Run(b, lines, exclusions);
    ASSERT_EQ(r.Spectra.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
      for (const FitTableRow* row : {&r.Spectra[i].Cold, &r.Spectra[i].Hot}) {
        const double t = b.temperatures[i];
        const double error = Error(b, i, *row, "exclusions");
        if (row->Stats.Points < kFewestUsablePoints) continue;
        ASSERT_TRUE(row->Stats.SigmaInvA.has_value());
        const double sigma = *row->Stats.SigmaInvA / t;
        // Within 3% wherever the fit itself is sure to better than half of that; a group
        // whose lines barely spread in energy (the cold group at 5000 K) is held to its own
        // uncertainty instead, which must then cover its error.
        const double allowed = sigma <= 0.015 ? 0.03 : 2 * sigma;
        EXPECT_LT(std::fabs(error), allowed)
            << t << " K, group " << FitGroupName(row->Group) << ": " << row->Stats.InvA << " +- "
            << *row->Stats.SigmaInvA << ", left out: " << ExclusionsCell(*row);
      }
  }
}

}  // namespace
}  // namespace varnel
