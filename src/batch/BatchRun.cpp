#include "batch/BatchRun.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>
#include <thread>

#include "app/LineTableFile.h"
#include "curves/LinesFile.h"
#include "app/PeakFiles.h"
#include "app/PeakSearch.h"
#include "app/SpectrumFiles.h"
#include "charttools/XYSeries.h"
#include "container/SpectrsReader.h"
#include "curves/CurvesFile.h"
#include "text/AtomicWrite.h"
#include "text/NumberText.h"
#include "text/TextFile.h"

namespace varnel {

namespace {

namespace fs = std::filesystem;

// The threads for a --jobs value (0: every core).
int ThreadCount(int jobs) {
  return jobs > 0 ? jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// Runs body(0) .. body(n - 1) on `jobs` threads; the calling thread reports `tick(done)`
// about ten times a second until all are done. `stop` makes the threads take no new items.
template <class Body>
void ParallelFor(size_t n, int jobs, const std::atomic<bool>& stop, Body body,
                 const std::function<void(size_t)>& tick) {
  std::atomic<size_t> next{0}, done{0};
  const size_t threads = std::min(static_cast<size_t>(std::max(jobs, 1)), n);
  size_t running = threads;  // guarded by m
  std::mutex m;
  std::condition_variable finished;
  std::vector<std::thread> pool;
  pool.reserve(threads);
  for (size_t t = 0; t < threads; ++t)
    pool.emplace_back([&] {
      for (size_t i; !stop && (i = next++) < n;) {
        body(i);
        ++done;
      }
      std::lock_guard lock(m);
      if (--running == 0) finished.notify_all();
    });
  {
    std::unique_lock lock(m);
    while (running > 0) {
      finished.wait_for(lock, std::chrono::milliseconds(100));
      if (tick) {
        lock.unlock();
        tick(done);
        lock.lock();
      }
    }
  }
  for (std::thread& t : pool) t.join();
  if (tick) tick(done);
}

struct Setup {
  ActiveLines lines;
  TCoeffTable coeffs;
  std::string windowsAdvice;  // ToleranceAdvice's part that holds for every spectrum
};

// What one task gave: its spectra, or the problem that stopped it. `skipped` lists the
// spectra of a container curve left out with KeepGoing; a `fatal` problem is not the file's
// fault (the coefficients) and stops the run even with KeepGoing.
struct Outcome {
  std::vector<BatchSpectrum> spectra;
  std::vector<BatchProblem> skipped;
  std::optional<BatchProblem> problem;
  bool fatal = false;
};

struct Task {
  size_t file;
  int curve;  // -1: a spectrum text file
};

std::string RangesText(const GroupRanges& g) {
  return "I " + FormatInteger(g.ColdFrom) + "-" + FormatInteger(g.ColdTo) + ", II " +
         FormatInteger(g.HotFrom) + "-" + FormatInteger(g.HotTo);
}

// The lines of the range whose peak window holds a sample that is not finite: a spectrum
// that has them is not used, since the peak found without those samples may not be its
// peak. Empty when there are none.
std::string NonFiniteSamplesText(const Setup& setup, const BatchSettings& s, const std::vector<double>& x,
                                 const std::vector<double>& y) {
  const std::vector<int> bad = LinesWithNonFiniteSamples(x, y, setup.lines.lambdas, s.Tolerance);
  if (bad.empty()) return {};
  std::vector<int> lines;
  for (int j : bad) lines.push_back(setup.lines.lines[static_cast<size_t>(j)]);
  return "в окне пика (" + LineNumbersText(lines) +
         ") есть отсчёты, не являющиеся числами (NaN или бесконечность)";
}

BatchSpectrum ProcessSpectrum(const BatchSettings& s, const Setup& setup, std::string file, std::string title,
                              const std::vector<double>& x, const std::vector<double>& y) {
  BatchSpectrum out;
  out.File = std::move(file);
  SpectrumLines lines = AnalyseSpectrumLines(x, y, setup.lines, s.Tolerance, s.Lines);
  out.Peaks.points = FoundPeaks(lines);
  out.Peaks.Title = std::move(title);
  out.Lines = std::move(lines.Lines);
  out.Advice = ToleranceAdvice(x, s.Tolerance, setup.windowsAdvice);
  out.Curve = CurvePoints(out.Peaks, s.RangeFirst, s.FirstK, setup.coeffs, s.Lines.Subtracts());
  const GroupRanges& g = s.Groups;
  if (!RangesAcceptable(g, out.Curve.Count()))
    throw BatchError(
        "группы точек " + RangesText(g) + " не помещаются в кривую из " + FormatInteger(out.Curve.Count()) +
        " точек (найдено пиков: " + FormatInteger(static_cast<long long>(out.Peaks.points.size())) + ")" +
        (out.Advice.empty() ? std::string() : "; " + out.Advice));
  const TemperatureCurve& c = out.Curve;
  out.Cold = MakeGroupFitTableRow(0, out.Peaks.Title, FitGroup::Cold, c.x, c.y, c.line, c.flags, g.ColdFrom,
                                  g.ColdTo, s.Exclusions);
  out.Hot = MakeGroupFitTableRow(0, out.Peaks.Title, FitGroup::Hot, c.x, c.y, c.line, c.flags, g.HotFrom, g.HotTo,
                                 s.Exclusions);
  return out;
}

// The dark spectrum: a spectrum text file, its points put in ascending wavelength.
void ReadDark(const std::string& file, LineAnalysisOptions& o) {
  if (!FileExists(file)) throw BatchError(file + ": темновой спектр не найден");
  bool read = false;
  try {
    read = ReadDarkSpectrum(file, o);
  } catch (const std::exception& e) {
    throw BatchError(file + ": " + e.what());
  }
  if (!read) throw BatchError(file + ": в темновом спектре нет ни одной точки");
}

Setup ReadSetup(BatchSettings& s, FitProvenance& prov) {
  Setup setup;
  if (!FileExists(s.LineTable)) throw BatchError(s.LineTable + ": таблица линий не найдена");
  std::vector<std::string> values;
  try {
    LoadLineTableFile(s.LineTable, values);
  } catch (const std::exception& e) {
    throw BatchError(s.LineTable + ": " + e.what());
  }
  const int count = static_cast<int>(values.size());
  if (count == 0) throw BatchError(s.LineTable + ": в таблице линий нет ни одной линии");
  if (s.RangeLast == 0) s.RangeLast = count;
  if (s.RangeFirst < 1 || s.RangeFirst > s.RangeLast || s.RangeLast > count)
    throw BatchError("диапазон линий " + FormatInteger(s.RangeFirst) + "-" + FormatInteger(s.RangeLast) +
                     " не лежит в таблице линий из " + FormatInteger(count) + " строк");
  setup.lines = ParseActiveLines(values, s.RangeFirst, s.RangeLast, '.');
  if (!FileExists(s.CoeffsFile)) throw BatchError(s.CoeffsFile + ": файл коэффициентов не найден");
  try {
    LoadCoeffs(s.CoeffsFile, setup.coeffs);
  } catch (const std::exception& e) {
    throw BatchError(std::string(e.what()));
  }
  if (!RangesAcceptable(s.Groups, std::nullopt))
    throw BatchError("группы точек " + RangesText(s.Groups) + " заданы неверно: нужно 1 <= от <= до");
  if (!(s.Tolerance > 0)) throw BatchError("погрешность пиков должна быть больше нуля");
  if (!(s.Lines.BaselineWidthNm > 0) || !std::isfinite(s.Lines.BaselineWidthNm))
    throw BatchError("ширина базовой линии должна быть больше нуля");
  if (!s.DarkFile.empty()) ReadDark(s.DarkFile, s.Lines);
  setup.windowsAdvice = ToleranceAdvice({}, setup.lines.lambdas, setup.lines.lines, s.Tolerance);

  prov = MakeFitProvenance(s.LineTable, s.CoeffsFile, s.Tolerance, s.RangeFirst, s.RangeLast, s.Groups,
                           values, &setup.coeffs, s.Lines, s.DarkFile, s.Exclusions);
  return setup;
}

}  // namespace

std::string BatchResult::ToleranceAdvice() const {
  for (const BatchSpectrum& s : Spectra)
    if (!s.Advice.empty()) return s.File + ": " + s.Advice;
  return {};
}

std::vector<FitTableRow> BatchResult::FitRows() const {
  std::vector<FitTableRow> rows;
  rows.reserve(Spectra.size() * 2);
  int number = 0;
  for (const BatchSpectrum& s : Spectra) {
    ++number;
    rows.push_back(s.Cold);
    rows.back().Spectrum = number;
    rows.push_back(s.Hot);
    rows.back().Spectrum = number;
  }
  return rows;
}

BatchResult RunBatch(const BatchSettings& given, const std::vector<std::string>& files,
                     const std::function<void(size_t done, size_t total)>& progress) {
  BatchSettings s = given;
  BatchResult result;
  const Setup setup = ReadSetup(s, result.Provenance);
  const int jobs = ThreadCount(s.Jobs);
  std::atomic<bool> stop{false};

  // Containers are read first (each reader holds its curves for the spectra tasks).
  std::vector<std::unique_ptr<TSpectrsReader>> readers(files.size());
  std::vector<std::optional<BatchProblem>> fileProblems(files.size());
  std::vector<size_t> containers;
  for (size_t f = 0; f < files.size(); ++f) {
    if (!FileExists(files[f]))
      fileProblems[f] = BatchProblem{files[f], "файл не найден"};
    else if (DetectSpectrumFileKind(files[f]) == SpectrumFileKind::Container)
      containers.push_back(f);
  }
  // A single container's bytes are copied by all threads at once; several are read side by side.
  const int readThreads = containers.size() == 1 ? jobs : 1;
  ParallelFor(containers.size(), jobs, stop,
              [&](size_t i) {
                const size_t f = containers[i];
                auto reader = std::make_unique<TSpectrsReader>();
                try {
                  reader->Read(files[f], readThreads);
                  readers[f] = std::move(reader);
                } catch (const std::exception& e) {
                  fileProblems[f] = BatchProblem{files[f], e.what()};
                }
              },
              {});

  std::vector<Task> tasks;
  for (size_t f = 0; f < files.size(); ++f) {
    if (fileProblems[f]) continue;
    if (!readers[f]) {
      tasks.push_back({f, -1});
      continue;
    }
    for (int c = 0; c < readers[f]->CurveCount(); ++c)
      if (!readers[f]->Curve(c).data.YValues().empty()) tasks.push_back({f, c});
  }

  std::vector<Outcome> outcomes(tasks.size());
  auto run = [&](size_t t) {
    const Task& task = tasks[t];
    const std::string& file = files[task.file];
    Outcome& out = outcomes[t];
    std::string title;
    try {
      std::vector<double> x, y;
      if (task.curve < 0) {
        title = fs::path(file).filename().string();
        TextFileReader(file).ReadPairs(x, y);
        StableOrderByX(x, y);
        out.spectra.push_back(ProcessSpectrum(s, setup, file, title, x, y));
      } else {
        const TSpectrsReader& reader = *readers[task.file];
        const TCurve& curve = reader.Curve(task.curve);
        const TCurveData& data = curve.data;
        title = curve.attribs.GetAttributesString(reader.Formats());
        // The file's floats are widened here, on the task's own thread: X once for the curve,
        // then each layer into the same arrays (the steps below reorder and cut x, so each
        // layer starts from the curve's X again).
        const std::vector<double> curveX = data.XValues().Widened();
        for (size_t l = 0; l < data.YValues().size(); ++l) {
          const TFileFloats& layer = data.YValues()[l];
          x.assign(curveX.begin(), curveX.end());
          y.resize(layer.size());
          layer.WidenTo(y.data());
          // A damaged container may hold samples that are not numbers: they never reach a
          // peak, and a spectrum with one in a peak window is left out as a whole.
          if (!AllSamplesFinite(x, y)) {
            if (const std::string bad = NonFiniteSamplesText(setup, s, x, y); !bad.empty()) {
              const std::string where =
                  file + " [" + title +
                  (data.YValues().size() > 1 ? ", слой " + FormatInteger(static_cast<long long>(l) + 1) : "") + "]";
              out.skipped.push_back({where, bad});
              if (!s.KeepGoing) {
                stop = true;
                break;
              }
              continue;
            }
            DropNonFiniteSamples(x, y);
          }
          StableOrderByX(x, y);
          out.spectra.push_back(ProcessSpectrum(s, setup, file, title, x, y));
        }
      }
    } catch (const ECoeffMathError& e) {
      // The coefficient file is at fault, whichever spectrum met it first.
      out.problem = BatchProblem{"", e.what()};
      out.fatal = true;
      out.spectra.clear();
      stop = true;
    } catch (const std::exception& e) {
      out.problem =
          BatchProblem{title.empty() || task.curve < 0 ? file : file + " [" + title + "]", e.what()};
      out.spectra.clear();
      if (!s.KeepGoing) stop = true;
    }
  };
  ParallelFor(tasks.size(), jobs, stop, run, [&](size_t done) {
    if (progress) progress(done, tasks.size());
  });

  // Everything in the order of the files and their curves.
  size_t t = 0;
  for (size_t f = 0; f < files.size(); ++f) {
    if (fileProblems[f]) {
      if (!s.KeepGoing) throw BatchError(fileProblems[f]->File + ": " + fileProblems[f]->Message);
      result.Problems.push_back(*fileProblems[f]);
      continue;
    }
    for (; t < tasks.size() && tasks[t].file == f; ++t) {
      Outcome& o = outcomes[t];
      if (o.problem) {
        const std::string text =
            o.problem->File.empty() ? o.problem->Message : o.problem->File + ": " + o.problem->Message;
        if (!s.KeepGoing || o.fatal) throw BatchError(text);
        result.Problems.push_back(*o.problem);
        continue;
      }
      if (!o.skipped.empty() && !s.KeepGoing)
        throw BatchError(o.skipped.front().File + ": " + o.skipped.front().Message);
      for (BatchSpectrum& sp : o.spectra) result.Spectra.push_back(std::move(sp));
      for (BatchProblem& p : o.skipped) result.Problems.push_back(std::move(p));
    }
  }
  return result;
}

namespace {

// The output files' lines and texts: "Peaks.txt", "PeaksForOrigin.txt" and "Curves.txt" as
// the windows write them, and "Lines.csv".
std::vector<std::string> BatchPeaksLines(const BatchResult& r) {
  std::vector<CurvePeaks> peaks;
  peaks.reserve(r.Spectra.size());
  for (const BatchSpectrum& s : r.Spectra) peaks.push_back(s.Peaks);
  return PeaksFileLines(peaks);
}

std::vector<std::string> BatchPeaksForOriginLines(const BatchResult& r) {
  std::vector<CurvePeaks> peaks;
  peaks.reserve(r.Spectra.size());
  for (const BatchSpectrum& s : r.Spectra) peaks.push_back(s.Peaks);
  return PeaksForOriginLines(peaks);
}

std::vector<std::string> BatchCurvesLines(const BatchResult& r) {
  std::vector<CurvesFileSeries> series;
  series.reserve(r.Spectra.size());
  for (const BatchSpectrum& s : r.Spectra) series.push_back({false, s.Curve.x, s.Curve.y, s.Curve.line});
  return CurvesFileLines(series);
}

std::string BatchLinesCsv(const BatchResult& r) {
  std::vector<LinesFileSpectrum> spectra;
  spectra.reserve(r.Spectra.size());
  for (const BatchSpectrum& s : r.Spectra)
    spectra.push_back({s.Peaks.Title, s.Lines, FittedLines(s.Curve.line, s.Cold), FittedLines(s.Curve.line, s.Hot)});
  return LinesCsv(r.Provenance, spectra);
}

// The names of the files a run writes (Fits.csv or Fits.json, not both).
const std::vector<std::string>& BatchOutputNames() {
  static const std::vector<std::string> names = {"Peaks.txt", "PeaksForOrigin.txt", "Curves.txt", "Fits.csv",
                                                 "Fits.json", "Lines.csv"};
  return names;
}

}  // namespace

std::vector<std::string> WriteBatchFiles(const BatchResult& r, const std::string& folder, bool json, int jobs) {
  const fs::path dir(folder.empty() ? "." : folder);
  FileContent files[] = {
      {(dir / "Peaks.txt").string(), {}},
      {(dir / "PeaksForOrigin.txt").string(), {}},
      {(dir / "Curves.txt").string(), {}},
      {(dir / (json ? "Fits.json" : "Fits.csv")).string(), {}},
      {(dir / "Lines.csv").string(), {}},
  };
  // The texts do not depend on each other: they are made side by side, the largest (Lines.csv)
  // first. A failure is raised for the first file in the list that failed, before any is written.
  const std::function<std::string()> texts[std::size(files)] = {
      [&] { return EncodeTextLines(BatchPeaksLines(r)); },
      [&] { return EncodeTextLines(BatchPeaksForOriginLines(r)); },
      [&] { return EncodeTextLines(BatchCurvesLines(r)); },
      [&] {
        const std::vector<FitTableRow> rows = r.FitRows();
        return json ? FitTableJson(r.Provenance, rows) : FitTableCsv(r.Provenance, rows);
      },
      [&] { return BatchLinesCsv(r); },
  };
  constexpr size_t kOrder[std::size(files)] = {4, 0, 2, 1, 3};
  std::exception_ptr errors[std::size(files)];
  const std::atomic<bool> stop{false};
  ParallelFor(std::size(files), ThreadCount(jobs), stop,
              [&](size_t i) {
                const size_t f = kOrder[i];
                try {
                  files[f].bytes = texts[f]();
                } catch (...) {
                  errors[f] = std::current_exception();
                }
              },
              {});
  for (const std::exception_ptr& e : errors)
    if (e) std::rethrow_exception(e);
  // All of them or none: each is written whole to its temporary file before any is renamed.
  // What a run that was killed while writing left behind goes first.
  RemoveStaleTemporaries(dir.string(), BatchOutputNames());
  ReplaceFilesTogether(files);
  std::vector<std::string> paths;
  for (const FileContent& f : files) paths.push_back(f.path);
  return paths;
}

}  // namespace varnel
