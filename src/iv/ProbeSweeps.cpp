/*
 * Finds the rising ramps of a probe recording's swept voltage and reads recordings for the
 * analysis. TurningPoints walks the voltage with hysteresis and lists alternating extremes.
 * FindRisingSweeps keeps the minimum-to-maximum pairs that span most of the range, and
 * AverageRisingSweeps bins all their samples over the voltage span they share. DetectProbeFileKind
 * picks the parser. RecordingOfText parses the text, filters raw rows when asked and averages with
 * Averaged.
 */
#include "iv/ProbeSweeps.h"

#include <algorithm>
#include <cmath>

#include "iv/FilteredFile.h"
#include "iv/ProbeAnalysis.h"
#include "text/Errors.h"
#include "text/NumberText.h"
#include "text/TextFile.h"

namespace varnel {

namespace {

// Example: a voltage ranging over 20 V must move back 2 V from its extreme before a turn counts.
constexpr double kTurnHysteresis = 0.1;  // share of the voltage's range
constexpr double kFullSweep = 0.8;       // a rise spanning this share of the range counts

// The indices of the voltage's turning points, alternating minima and maxima, the last
// extreme (where the recording ends) included.
std::vector<std::size_t> TurningPoints(std::span<const double> v, double h) {
  std::vector<std::size_t> turns;
  const std::size_t n = v.size();
  // Until the first direction is known, lo and hi track the running minimum and maximum; after
  // that, ext tracks the extreme of the current run.
  std::size_t lo = 0, hi = 0, ext = 0;
  enum class Mode { Unknown, Up, Down } mode = Mode::Unknown;
  for (std::size_t k = 1; k < n; ++k) {
    const double x = v[k];
    switch (mode) {
      case Mode::Unknown:
        if (x < v[lo]) lo = k;
        if (x > v[hi]) hi = k;
        // The running maximum may lie before lo, so the run's maximum so far is found by
        // rescanning from lo to k.
        if (x - v[lo] >= h) {
          turns.push_back(lo);
          mode = Mode::Up;
          ext = lo;
          for (std::size_t j = lo; j <= k; ++j)
            if (v[j] > v[ext]) ext = j;
        } else if (v[hi] - x >= h) {
          turns.push_back(hi);
          mode = Mode::Down;
          ext = hi;
          for (std::size_t j = hi; j <= k; ++j)
            if (v[j] < v[ext]) ext = j;
        }
        break;
      case Mode::Up:
        if (x > v[ext]) {
          ext = k;
        } else if (v[ext] - x >= h) {
          turns.push_back(ext);
          mode = Mode::Down;
          ext = k;
        }
        break;
      case Mode::Down:
        if (x < v[ext]) {
          ext = k;
        } else if (x - v[ext] >= h) {
          turns.push_back(ext);
          mode = Mode::Up;
          ext = k;
        }
        break;
    }
  }
  // Keeps the last run's extreme so that a ramp ending with the recording still closes a pair; a
  // voltage that never moves by h leaves no turns.
  if (mode != Mode::Unknown) turns.push_back(ext);
  return turns;
}

const char* const kNoSweep = "В записи нет ни одного полного подъёма напряжения зонда";

}  // namespace

std::vector<RisingSweep> FindRisingSweeps(std::span<const double> v) {
  std::vector<RisingSweep> out;
  if (v.size() < 2) return out;
  const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
  const double range = *hi - *lo;
  if (!(range > 0) || !std::isfinite(range)) return out;
  const std::vector<std::size_t> turns = TurningPoints(v, kTurnHysteresis * range);
  for (std::size_t k = 0; k + 1 < turns.size(); ++k) {
    const std::size_t a = turns[k], b = turns[k + 1];
    // Turns alternate, so a higher end marks a rise; with a 20 V range it must climb at least 16
    // V.
    if (v[b] > v[a] && v[b] - v[a] >= kFullSweep * range) out.push_back({a, b});
  }
  return out;
}

AveragedSweeps AverageRisingSweeps(std::span<const double> v, std::span<const double> i) {
  if (v.size() != i.size()) throw EArgumentError("The voltage and current arrays differ in length");
  const std::vector<RisingSweep> sweeps = FindRisingSweeps(v);
  if (sweeps.empty()) throw EProbeError(kNoSweep);
  // The voltages every sweep covers.
  double from = -INFINITY, to = INFINITY;
  std::vector<std::size_t> lengths;
  for (const RisingSweep& s : sweeps) {
    from = std::max(from, v[s.first]);
    to = std::min(to, v[s.last]);
    lengths.push_back(s.last - s.first + 1);
  }
  // The middle element after partitioning; with lengths 100, 120, 140 and 160 it is 140.
  std::nth_element(lengths.begin(), lengths.begin() + lengths.size() / 2, lengths.end());
  const std::size_t cells = std::max<std::size_t>(lengths[lengths.size() / 2], 1);
  AveragedSweeps out;
  out.sweeps = sweeps.size();
  // An empty or non-finite shared span leaves nothing to average.
  if (!(to > from) || !std::isfinite(to - from)) throw EProbeError(kNoSweep);
  std::vector<double> sv(cells), si(cells), cnt(cells);
  const double scale = static_cast<double>(cells) / (to - from);
  for (const RisingSweep& s : sweeps)
    for (std::size_t k = s.first; k <= s.last; ++k) {
      if (v[k] < from || v[k] > to) continue;
      std::size_t c = static_cast<std::size_t>((v[k] - from) * scale);
      // A voltage equal to `to` would index one past the end.
      if (c >= cells) c = cells - 1;
      sv[c] += v[k];
      si[c] += i[k];
      cnt[c] += 1;
    }
  // Cells without samples are dropped, so x can hold fewer points than cells.
  for (std::size_t c = 0; c < cells; ++c)
    if (cnt[c] > 0) {
      out.x.push_back(sv[c] / cnt[c]);
      out.y.push_back(si[c] / cnt[c]);
    }
  return out;
}

ProbeFileKind DetectProbeFileKind(const std::string& path, std::string_view text) {
  std::string lower = path;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The name decides before the content is looked at.
  if (lower.ends_with(".dat")) return ProbeFileKind::RawDat;
  // The second line: a raw recording's rows have three fields, a file of points two.
  const std::size_t nl = text.find('\n');
  if (nl == std::string_view::npos) return ProbeFileKind::RawCsv;
  const std::size_t end = text.find('\n', nl + 1);
  const std::string_view row = text.substr(nl + 1, end == std::string_view::npos ? std::string_view::npos : end - nl - 1);
  // Exactly one comma means two fields: "1.5,2e-3" is points, while "0.1,1.5,2e-3" is a raw row.
  return std::count(row.begin(), row.end(), ',') == 1 ? ProbeFileKind::Points : ProbeFileKind::RawCsv;
}

namespace {

std::string ReadRecordingText(const std::string& path) {
  if (!FileExists(path)) throw EInOutError("File not found");
  return ReadWholeFile(path);
}

ProbeRecording RecordingOfText(const std::string& path, std::string_view text, ProbeFileKind kind,
                               SweepChoice choice, char sep, char datSep) {
  ProbeRecording r;
  r.kind = kind;
  if (kind == ProbeFileKind::Points) {
    XYPoints p;
    {
      // The separator scope ends with the braces, once parsing is done.
      DecimalSeparatorScope scope(sep);
      try {
        p = ParseFilteredText(text);
      } catch (ErrorPlace& e) {
        e.SetFile(path);
        throw;
      }
    }
    r.v = std::move(p.x);
    r.i = std::move(p.y);
  } else {
    const bool filtered = choice == SweepChoice::Filtered;
    const TPointFloatList rows =
        kind == ProbeFileKind::RawCsv
            ? (filtered ? FilterCsvRecording(text, sep) : CsvRecordingRows(text, sep))
            : (filtered ? FilterDatRecording(text, datSep) : DatRecordingRows(text, datSep));
    r.v.resize(rows.size());
    r.i.resize(rows.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
      r.v[k] = rows[k].x;
      r.i[k] = rows[k].y;
    }
  }
  // Runs for every kind, points included; with Filtered the raw rows were filtered and are not
  // averaged.
  if (choice == SweepChoice::Averaged) {
    AveragedSweeps a = AverageRisingSweeps(r.v, r.i);
    r.v = std::move(a.x);
    r.i = std::move(a.y);
    r.sweeps = a.sweeps;
  }
  return r;
}

}  // namespace

ProbeRecording ReadProbeRecording(const std::string& path, SweepChoice choice, char sep, char datSep) {
  const std::string text = ReadRecordingText(path);
  // The kind is detected from the same text that is parsed, so the file is read once.
  return RecordingOfText(path, text, DetectProbeFileKind(path, text), choice, sep, datSep);
}

ProbeRecording ReadProbeRecording(const std::string& path, ProbeFileKind kind, SweepChoice choice, char sep,
                                  char datSep) {
  return RecordingOfText(path, ReadRecordingText(path), kind, choice, sep, datSep);
}

}  // namespace varnel
