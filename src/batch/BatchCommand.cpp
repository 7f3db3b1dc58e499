#include "batch/BatchCommand.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <ostream>
#include <sstream>

#include "batch/BatchRun.h"
#include "batch/ProbeBatch.h"
#include "text/NumberText.h"
#include "text/Version.h"

namespace varnel {

namespace {

// "A-B" with whole numbers A and B.
bool ParsePair(const std::string& text, int& a, int& b) {
  const size_t dash = text.find('-', 1);
  if (dash == std::string::npos) return false;
  long long x = 0, y = 0;
  if (!TryParseInteger(text.substr(0, dash), x) || !TryParseInteger(text.substr(dash + 1), y)) return false;
  if (x < 0 || y < 0 || x > 1000000 || y > 1000000) return false;
  a = static_cast<int>(x);
  b = static_cast<int>(y);
  return true;
}

// Characters on the terminal of a UTF-8 text (its bytes that start a character).
std::size_t DisplayWidth(const std::string& text) {
  std::size_t n = 0;
  for (const unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

// The help of the command line in Russian, its columns aligned by the characters shown rather
// than by bytes (each Cyrillic letter takes two bytes).
class RussianHelp : public CLI::Formatter {
 public:
  RussianHelp() {
    label("Usage", "Использование");
    label("OPTIONS", "ПАРАМЕТРЫ");
    label("Positionals", "Аргументы");
    label("Options", "Параметры");
    label("REQUIRED", "(обязательно)");
    column_width(32);
  }
  std::string make_option(const CLI::Option* opt, bool isPositional) const override {
    const std::string name = "  " + make_option_name(opt, isPositional) + make_option_opts(opt);
    const std::string desc = make_option_desc(opt);
    const std::size_t width = DisplayWidth(name);
    std::string out = name;
    if (!desc.empty()) {
      if (width >= column_width_)
        out += "\n" + std::string(column_width_, ' ');
      else
        out += std::string(column_width_ - width, ' ');
      out += desc;
    }
    return out + "\n";
  }
};

}  // namespace

std::string ProgressBarText(size_t done, size_t total, int width) {
  const size_t filled = total == 0 ? 0 : std::min(done, total) * static_cast<size_t>(width) / total;
  return "\r[" + std::string(filled, '#') + std::string(static_cast<size_t>(width) - filled, '.') + "] " +
         FormatInteger(static_cast<long long>(done)) + "/" + FormatInteger(static_cast<long long>(total)) +
         " спектров";
}

int BatchMain(int argc, const char* const* argv, std::ostream& out, std::ostream& err, bool progressBar) {
  if (argc >= 2 && std::string_view(argv[1]) == "probe") return ProbeBatchMain(argc - 1, argv + 1, out, err);
  BatchSettings s;
  std::vector<std::string> files;
  std::string range, groups, baseline, folder = ".";
  bool json = false, quiet = false;

  CLI::App app{
      "Температуры целой серии спектров без окон: поиск пиков, температурные кривые и стандартная обработка "
      "МНК по группам I и II, как в окнах программы. Пишет Peaks.txt, PeaksForOrigin.txt, Curves.txt, "
      "таблицу "
      "результатов аппроксимации Fits.csv (или Fits.json) и Lines.csv (пик, базовая линия и отметки каждой линии).",
      "varnel-batch"};
  app.formatter(std::make_shared<RussianHelp>());
  app.option_defaults()->group("Параметры");
  app.failure_message([](const CLI::App*, const CLI::Error& e) {
    return std::string(e.what()) + "\nПодробнее: varnel-batch --help\n";
  });
  app.set_help_flag("-h,--help", "показать эту справку и выйти");
  app.set_version_flag("-V,--version", std::string("varnel-batch (Varnel Utility) ") + ProgramVersion(),
                       "показать версию программы и выйти");
  app.add_option("ФАЙЛ", files, "файлы спектров (*.txt) и контейнеры спектров (*.spectrs)")
      ->required()
      ->type_name("");
  app.add_option("-l,--lines", s.LineTable, "таблица линий")->type_name("ФАЙЛ")->capture_default_str();
  app.add_option("-c,--coeffs", s.CoeffsFile, "коэффициенты линий")->type_name("ФАЙЛ")->capture_default_str();
  app.add_option("-t,--tolerance", s.Tolerance, "погрешность определения пика, нм, больше нуля")
      ->type_name("ЧИСЛО")
      ->check(CLI::Validator(CLI::PositiveNumber).description(""))
      ->capture_default_str();
  app.add_option("-r,--range", range, "диапазон линий, номера строк таблицы линий (по умолчанию вся таблица)")
      ->type_name("ОТ-ДО");
  app.add_option("-g,--groups", groups, "номера точек групп I и II (по умолчанию 1-9,10-23)")
      ->type_name("ОТ-ДО,ОТ-ДО");
  app.add_option("-o,--output", folder, "папка результатов (создаётся при необходимости)")
      ->type_name("ПАПКА")
      ->capture_default_str();
  app.add_flag("--json", json, "таблица результатов в Fits.json вместо Fits.csv");
  app.add_flag("-k,--keep-going", s.KeepGoing, "сообщить о плохом файле или спектре и продолжить без него");
  app.add_option("-j,--jobs", s.Jobs, "число потоков, от 1 до 4096 (по умолчанию все ядра)")
      ->type_name("N")
      ->check(CLI::Range(1, 4096).description(""));
  app.add_flag("-q,--quiet", quiet, "без индикатора хода работы");
  app.add_option("--dark", s.DarkFile,
                 "темновой спектр (файл спектра): вычитается из каждого спектра, перенесённый на его длины волн")
      ->type_name("ФАЙЛ");
  app.add_option("--baseline", baseline,
                 "автоматическая базовая линия каждого спектра (SNIP) вычитается до поиска пиков; ШИРИНА, нм - "
                 "самая широкая деталь спектра, которая ещё считается линией (по умолчанию 1)")
      ->type_name("auto[:ШИРИНА]");
  app.add_flag("--refine-peaks", s.Lines.RefinePeaks,
               "положение и высота пика - вершина логарифмической параболы (гауссова контура) по наибольшей точке и "
               "двум соседним");
  app.add_flag("--exclude-flagged", s.Exclusions.ExcludeFlagged,
               "не включать в группы I и II точки линий с отметками (missing, edge, shared, broad, saturated, weak)");
  app.add_flag("--reject-outliers", s.Exclusions.RejectOutliers,
               "отбраковывать в группах точки, чей остаток больше 3σ разброса остальных (не более четверти точек)");
  app.footer(
      "Код возврата: 0 - всё записано; 1 - ошибка, ничего не записано; 2 - неверная командная строка; "
      "3 - записано, но часть файлов или спектров пропущена (--keep-going).");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e, out, err);
    return code == 0 ? kBatchOk : kBatchUsage;
  }
  const std::string me = "varnel-batch: ";
  if (!range.empty() && !ParsePair(range, s.RangeFirst, s.RangeLast)) {
    err << me << "--range: ожидается ОТ-ДО, например 1-24, а не \"" << range << "\"\n";
    return kBatchUsage;
  }
  if (!groups.empty()) {
    const size_t comma = groups.find(',');
    GroupRanges& g = s.Groups;
    if (comma == std::string::npos || !ParsePair(groups.substr(0, comma), g.ColdFrom, g.ColdTo) ||
        !ParsePair(groups.substr(comma + 1), g.HotFrom, g.HotTo)) {
      err << me << "--groups: ожидается ОТ-ДО,ОТ-ДО, например 1-9,10-23, а не \"" << groups << "\"\n";
      return kBatchUsage;
    }
  }

