#pragma once
// One spectrum's lines from its points: the dark spectrum and the automatic baseline taken
// off when chosen, the peak search on what remains, the peak vertex when chosen, and the
// flags of every line.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/Baseline.h"
#include "app/LineFlags.h"
#include "app/PeakRecords.h"
#include "app/PeakSearch.h"

namespace varnel {

// What is taken off a spectrum before its peaks are found, and how a peak is placed. All off
// by default: the peaks are then those of the plain peak search, on the intensities as read.
struct LineAnalysisOptions {
  // The dark spectrum (wavelengths ascending, intensities); empty: none.
  std::vector<double> DarkX, DarkY;
  bool AutoBaseline = false;
  double BaselineWidthNm = kDefaultBaselineWidthNm;
  bool RefinePeaks = false;  // the peak vertex between samples instead of the highest sample

  bool HasDark() const { return !DarkX.empty(); }
  bool Subtracts() const { return HasDark() || AutoBaseline; }
};

// One line of the range in one spectrum.
struct LineResult {
  int Line = 0;        // line-table row
  double Lambda = 0;   // its wavelength
  int Point = -1;      // the peak sample, -1: no peak
  double X = 0, Y = 0; // the peak: the vertex when refined; Y less the baseline when that is taken off
  double Baseline = 0; // the level under the peak sample, in measured intensity: the dark spectrum
                       // there plus the automatic baseline (which the flags measure from, taken off or not)
  double Height = 0;   // measured intensity less Baseline at the peak sample (NaN without a peak)
  double Width = 0;    // full width at half height, nm (NaN when undefined)
  std::uint32_t Flags = 0;
};

struct SpectrumLines {
  std::vector<LineResult> Lines;  // one per line of the range, in range order
  double Noise = 0;               // the noise estimate the `weak` flag used
  bool PassedOverNonFinite = false;  // samples that are not numbers took no part
};

// The intensities the peak search runs on: y less the dark spectrum (interpolated onto x) and
// less the automatic baseline, as the options say; y itself when they are off.
std::vector<double> SearchedIntensities(std::span<const double> x, std::span<const double> y,
                                        const LineAnalysisOptions& options);
// The baseline a chart shows under the spectrum as measured: the dark spectrum plus the
// automatic baseline of what is left; the automatic baseline alone without a dark spectrum.
std::vector<double> BaselineUnder(std::span<const double> x, std::span<const double> y,
                                  const LineAnalysisOptions& options);

// The active lines of the spectrum (x ascending, y) within +-tolerance: the peak search
// (FindPeakIndices) on the intensities less what the options take off, then the vertex, the
// baseline under each peak and the flags. With the options off, Point, X and Y are exactly
// the plain peak search's. `searched`, when given, receives the intensities the search ran on
// when the options take something off (NaN at samples that are not numbers), and is emptied
// when they take nothing off (the search then ran on y).
SpectrumLines AnalyseSpectrumLines(std::span<const double> x, std::span<const double> y, const ActiveLines& lines,
                                   double tolerance, const LineAnalysisOptions& options,
                                   std::vector<double>* searched = nullptr);

// The peaks of the lines that have one, as the workspace keeps them (x, y, line, flags).
std::vector<PeakPos> FoundPeaks(const SpectrumLines& s);
// The same peaks as points of the spectrum with their lines (the series tag left to the caller).
PeakIndexRec FoundPeakIndices(const SpectrumLines& s);

// Reads a dark spectrum (a spectrum text file) into the options, its points put in ascending
// wavelength. False, the options unchanged, when it holds no point; raises what the reader
// raises.
bool ReadDarkSpectrum(const std::string& path, LineAnalysisOptions& options);

// What the baseline options do, in words, for status texts and the provenance of the files:
// "нет", "темновой спектр FILE", "автоматическая (SNIP), ширина 1 нм", or both.
std::string BaselineStateText(const LineAnalysisOptions& o, const std::string& darkFile);

}  // namespace varnel
