// A container through the peak search into the peak files, as varnel-batch and the main
// window take it. Whatever the container holds (NaN, infinities, unsorted wavelengths), the
// search never returns a sample that is not finite, passes over such samples exactly as if
// they were not there, agrees with the full scan on sorted spectra, and the peak files are
// written without an arithmetic error; the line analysis (automatic baseline, peak vertex) that
// the windows and the batch take their peaks from gives finite peaks at finite samples. The
// first input byte chooses the tolerance and the analysis' options.
#include <algorithm>
#include <cmath>
#include <vector>

#include "FuzzCheck.h"
#include "app/LineAnalysis.h"
#include "app/PeakFiles.h"
#include "app/PeakSearch.h"
#include "charttools/XYSeries.h"
#include "container/SpectrsReader.h"
#include "text/Errors.h"

namespace varnel::fuzz {
namespace {

constexpr double kTolerances[] = {0.075, 0.5, 5, 1e6, 0, -1};

}  // namespace

void PeakFilesOneInput(Bytes data) {
  if (data.empty()) return;
  const double tolerance = kTolerances[data[0] % std::size(kTolerances)];
  // The line analysis' options, as the main window and --baseline/--refine-peaks set them.
  LineAnalysisOptions options;
  options.AutoBaseline = (data[0] / std::size(kTolerances)) & 1;
  options.RefinePeaks = (data[0] / std::size(kTolerances)) & 2;
  options.BaselineWidthNm = (data[0] & 0x80) ? 0.05 : 1.0;
  data = data.subspan(1);
  TSpectrsReader reader(TLocaleFormats{'.', "%d.%m.%Y", "%H:%M:%S"});
  try {
    reader.ReadBuffer(data);
  } catch (const EFileFormatError&) {
    return;
  }
  std::vector<CurvePeaks> spectra;
  for (int c = 0; c < reader.CurveCount() && spectra.size() < 192; ++c) {
    const TXYSpectrData& d = reader.Curve(c).data.GetPointsData();
    for (const auto& layer : d.YValues) {
      std::vector<double> x(d.XValues.begin(), d.XValues.end()), y(layer.begin(), layer.end());
      // Line wavelengths from the spectrum itself, so that windows hold points.
      std::vector<double> lambdas = {656.28, 0};
      for (size_t k = 0; k < x.size() && lambdas.size() < 12; k += 1 + x.size() / 8)
        if (std::isfinite(x[k])) lambdas.push_back(x[k]);

      // As the window searches: the samples in the order given, whatever they are. The
      // result is the search over the finite samples alone, mapped back to their places.
      std::vector<double> kx, ky;
      std::vector<int> kept;
      for (size_t k = 0; k < std::min(x.size(), y.size()); ++k)
        if (std::isfinite(x[k]) && std::isfinite(y[k])) {
          kx.push_back(x[k]);
          ky.push_back(y[k]);
          kept.push_back(static_cast<int>(k));
        }
      const std::vector<LinePeak> given = FindSpectrumPeaks(x, y, lambdas, tolerance);
      const std::vector<LinePeak> alone = FindSpectrumPeaks(kx, ky, lambdas, tolerance);
      FUZZ_CHECK(given.size() == alone.size());
      for (size_t i = 0; i < given.size(); ++i) {
        const LinePeak& p = given[i];
        FUZZ_CHECK(p.point >= 0 && static_cast<size_t>(p.point) < std::min(x.size(), y.size()));
        FUZZ_CHECK(std::isfinite(x[p.point]) && std::isfinite(y[p.point]));
        FUZZ_CHECK(p.line == alone[i].line && p.point == kept[static_cast<size_t>(alone[i].point)]);
      }
      const std::vector<int> near = LinesWithNonFiniteSamples(x, y, lambdas, tolerance);
      FUZZ_CHECK(near.empty() || !AllSamplesFinite(x, y));
      FUZZ_CHECK(std::is_sorted(near.begin(), near.end()));

      // As the batch searches: without such samples, in wavelength order.
      std::vector<double> fx = x, fy = y;
      DropNonFiniteSamples(fx, fy);
      FUZZ_CHECK(AllSamplesFinite(fx, fy) && fx.size() == fy.size());
      StableOrderByX(fx, fy);
      const std::vector<LinePeak> peaks = FindSpectrumPeaks(fx, fy, lambdas, tolerance);
      FUZZ_CHECK(peaks.size() == FindSpectrumPeaks(fx, fy, lambdas, tolerance, FindLinePeakScan).size());
      for (size_t j = 0, k = 0; j < lambdas.size(); ++j) {
        const int scan = FindLinePeakScan(fx, fy, lambdas[j], tolerance);
        if (scan < 0) continue;
        FUZZ_CHECK(k < peaks.size() && peaks[k].line == static_cast<int>(j) && peaks[k].point == scan);
        ++k;
      }
      CurvePeaks s;
      s.Title = "curve";
      for (const LinePeak& p : peaks) s.points.push_back({fx[p.point], fy[p.point], p.line + 1});
      spectra.push_back(std::move(s));

      // The line analysis (baseline, vertex, flags) that both take the peaks from: on the
      // samples as given, and on the batch's finite samples in wavelength order.
      ActiveLines active{lambdas, {}};
      for (size_t j = 0; j < lambdas.size(); ++j) active.lines.push_back(static_cast<int>(j) + 1);
      for (const bool batch : {false, true}) {
        const SpectrumLines lines =
            batch ? AnalyseSpectrumLines(fx, fy, active, tolerance, options) : AnalyseSpectrumLines(x, y, active, tolerance, options);
        FUZZ_CHECK(lines.Lines.size() == lambdas.size());
        const std::span<const double> sx = batch ? std::span<const double>(fx) : std::span<const double>(x);
        const std::span<const double> sy = batch ? std::span<const double>(fy) : std::span<const double>(y);
        for (const LineResult& r : lines.Lines) {
          if (r.Point < 0) continue;
          FUZZ_CHECK(static_cast<size_t>(r.Point) < std::min(sx.size(), sy.size()));
          FUZZ_CHECK(std::isfinite(sx[r.Point]) && std::isfinite(sy[r.Point]));
        }
        CurvePeaks analysed;
        analysed.Title = "analysed";
        analysed.points = FoundPeaks(lines);
        for (const PeakPos& p : analysed.points) FUZZ_CHECK(std::isfinite(p.x) && std::isfinite(p.y));
        spectra.push_back(std::move(analysed));
      }
    }
  }
  try {
    const std::vector<std::string> peaks = PeaksFileLines(spectra);
    const std::vector<std::string> origin = PeaksForOriginLines(spectra);
    size_t expected = 0;
    for (const CurvePeaks& s : spectra) expected += s.points.size() + 2;
    FUZZ_CHECK(peaks.size() == expected);
    FUZZ_CHECK(origin.size() == 1 + (spectra.empty() ? 0 : spectra.front().points.size()));
  } catch (const EMathError&) {
    FUZZ_CHECK(!"a peak that is not a number reached the peak files");
  }
}

}  // namespace varnel::fuzz

VARNEL_FUZZ_TARGET(varnel::fuzz::PeakFilesOneInput)
