/*
 * Connects the line-fit kernel to charts and to the user. Series values are read as floats and
 * fitted by ALGLIB's linear least-squares solver, and fit lines are removed or appended by tag.
 * The export path asks for a folder through the current Prompts, writes one CSV per series named
 * from its title, and reports the outcome in a message box. Values that do not fit a float raise
 * an arithmetic error instead of reaching the fit.
 */
#include "charttools/toolUtils.h"

#include <interpolation.h>

#include <cmath>

#include "platform/Chart.h"
#include "platform/Prompts.h"
#include "text/CheckedMath.h"
#include "text/Errors.h"
#include "text/NumberText.h"
#include "text/TextFile.h"

namespace varnel {

namespace {
// The smallest magnitude that rounds to infinity as a float: FLT_MAX plus half an ulp
// (the tie goes to the even neighbour, which is infinity).
constexpr double kFloatOverflow = 0x1.ffffffp+127;

const char* const kPickFolderTitle = "Выберите папку для сохранения данных";
const char* const kNoFolderMessage = "Не выбрана папка для сохранения файлов!";
const char* const kSavedMessage = "Данные успешно сохранены!";
}  // namespace

// Non-finite input is rejected by CheckFinite before the range test, so the cast never sees a NaN
// or an infinity.
float RoundToSingle(double v) {
  CheckFinite(v);
  if (std::fabs(v) >= kFloatOverflow) throw EMathError("Floating point overflow");
  return static_cast<float>(v);
}

void FitLineLSQ(const TPointArr& points, TLineFit& fit) {
  const auto n = static_cast<alglib::ae_int_t>(points.size());
  // No points leave fit untouched.
  if (n == 0) return;
  alglib::real_1d_array y;
  alglib::real_2d_array basis;
  y.setlength(n);
  basis.setlength(n, 2);
  for (alglib::ae_int_t i = 0; i < n; ++i) {
    const TPointF& p = points[static_cast<size_t>(i)];
    y[i] = p.y;
    basis[i][0] = 1.0;
    basis[i][1] = p.x;
  }
  alglib::ae_int_t info = 0;
  alglib::real_1d_array c;
  alglib::lsfitreport rep;
  try {
    // The basis columns are 1 and x, so c[0] is the intercept and c[1] the slope; ALGLIB's own
    // errors come out as argument errors.
    alglib::lsfitlinear(y, basis, n, 2, info, c, rep);
  } catch (const alglib::ap_error& e) {
    throw EArgumentError(e.msg);
  }
  // The completion code is not examined: the SVD-based solver gives usable coefficients
  // for degenerate data too, and those are what the callers draw.
  fit.A = c[1];
  fit.B = c[0];
  fit.Err = rep.avgrelerror;
}

TPointArr GetSeriesPoints(const ChartSeries& series) {
  const auto xs = series.Xs();
  const auto ys = series.Ys();
  TPointArr out(xs.size());
  for (size_t i = 0; i < xs.size(); ++i) out[i] = {RoundToSingle(xs[i]), RoundToSingle(ys[i])};
  return out;
}

TPointArr GetSeriesPointsRange(const ChartSeries& series, int first, int last) {
  TPointArr out;
  // first and last are 1-based and inclusive: first 2 and last 4 copy the points at indices 1 to
  // 3, and any range outside the series gives no points.
  if (last < first || first < 1 || last > series.Count()) return out;
  out.reserve(static_cast<size_t>(last - first + 1));
  for (int k = first; k <= last; ++k)
    out.push_back({RoundToSingle(series.X(k - 1)), RoundToSingle(series.Y(k - 1))});
  return out;
}

void FitSeriesLine(const Chart& chart, int index, TLineFit& fit) {
  // A bad index returns quietly and leaves fit unchanged, while the range variant below throws for
  // the same case.
  if (index < 0 || index >= chart.SeriesCount()) return;
  FitLineLSQ(GetSeriesPoints(chart.Series(index)), fit);
}

void FitSeriesLineRange(const Chart& chart, int index, int first, int last, TLineFit& fit) {
  if (index < 0 || index >= chart.SeriesCount()) throw EArgumentError("bad borders");
  const ChartSeries& s = chart.Series(index);
  // The range checks repeat those of GetSeriesPointsRange so that a bad range throws here instead
  // of fitting an empty array.
  if (last < first || first < 1 || last > s.Count()) throw EArgumentError("bad borders");
  FitLineLSQ(GetSeriesPointsRange(s, first, last), fit);
}

void DeleteFitSeries(Chart& chart, std::uint8_t tag) {
  // Walking from the last series down keeps the indices still to visit valid after each removal;
  // only fast-line series are removed, of any tag when AllSeriesTag is given.
  for (int i = chart.SeriesCount() - 1; i >= 0; --i) {
    const ChartSeries& s = chart.Series(i);
    if (s.IsFastLine() && (tag == AllSeriesTag || s.Tag() == tag)) chart.RemoveSeries(i);
  }
}

ChartSeries& AppendSeries(Chart& chart, const DetachedSeries& s) {
  ChartSeries& out = chart.AddSeries(SeriesKind::FastLine, s.title);
  out.SetColor(s.color);
  out.SetTag(s.tag);
  out.AddPoints(s.x, s.y);
  return out;
}

std::string SelectSaveFolder() {
  std::string folder;
  // A cancelled picker gives kNoFolderMarker, the value SaveChartSeriesCsv checks for.
  if (!Prompts::Current().PickFolder(kPickFolderTitle, folder)) return kNoFolderMarker;
  // The path ends at its first NUL, as a C string would; an empty answer names no folder.
  const size_t nul = folder.find('\0');
  if (nul != std::string::npos) folder.resize(nul);
  if (folder.empty()) return kNoFolderMarker;
  return folder;
}

std::string PointsCsvText(const TPointVector& points) {
  std::string text;
  // Two 23-character numbers, a comma and CR LF per point.
  text.reserve(points.size() * 49);
  for (const TPointF& p : points) AppendScientificPairLine(text, p.x, p.y);
  return text;
}

void SavePointsCsv(const TPointVector& points, const std::string& stem, const std::string& suffix) {
  WriteFileAtomic(stem + suffix + ".csv", PointsCsvText(points));
}

std::string SafeFileTitle(const std::string& title) {
  if (title == "." || title == "..") return "_";
  std::string out = title;
  for (char& ch : out)
    if (ch == '/' || ch == '\\' || ch == '\0') ch = '_';
  return out;
}

void SaveChartSeriesCsv(const Chart& chart, const std::string& suffix) {
  const std::string folder = SelectSaveFolder();
  if (folder == kNoFolderMarker) {
    Prompts::Current().Message(kNoFolderMessage, MessageIcon::Information);
    return;
  }
  for (int i = 0; i < chart.SeriesCount(); ++i) {
    const ChartSeries& s = chart.Series(i);
    // Each file is folder/SafeFileTitle(title) plus the suffix and ".csv"; the success message
    // comes only after every series is written, so a write that throws ends the loop without it.
    SavePointsCsv(GetSeriesPoints(s), folder + "/" + SafeFileTitle(s.Title()), suffix);
  }
  Prompts::Current().Message(kSavedMessage, MessageIcon::Information);
}

}  // namespace varnel
