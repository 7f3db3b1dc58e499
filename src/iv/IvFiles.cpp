#include "iv/IvFiles.h"

#include <filesystem>

#include "text/AtomicWrite.h"
#include "text/CheckedMath.h"
#include "text/Encoding.h"
#include "text/Errors.h"
#include "text/NumberText.h"
#include "text/TextFile.h"

namespace varnel {

namespace {

// Walks the lines of a text held in memory. A line ends at LF, a CR before it is dropped;
// the end of the text after a final line end starts no further line.
class LineCursor {
 public:
  explicit LineCursor(std::string_view text) : text_(text) {}
  bool AtEnd() const { return pos_ >= text_.size(); }
  // The next line; an empty view once the text is exhausted (as reading past the end
  // of a text file gives an empty line).
  std::string_view Next() {
    if (AtEnd()) return {};
    const size_t nl = text_.find('\n', pos_);
    const size_t end = nl == std::string_view::npos ? text_.size() : nl;
    std::string_view line = text_.substr(pos_, end - pos_);
    pos_ = nl == std::string_view::npos ? text_.size() : nl + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

// ParseNumber with a given separator. With "." the text-file token parser accepts exactly
// the same texts and skips the copy that the general form makes, which matters for
// recordings of a million rows.
double ParseField(std::string_view text, char sep) {
  if (sep != '.') return ParseNumber(text, sep);
  double v = 0;
  if (!ParseToken(TrimBlanks(text), v)) throw EConvertError::NotAFloat(std::string(text));
  return v;
}

TPointF ParsePair(std::string_view line, char delimiter, char sep) {
  const size_t p = line.find(delimiter);
  std::string_view first, second = line;
  if (p != std::string_view::npos) {
    first = line.substr(0, p);
    second = line.substr(p + 1);
  }
  const double x = ParseField(first, sep);
  const double y = ParseField(second, sep);
  return {RoundToSingle(x), RoundToSingle(y)};
}

void CheckExists(const std::string& filename) {
  if (!FileExists(filename)) throw EInOutError("File not found");
}

}  // namespace

TParam3 SplitParam3(std::string_view line) {
  TParam3 r;
  size_t p = line.find(',');
  if (p != std::string_view::npos) {
    r.first = line.substr(0, p);
    line.remove_prefix(p + 1);
  }
  p = line.find(',');
  if (p != std::string_view::npos) {
    r.second = line.substr(0, p);
    line.remove_prefix(p + 1);
  }
  r.third = line;
  return r;
}

TPointF ParseCommaPair(std::string_view line) {
  return ParsePair(line, ',', DecimalSeparator());
}

TPointF ParseTabPair(std::string_view line, char sep) {
  return ParsePair(line, '\t', sep);
}

TPointF ParseTabPair(std::string_view line) {
  return ParseTabPair(line, LocaleDecimalSeparator());
}

TPointFloatList LoadAndFilterData(const std::string& filename) {
  CheckExists(filename);
  return FilterCsvRecording(ReadFileBytes(filename).Text(), DecimalSeparator());
}

TPointFloatList FilterCsvRecording(std::string_view text, char sep) {
  // First pass: the time and CH1 of every row; the first row with the extreme CH1 gives
  // the time of each end of the sweep. CH2 is kept as text for the second pass, so that
  // no field is converted twice.
  struct Row {
    double t;
    double a;
    std::string_view b;
  };
  std::vector<Row> rows;
  rows.reserve(text.size() / 32 + 1);
  LineCursor lines(text);
  lines.Next();  // header
  do {
    // A missing first row reads as an empty line, which is not a number.
    const TParam3 f = SplitParam3(lines.Next());
    const double t = ParseField(f.first, sep);
    const double a = ParseField(f.second, sep);
    rows.push_back({t, a, f.third});
  } while (!lines.AtEnd());

  double tMin = rows[0].t, tMax = rows[0].t;
  double aMin = rows[0].a, aMax = rows[0].a;
  for (size_t k = 1; k < rows.size(); ++k) {
    if (rows[k].a > aMax) {
      aMax = rows[k].a;
      tMax = rows[k].t;
    }
    if (rows[k].a < aMin) {
      aMin = rows[k].a;
      tMin = rows[k].t;
    }
  }

  // Second pass: rows are read from the top until one lies at or after tMin; from there a
  // row is kept once the row after it has been read and lies before tMax. Every row read
  // has its CH2 converted, as reading it whole would.
  TPointFloatList out;
  std::vector<double> b(rows.size());
  size_t k = 0;
  for (;; ++k) {
    if (k == rows.size()) return out;
    b[k] = ParseField(rows[k].b, sep);
    if (rows[k].t >= tMin) break;
  }
  for (size_t cur = k;;) {
    const size_t next = cur + 1;
    if (next == rows.size()) break;
    b[next] = ParseField(rows[next].b, sep);
    if (rows[next].t >= tMax) break;
    out.push_back({rows[cur].a, b[cur]});
    cur = next;
  }
  return out;
}

TPointFloatList LoadAndFilterDatFileData(const std::string& filename, char sep) {
  CheckExists(filename);
  return FilterDatRecording(ReadFileBytes(filename).Text(), sep);
}

TPointFloatList FilterDatRecording(std::string_view text, char sep) {
  // Every line is converted whole in the first pass, so the second pass has nothing left
  // to fail on and simply picks lines from the values kept here.
  std::vector<TPointF> pts;
  pts.reserve(text.size() / 16 + 1);
  LineCursor lines(text);
  do {
    pts.push_back(ParseTabPair(lines.Next(), sep));
  } while (!lines.AtEnd());

  // The first line starts the search as if it were line 1, so a minimum or maximum there
  // is credited to the line after it.
  size_t iMin = 1, iMax = 1;
  float xMin = pts[0].x, xMax = pts[0].x;
  for (size_t k = 1; k < pts.size(); ++k) {
    if (pts[k].x > xMax) {
      xMax = pts[k].x;
      iMax = k;
    }
    if (pts[k].x < xMin) {
      xMin = pts[k].x;
      iMin = k;
    }
  }

  TPointFloatList out;
  // A file of one line has no line 1 to start from.
  if (iMin >= pts.size()) return out;
  for (size_t cur = iMin;;) {
    const size_t next = cur + 1;
    if (next == pts.size() || next >= iMax) break;
    out.push_back({pts[cur].x, pts[cur].y});
    cur = next;
  }
  return out;
}

TPointFloatList LoadAndFilterDatFileData(const std::string& filename) {
  return LoadAndFilterDatFileData(filename, LocaleDecimalSeparator());
}

TPointFloatList CsvRecordingRows(std::string_view text, char sep) {
  TPointFloatList out;
  out.reserve(text.size() / 32 + 1);
  LineCursor lines(text);
  lines.Next();  // header
  do {
    const TParam3 f = SplitParam3(lines.Next());
    ParseField(f.first, sep);  // the time must be a number too, as for the filter
    out.push_back({ParseField(f.second, sep), ParseField(f.third, sep)});
  } while (!lines.AtEnd());
  return out;
}

TPointFloatList DatRecordingRows(std::string_view text, char sep) {
  TPointFloatList out;
  out.reserve(text.size() / 16 + 1);
  LineCursor lines(text);
  do {
    const TPointF p = ParseTabPair(lines.Next(), sep);
    out.push_back({p.x, p.y});
  } while (!lines.AtEnd());
  return out;
}

std::string PointClassListText(const TPointFloatList& list) {
  std::string text = "CH1,CH2\r\n";
  text.reserve(text.size() + list.size() * 49);
  for (const TPointFloat_cl& p : list) AppendScientificPairLine(text, p.x, p.y);
  return text;
}

void SavePointClassList(const TPointFloatList& list, const std::string& filename) {
  // The name is made from the recording's, in a folder others may write to: a link planted
  // under it is replaced by the file, never written through.
  WriteFileAtName(filename, PointClassListText(list));
}

std::string RecordingTitle(const std::string& path, IvRecordingKind kind) {
  const std::string name = std::filesystem::path(path).filename().string();
  const bool csv = kind == IvRecordingKind::Csv;
  const char* lower = csv ? ".csv" : ".dat";
  const char* upper = csv ? ".CSV" : ".DAT";
  // Four characters, not bytes: a name ending in a Cyrillic letter loses whole letters.
  if (name.find(lower) != std::string::npos || name.find(upper) != std::string::npos)
    return std::string(Utf8WithoutLast(name, 4));
  return name;
}

std::string FilteredFileName(const std::string& path, IvRecordingKind kind) {
  return (std::filesystem::path(path).parent_path() / (RecordingTitle(path, kind) + " - filtered.csv"))
      .string();
}

}  // namespace varnel
