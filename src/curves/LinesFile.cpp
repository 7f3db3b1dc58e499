#include "curves/LinesFile.h"

#include <algorithm>

#include "text/NumberText.h"

namespace varnel {

GroupLines FittedGroupLines(const CurvePeaks& peaks, int rangeFirst, float firstK, const TCoeffTable& table,
                            const GroupRanges& groups, const FitExclusionOptions& exclusions,
                            bool baselineTakenOff) {
  GroupLines used;
  try {
    // An exception while building the curve is caught by the outer handler, so both lists stay
    // empty.
    const TemperatureCurve c = CurvePoints(peaks, rangeFirst, firstK, table, baselineTakenOff);
    // Each group is fitted on its own: an exception there, such as a range outside the curve,
    // empties that group's list without touching the other.
    auto fitted = [&](FitGroup g, int first, int last) -> std::vector<int> {
      try {
        // Spectrum number 0 and an empty title are passed because only the row's fitted lines are
        // read here.
        return FittedLines(c.line, MakeGroupFitTableRow(0, {}, g, c.x, c.y, c.line, c.flags, first, last, exclusions));
      } catch (const std::exception&) {
        return {};
      }
    };
    used.Cold = fitted(FitGroup::Cold, groups.ColdFrom, groups.ColdTo);
    used.Hot = fitted(FitGroup::Hot, groups.HotFrom, groups.HotTo);
  } catch (const std::exception&) {
  }
  return used;
}

const std::vector<std::string>& LinesFileHeader() {
  static const std::vector<std::string> header = {
      "№", "Спектр", "Линия", "λ (нм)", "x (нм)", "y", "Базовая линия", "Высота", "Ширина (нм)", "Отметки",
      "I", "II"};
  return header;
}

std::string LinesCsv(const FitProvenance& prov, std::span<const LinesFileSpectrum> spectra) {
  std::string text = ProvenanceCsvHeader(prov);
  std::string header;
  // The captions are joined with commas, and the first one gets no leading comma.
  for (const std::string& h : LinesFileHeader()) header += (header.empty() ? "" : ",") + CsvField(h);
  text += header + "\r\n";
  // A linear search of the fitted rows for each line, giving the field text "1" or "0".
  auto used = [](const std::vector<int>& fitted, int line) {
    return std::find(fitted.begin(), fitted.end(), line) != fitted.end() ? "1" : "0";
  };
  // Spectra are numbered from 1 in the order of the span.
  int number = 0;
  for (const LinesFileSpectrum& s : spectra) {
    ++number;
    const std::string lead = FormatInteger(number) + "," + CsvField(s.Title) + ",";
    for (const LineResult& r : s.Lines) {
      // A Point below 0 marks a line without a peak. Its x, y, baseline, height and width become
      // empty fields, while its line number, wavelength, flags and used marks are still written.
      const bool found = r.Point >= 0;
      auto value = [found](double v) { return found ? CsvNumber(v) : std::string(); };
      text += lead + FormatInteger(r.Line) + "," + CsvNumber(r.Lambda) + "," + value(r.X) + "," + value(r.Y) + "," +
              value(r.Baseline) + "," + value(r.Height) + "," + value(r.Width) + "," +
              CsvField(LineFlagsText(r.Flags)) + "," + used(s.FittedCold, r.Line) + "," + used(s.FittedHot, r.Line) +
              "\r\n";
    }
  }
  return text;
}

}  // namespace varnel