  if (!baseline.empty()) {
    double width = kDefaultBaselineWidthNm;
    bool ok = baseline == "auto";
    if (!ok && baseline.rfind("auto:", 0) == 0) {
      try {
        width = ParseNumber(baseline.substr(5), '.');
        ok = width > 0 && std::isfinite(width);
      } catch (const std::exception&) {
      }
    }
    if (!ok) {
      err << me << "--baseline: ожидается auto или auto:ШИРИНА с шириной в нм больше нуля, например auto:0.5, а не \""
          << baseline << "\"\n";
      return kBatchUsage;
    }
    s.Lines.AutoBaseline = true;
    s.Lines.BaselineWidthNm = width;
  }

  const auto start = std::chrono::steady_clock::now();
  bool drawn = false;
  auto progress = [&](size_t done, size_t total) {
    if (quiet || !progressBar) return;
    if (!drawn && std::chrono::steady_clock::now() - start < std::chrono::seconds(1)) return;
    drawn = true;
    err << ProgressBarText(done, total, 30) << std::flush;
  };
  try {
    const BatchResult r = RunBatch(s, files, progress);
    if (drawn) err << "\n";
    if (const std::string advice = r.ToleranceAdvice(); !advice.empty()) err << me << "предупреждение: " << advice << "\n";
    for (const BatchProblem& p : r.Problems) err << me << p.File << ": " << p.Message << " (пропущен)\n";
    if (r.Spectra.empty()) {
      err << me << "ни один спектр не обработан, ничего не записано\n";
      return kBatchFailed;
    }
    std::filesystem::create_directories(folder);
    WriteBatchFiles(r, folder, json);
    return r.Problems.empty() ? kBatchOk : kBatchSkipped;
  } catch (const std::exception& e) {
    if (drawn) err << "\n";
    err << me << e.what() << "\n";
    return kBatchFailed;
  }
}

}  // namespace varnel
