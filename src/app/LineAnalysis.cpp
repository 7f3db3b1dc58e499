#include "app/LineAnalysis.h"

#include <cmath>
#include <limits>

#include "charttools/XYSeries.h"
#include "text/NumberText.h"
#include "text/TextFile.h"

namespace varnel {

namespace {

// The dark-corrected intensities (only when there is a dark spectrum: otherwise y is used as it
// is, without a copy) and the dark spectrum on x.
struct Corrected {
  std::vector<double> work, dark;
};
Corrected TakeOffDark(std::span<const double> x, std::span<const double> y, const LineAnalysisOptions& o) {
  Corrected c;
  if (!o.HasDark()) return c;
  c.dark = InterpolateOnto(o.DarkX, o.DarkY, x);
  c.work.assign(y.begin(), y.end());
  for (size_t i = 0; i < c.work.size(); ++i) c.work[i] -= c.dark[i];
  return c;
}

// Asks the processor for the wavelengths of every line's window, which the search and the
// checks will read: on a spectrum not yet in the cache, they then come from memory while the
// baseline's pass reads the intensities, instead of one after another later.
void PrefetchWindows(std::span<const double> x, std::span<const double> lambdas, double tolerance) {
  const size_t n = x.size();
  if (n < 2 || !(x[n - 1] > x[0])) return;
  const double perPoint = static_cast<double>(n - 1) / (x[n - 1] - x[0]);
  constexpr size_t kLine = 64 / sizeof(double);  // values per cache line
  const auto last = static_cast<double>(n - 1);
  for (double lambda : lambdas) {
    // The window's points by the mean step, a point either side.
    const double from = (lambda - tolerance - x[0]) * perPoint - 1, to = (lambda + tolerance - x[0]) * perPoint + 1;
    if (!(to >= 0 && from <= last)) continue;  // beyond the spectrum, or undefined
    const auto lo = static_cast<size_t>(std::max(from, 0.0)), hi = static_cast<size_t>(std::min(to, last));
    for (size_t i = lo; i < hi + kLine; i += kLine) __builtin_prefetch(x.data() + std::min(i, hi));
  }
}

// Buffers of the analysis, kept between spectra so that a campaign allocates little per spectrum.
struct AnalysisBuffers {
  std::vector<double> net;
  std::vector<int> peaks;
  std::vector<LineCheck> checks;
};
AnalysisBuffers& Buffers() {
  thread_local AnalysisBuffers b;
  return b;
}

// The lines of a spectrum some of whose samples are not numbers (a damaged container): those
// take no part in anything, not in the baseline, whose smoothing would carry them to their
// neighbours, not in a vertex, and never as a peak. The lines of what is left, their points
// mapped back.
SpectrumLines AnalyseFiniteSamples(std::span<const double> x, std::span<const double> y, const ActiveLines& active,
                                   double tolerance, const LineAnalysisOptions& o, std::vector<double>* searched) {
  std::vector<double> fx, fy;
  std::vector<int> index;
  for (size_t k = 0; k < x.size() && k < y.size(); ++k)
    if (std::isfinite(x[k]) && std::isfinite(y[k])) {
      fx.push_back(x[k]);
      fy.push_back(y[k]);
      index.push_back(static_cast<int>(k));
    }
  std::vector<double> keptSearched;
  SpectrumLines kept = AnalyseSpectrumLines(fx, fy, active, tolerance, o, searched ? &keptSearched : nullptr);
  kept.PassedOverNonFinite = true;
  for (LineResult& r : kept.Lines)
    if (r.Point >= 0) r.Point = index[static_cast<size_t>(r.Point)];
  if (searched) {
    searched->clear();
    if (!keptSearched.empty()) {
      searched->assign(std::min(x.size(), y.size()), std::numeric_limits<double>::quiet_NaN());
      for (size_t j = 0; j < index.size(); ++j) (*searched)[static_cast<size_t>(index[j])] = keptSearched[j];
    }
  }
  return kept;
}

}  // namespace

SpectrumLines AnalyseSpectrumLines(std::span<const double> x, std::span<const double> y, const ActiveLines& active,
                                   double tolerance, const LineAnalysisOptions& o, std::vector<double>* searched) {
  const std::vector<double>& lambdas = active.lambdas;
  const size_t n = std::min(x.size(), y.size());
  x = x.first(n);
  y = y.first(n);
  // Samples that are not numbers: the wavelengths looked at here, the intensities by the
  // baseline's sums (which every intensity goes into anyway) and only then one by one.
  if (!AllSamplesFinite(x, {})) return AnalyseFiniteSamples(x, y, active, tolerance, o, searched);
  SpectrumLines out;
  AnalysisBuffers& buffers = Buffers();
  PrefetchWindows(x, lambdas, tolerance);

  // The dark spectrum off, then the automatic baseline of what is left: measured from always
  // (the flags' heights), taken off when chosen.
  Corrected c = TakeOffDark(x, y, o);
  std::span<const double> used = o.HasDark() ? std::span<const double>(c.work) : y;
  const SpectrumBackground background(x, used, o.BaselineWidthNm);
  if (!background.SumsFinite() && !AllSamplesFinite({}, y)) return AnalyseFiniteSamples(x, y, active, tolerance, o, searched);
  if (o.AutoBaseline) {
    buffers.net.resize(n);
    background.SubtractFrom(used, buffers.net);
    used = std::span<const double>(buffers.net.data(), n);
  }
  out.Noise = background.Noise();

  // The peak of each line, as the plain search finds it.
  std::vector<int>& peaks = buffers.peaks;
  peaks.resize(lambdas.size());
  for (size_t j = 0; j < lambdas.size(); ++j) peaks[j] = FindLinePeak(x, used, lambdas[j], tolerance);

  LineCheckInput in;
  in.x = x;
  in.searched = used;
  in.measured = y;
  in.level = o.AutoBaseline ? nullptr : &background;
  in.noise = out.Noise;
  std::vector<LineCheck>& checks = buffers.checks;
  checks.resize(lambdas.size());
  CheckLines(in, peaks, lambdas, tolerance, checks);

  out.Lines.resize(lambdas.size());
  for (size_t j = 0; j < lambdas.size(); ++j) {
    LineResult& r = out.Lines[j];
    r.Line = j < active.lines.size() ? active.lines[j] : static_cast<int>(j) + 1;
    r.Lambda = lambdas[j];
    r.Point = peaks[j];
    r.Flags = checks[j].Flags;
    r.Height = checks[j].Height;
    r.Width = checks[j].Width;
    if (r.Point < 0) {
      r.X = r.Y = r.Baseline = std::numeric_limits<double>::quiet_NaN();
      continue;
    }
    const auto k = static_cast<size_t>(r.Point);
    r.Baseline = background.At(k) + (c.dark.empty() ? 0.0 : c.dark[k]);
    if (o.RefinePeaks) {
      const PeakVertex v = GaussianPeakVertex(x, used, r.Point);
      r.X = v.x;
      r.Y = v.y;
    } else {
      r.X = x[k];
      r.Y = used[k];
    }
  }
  if (searched) {
    if (o.Subtracts())
      searched->assign(used.begin(), used.end());
    else
      searched->clear();
  }
  return out;
}

std::vector<double> SearchedIntensities(std::span<const double> x, std::span<const double> y,
                                        const LineAnalysisOptions& o) {
  Corrected c = TakeOffDark(x, y, o);
  if (!o.HasDark()) c.work.assign(y.begin(), y.begin() + static_cast<long>(std::min(x.size(), y.size())));
  if (o.AutoBaseline) SpectrumBackground(x, c.work, o.BaselineWidthNm).SubtractFrom(c.work);
  return c.work;
}

std::vector<double> BaselineUnder(std::span<const double> x, std::span<const double> y,
                                  const LineAnalysisOptions& o) {
  Corrected c = TakeOffDark(x, y, o);
  const std::span<const double> used = o.HasDark() ? std::span<const double>(c.work) : y;
  std::vector<double> base = SpectrumBackground(x, used, o.BaselineWidthNm).Values();
  for (size_t i = 0; i < c.dark.size() && i < base.size(); ++i) base[i] += c.dark[i];
  return base;
}

std::vector<PeakPos> FoundPeaks(const SpectrumLines& s) {
  std::vector<PeakPos> peaks;
  peaks.reserve(s.Lines.size());
  for (const LineResult& r : s.Lines)
    if (r.Point >= 0) peaks.push_back({r.X, r.Y, r.Line, r.Flags});
  return peaks;
}

bool ReadDarkSpectrum(const std::string& path, LineAnalysisOptions& o) {
  std::vector<double> x, y;
  TextFileReader(path).ReadPairs(x, y);
  StableOrderByX(x, y);
  if (x.empty()) return false;
  o.DarkX = std::move(x);
  o.DarkY = std::move(y);
  return true;
}

PeakIndexRec FoundPeakIndices(const SpectrumLines& s) {
  PeakIndexRec rec;
  for (const LineResult& r : s.Lines)
    if (r.Point >= 0) {
      rec.Indices.push_back(r.Point);
      rec.Lines.push_back(r.Line);
    }
  return rec;
}

std::string BaselineStateText(const LineAnalysisOptions& o, const std::string& darkFile) {
  std::string text;
  if (o.HasDark()) text = "темновой спектр " + darkFile;
  if (o.AutoBaseline) {
    if (!text.empty()) text += " и ";
    text += "автоматическая (SNIP), ширина " + FormatGeneral(o.BaselineWidthNm, 15, 0, '.') + " нм";
  }
  return text.empty() ? "нет" : text;
}

}  // namespace varnel
