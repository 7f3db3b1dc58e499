#pragma once
// I-V recordings: the raw two-channel formats (CSV with time, CH1, CH2; DAT with CH1 TAB
// CH2), the filter that keeps one rising sweep of CH1, and the filtered file written
// beside each recording.
#include <string>
#include <string_view>
#include <vector>

#include "charttools/LineFit.h"

namespace varnel {

// One point of an I-V curve: x is the swept voltage (CH1), y the current (CH2).
struct TPointFloat_cl {
  double x = 0;
  double y = 0;
};
using TPointFloatList = std::vector<TPointFloat_cl>;

// The first three comma-separated fields of a raw CSV line, as views into that line:
// the text before the first comma, the text between the first and the second comma, and
// all the rest. A missing comma leaves its field empty (and an empty field is not a number).
struct TParam3 {
  std::string_view first;
  std::string_view second;
  std::string_view third;
};
TParam3 SplitParam3(std::string_view line);

// Splits at the first comma; both halves parsed with the process-wide decimal separator
// and rounded to 32-bit floats. Raises the conversion error for a field that is not a number.
TPointF ParseCommaPair(std::string_view line);
// Splits at the first TAB; both halves parsed with `sep` (the user locale's separator for
// DAT recordings) and rounded to 32-bit floats.
TPointF ParseTabPair(std::string_view line, char sep);
TPointF ParseTabPair(std::string_view line);  // with LocaleDecimalSeparator()

// Reads a raw CSV recording and keeps its rising sweep: from the row of the smallest CH1 up
// to the row two before the largest one (located by their times). Raises "File not found"
// for a missing file; conversion and input errors propagate.
TPointFloatList LoadAndFilterData(const std::string& filename);

// The same for a raw DAT recording (no header line; the first line takes part in the search
// but is never in the result). Numbers use `sep`; the one-argument form uses the user
// locale's separator.
TPointFloatList LoadAndFilterDatFileData(const std::string& filename, char sep);
TPointFloatList LoadAndFilterDatFileData(const std::string& filename);

// The two filters on a recording's text already in memory, with `sep` as the decimal
// separator; the file readers above read the file whole and call these.
TPointFloatList FilterCsvRecording(std::string_view text, char sep);
TPointFloatList FilterDatRecording(std::string_view text, char sep);

// Every row of a raw recording in recording order, x = CH1 and y = CH2, with the same rules
// as the filters: the CSV's header line is skipped and every field of every row must be a
// number; a DAT's first line is a row too, its values rounded to 32-bit floats.
TPointFloatList CsvRecordingRows(std::string_view text, char sep);
TPointFloatList DatRecordingRows(std::string_view text, char sep);

// The filtered file's text: "CH1,CH2", then "x,y" per point in 23-character numbers, CR LF
// after every line.
std::string PointClassListText(const TPointFloatList& list);
// Writes the filtered file, replacing any file of that name atomically. The name is one the
// program made, so whatever is at it is replaced, a symbolic link included: a link is never
// written through to its target (WriteFileAtName).
void SavePointClassList(const TPointFloatList& list, const std::string& filename);

enum class IvRecordingKind { Csv, Dat };
// The title of the series made from a recording: its file name without the folder, less
// the last four characters when the name contains ".csv" or ".CSV" (".dat" or ".DAT").
std::string RecordingTitle(const std::string& path, IvRecordingKind kind);
// The filtered file of a recording: its folder, its title, then " - filtered.csv".
std::string FilteredFileName(const std::string& path, IvRecordingKind kind);

}  // namespace varnel
