// A raw CSV recording through the probe analysis: its rows, every rising sweep averaged, and
// the analysis of the first sweep and of the average. Any text must give results whose numbers
// are all finite (Te positive, the EEDF's arrays of one length) or fail with the conversion
// error of a field that is not a number or the analysis' own refusal.
#include <cmath>
#include <string_view>

#include "FuzzCheck.h"
#include "iv/IvFiles.h"
#include "iv/ProbeAnalysis.h"
#include "iv/ProbeSweeps.h"
#include "text/Errors.h"

namespace varnel::fuzz {

namespace {

void Analyse(const std::vector<double>& v, const std::vector<double>& i) {
  ProbeSettings s;
  s.AreaM2 = 1e-6;
  try {
    const ProbeResult r = AnalyseProbe(v, i, s);
    FUZZ_CHECK(std::isfinite(r.Te) && r.Te > 0);
    FUZZ_CHECK(std::isfinite(r.Vf) && std::isfinite(r.VpCross) && std::isfinite(r.VpDeriv));
    FUZZ_CHECK(r.Ne && std::isfinite(*r.Ne) && r.Ni && std::isfinite(*r.Ni));
    FUZZ_CHECK(r.EedfEnergy.size() == r.EedfNorm.size());
    FUZZ_CHECK(r.EedfAbs.empty() || r.EedfAbs.size() == r.EedfEnergy.size());
    for (double e : r.EedfNorm) FUZZ_CHECK(std::isfinite(e));
  } catch (const EProbeError&) {
  }
}

}  // namespace

void ProbeOneInput(Bytes data) {
  const std::string text = AsText(data);
  TPointFloatList rows;
  try {
    rows = CsvRecordingRows(text, '.');
  } catch (const EConvertError& e) {
    FUZZ_CHECK(std::string_view(e.what()).ends_with("' is not a valid floating point value"));
    return;
  }
  std::vector<double> v, i;
  for (const TPointFloat_cl& p : rows) {
    v.push_back(p.x);
    i.push_back(p.y);
  }
  Analyse(v, i);
  try {
    const AveragedSweeps a = AverageRisingSweeps(v, i);
    FUZZ_CHECK(a.sweeps >= 1 && a.x.size() == a.y.size());
    Analyse(a.x, a.y);
  } catch (const EProbeError&) {
  }
}

}  // namespace varnel::fuzz

VARNEL_FUZZ_TARGET(varnel::fuzz::ProbeOneInput)
