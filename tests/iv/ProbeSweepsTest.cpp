// The rising sweeps of a recording, their average, and reading recordings for the probe
// analysis.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "iv/ProbeAnalysis.h"
#include "iv/ProbeSweeps.h"
#include "iv/ProbeSynth.h"
#include "support/ErrorText.h"
#include "support/TempDir.h"
#include "text/Errors.h"
#include "text/NumberText.h"

namespace varnel {
namespace {

using test::ErrorText;
using test::MakeProbeSweep;
using test::SynthProbe;

// With 3000 samples per sweep each fall is 3000 / 3 = 1000 samples. The recording opens with
// samples 400 to 999 of a fall (600 in all) and ends with 1200 samples of a rise that stops at
// 40%. That last rise must not count, so exactly three rises are found.
TEST(FindRisingSweeps, FindsEveryWholeRiseAndLeavesTheCutOffOnes) {
  SynthProbe p;
  p.SamplesPerSweep = 3000;
  p.Sweeps = 3;
  p.VoltageNoise = 0.05;  // the turning points do not flicker with noise
  const test::SynthSweep s = MakeProbeSweep(p);
  const std::vector<RisingSweep> sweeps = FindRisingSweeps(s.v);
  ASSERT_EQ(sweeps.size(), 3u);
  // With the default Vp 5 and Te 3 each rise runs from 5 - 12·3 = -31 V toward 5 + 4·3 = 17 V and
  // stops one 48/3000 V step short of hi. The 0.3 V allowance is six times the 0.05 V noise.
  const double lo = p.Vp - p.BelowTe * p.Te, hi = p.Vp + p.AboveTe * p.Te;
  // The recording opens with 600 samples of a fall; each period is 3000 rising + 1000 falling.
  for (std::size_t k = 0; k < 3; ++k) {
    const std::size_t start = 600 + 4000 * k;
    // The 30-sample tolerance lets the found turning point move a little with the voltage noise at
    // each minimum and maximum.
    EXPECT_NEAR(static_cast<double>(sweeps[k].first), static_cast<double>(start), 30) << k;
    EXPECT_NEAR(static_cast<double>(sweeps[k].last), static_cast<double>(start + 2999), 30) << k;
    EXPECT_NEAR(s.v[sweeps[k].first], lo, 0.3) << k;
    EXPECT_NEAR(s.v[sweeps[k].last], hi, 0.3) << k;
  }
}

// No shape here rises from a minimum to a later maximum: a steady fall, a fall that turns at 0 and
// ends at 4.99 V, and a constant.
TEST(FindRisingSweeps, ARecordingWithoutAWholeRiseHasNone) {
  std::vector<double> falling(1000), halfRise(1000);
  for (std::size_t k = 0; k < 1000; ++k) {
    falling[k] = 10 - 0.01 * static_cast<double>(k);
    halfRise[k] = k < 500 ? 10 - 0.02 * static_cast<double>(k) : 0.01 * static_cast<double>(k - 500);  // 10 -> 0 -> 5
  }
  EXPECT_TRUE(FindRisingSweeps(falling).empty());
  EXPECT_TRUE(FindRisingSweeps(halfRise).empty());
  EXPECT_TRUE(FindRisingSweeps(std::vector<double>(10, 1.0)).empty());
  // AverageRisingSweeps throws instead of returning an empty average when the recording has no
  // whole rise, and the text is compared exactly.
  EXPECT_EQ(ErrorText([&] { AverageRisingSweeps(falling, falling); }),
            "В записи нет ни одного полного подъёма напряжения зонда");
}

// Four rises of 5000 samples with current noise of 0.3% of I_es; the voltage has no noise, since
// VoltageNoise keeps its default of 0.
TEST(AverageRisingSweeps, AveragesTheSweepsOntoOneGridAndTheAnalysisGainsFromIt) {
  SynthProbe p;
  p.Te = 2;
  p.SamplesPerSweep = 5000;
  p.Sweeps = 4;
  p.NoiseOfIes = 0.003;
  const test::SynthSweep s = MakeProbeSweep(p);
  const AveragedSweeps a = AverageRisingSweeps(s.v, s.i);
  EXPECT_EQ(a.sweeps, 4u);
  // The common grid may be up to 100 points shorter than a rise or one point longer, and its
  // voltages must ascend.
  EXPECT_GT(a.x.size(), 4900u);
  EXPECT_LE(a.x.size(), 5001u);
  EXPECT_TRUE(std::is_sorted(a.x.begin(), a.x.end()));
  // Each point is the mean of four samples: the noise about the true current halves.
  double sum2 = 0;
  // The residual is taken against the noise-free SynthCurrent at each grid voltage, so any bias
  // from the averaging adds to it as well.
  for (std::size_t k = 0; k < a.x.size(); ++k) sum2 += std::pow(a.y[k] - test::SynthCurrent(p, a.x[k]), 2);
  const double rms = std::sqrt(sum2 / static_cast<double>(a.x.size()));
  // Averaging four independent samples divides the rms by √4 = 2, and the allowance is ±20% of
  // that expected 0.5 σ.
  EXPECT_NEAR(rms, 0.5 * p.NoiseOfIes * s.Ies, 0.1 * p.NoiseOfIes * s.Ies);
  ProbeSettings set;
  set.AreaM2 = p.AreaM2;
  // The averaged curve is analysed like a single sweep; only the probe area is set and the other
  // settings keep their defaults.
  const ProbeResult r = AnalyseProbe(a.x, a.y, set);
  EXPECT_NEAR(r.Te, p.Te, 0.01 * p.Te);
  EXPECT_NEAR(r.Vf, s.Vf, 0.05 * p.Te);
  EXPECT_NEAR(r.VpCross, p.Vp, 0.05 * p.Te);
}

TEST(ReadProbeRecording, TakesTheFilteredSweepOrEveryRiseAveraged) {
  test::TempDir dir;
  SynthProbe p;
  p.SamplesPerSweep = 2000;
  p.Sweeps = 3;
  p.NoiseOfIes = 0.001;
  const test::SynthSweep s = MakeProbeSweep(p);
  const std::string csv = dir.Write("run.csv", test::SynthRecordingCsv(s));
  // The filter keeps the first rise, from its minimum to two rows before its maximum.
  const ProbeRecording first = ReadProbeRecording(csv, SweepChoice::Filtered, '.', ',');
  EXPECT_EQ(first.kind, ProbeFileKind::RawCsv);
  EXPECT_EQ(first.sweeps, 1u);
  EXPECT_NEAR(static_cast<double>(first.v.size()), 1998, 2);
  const ProbeRecording all = ReadProbeRecording(csv, SweepChoice::Averaged, '.', ',');
  EXPECT_EQ(all.sweeps, 3u);
  // Averaging puts all three rises on one grid of about one point per sample of a rise, within 10.
  EXPECT_NEAR(static_cast<double>(all.v.size()), 2000, 10);
  // A DAT recording (CH1 TAB CH2, the locale's separator) and a file of points.
  std::string dat, points = "CH1,CH2\r\n";
  for (std::size_t k = 0; k < s.v.size(); ++k) {
    std::string a = FormatGeneral(s.v[k], 9, 0, ','), b = FormatGeneral(s.i[k], 9, 0, ',');
    dat += a + "\t" + b + "\r\n";
    AppendScientificPairLine(points, s.v[k], s.i[k]);
  }
  const ProbeRecording d = ReadProbeRecording(dir.Write("run.DAT", dat), SweepChoice::Averaged, '.', ',');
  EXPECT_EQ(d.kind, ProbeFileKind::RawDat);
  EXPECT_EQ(d.sweeps, 3u);
  // A file of points is taken whole, so no rise is cut out even though Filtered is asked for.
  const ProbeRecording whole = ReadProbeRecording(dir.Write("pts.csv", points), SweepChoice::Filtered, '.', ',');
  EXPECT_EQ(whole.kind, ProbeFileKind::Points);
  EXPECT_EQ(whole.v.size(), s.v.size());  // every point, in order
  // The value read back is the sample rounded to float.
  EXPECT_EQ(whole.v[17], static_cast<double>(static_cast<float>(s.v[17])));
  EXPECT_EQ(ErrorText([&] { ReadProbeRecording(dir.File("none.csv"), SweepChoice::Filtered, '.', ','); }),
            "File not found");
}

TEST(ReadProbeRecording, AFileOfPointsIsReadWithTheSeparatorGivenAndABadFieldNamesItsPlace) {
  test::TempDir dir;
  // The global separator is saved so the last check can confirm that reading with ';' left it as
  // it was.
  const char before = DecimalSeparator();
  // With ';' as the decimal mark, "0;5,1" is voltage 0.5 and current 1, and ',' parts the two
  // fields.
  const std::string path = dir.Write("pts.csv", "CH1,CH2\r\n0;5,1\r\n1;5,2\r\n");
  const ProbeRecording r = ReadProbeRecording(path, SweepChoice::Filtered, ';', ',');
  EXPECT_EQ(r.kind, ProbeFileKind::Points);
  EXPECT_EQ(r.v, (std::vector<double>{0.5, 1.5}));
  EXPECT_EQ(r.i, (std::vector<double>{1, 2}));
  const std::string bad = dir.Write("bad.csv", "CH1,CH2\r\n0.5,1\r\n1.5,x\r\n");
  try {
    ReadProbeRecording(bad, SweepChoice::Filtered, '.', ',');
    ADD_FAILURE() << "a bad field was read";
  } catch (const EConvertError& e) {
    EXPECT_EQ(std::string(e.what()), "'x' is not a valid floating point value");
    EXPECT_EQ(e.File(), bad);
    EXPECT_EQ(e.Line(), 3);
  }
  EXPECT_EQ(DecimalSeparator(), before);  // the separator given is for this file only
}

TEST(RecordingRows, KeepEveryRowInOrder) {
  const std::string csv = "t,a,b\r\n0,1,2\r\n1,3,4\r\n2,0.5,-1\r\n";
  // The header row is skipped, the first column is dropped, and the last two columns become x and
  // y.
  const TPointFloatList rows = CsvRecordingRows(csv, '.');
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2].x, 0.5);
  EXPECT_EQ(rows[2].y, -1);
  EXPECT_EQ(ErrorText([] { CsvRecordingRows("t,a,b\r\n0,1,2\r\nx,3,4\r\n", '.'); }),
            "'x' is not a valid floating point value");
  // DAT rows hold two tab-separated fields with ',' as the decimal mark. x comes back as the float
  // 0.1f, not the double 0.1.
  const TPointFloatList dat = DatRecordingRows("0,1\t2\n3\t4,5\n", ',');
  ASSERT_EQ(dat.size(), 2u);
  EXPECT_EQ(dat[0].x, static_cast<double>(0.1f));
  EXPECT_EQ(dat[1].y, 4.5);
}

}  // namespace
}  // namespace varnel
