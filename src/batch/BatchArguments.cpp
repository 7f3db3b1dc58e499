// The command line of varnel-batch read into settings, and the texts it prints.
#include "batch/BatchCommand.h"
#include "batch/RussianHelp.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <ostream>
#include <sstream>

#include "text/Encoding.h"
#include "text/NumberText.h"
#include "text/Version.h"

namespace varnel {

namespace {

// "A-B" with whole numbers A and B, each from `least` to 1000000.
bool ParsePair(const std::string& text, int least, int& a, int& b) {
  // The search starts at index 1, so a leading minus sign is not taken as the separator. For
  // example, "-3-5" splits into "-3" and "5", and the range check then refuses it.
  const size_t dash = text.find('-', 1);
  if (dash == std::string::npos) return false;
  long long x = 0, y = 0;
  if (!TryParseInteger(text.substr(0, dash), x) || !TryParseInteger(text.substr(dash + 1), y)) return false;
  // The bounds are checked in long long before narrowing, so the casts below cannot overflow. The
  // order of A and B is not checked here.
  if (x < least || y < least || x > 1000000 || y > 1000000) return false;
  // The outputs are written only on success. On failure, a and b keep their earlier values.
  a = static_cast<int>(x);
  b = static_cast<int>(y);
  return true;
}

// The C1 controls (U+0080 to U+009F, CSI among them) are well-formed UTF-8: C2 80 to C2 9F.
bool IsC1Control(std::string_view text, size_t i, size_t n) {
  // n == 2 matters because only two-byte sequences start with C2. Since the sequence is already
  // known to be well-formed, its second byte is at least 0x80, so checking the upper bound alone
  // selects C2 80 to C2 9F.
  return n == 2 && static_cast<unsigned char>(text[i]) == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
}

}  // namespace

// Works byte by byte. C0 controls and DEL are replaced one byte at a time. Otherwise
// Utf8SequenceLength gives the length of a valid sequence, or 0, and in that case the one byte
// becomes "?" and the scan resumes at the next byte.
std::string TerminalText(std::string_view text, bool keepLineEnds) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) {
      // "\n" is kept only with keepLineEnds. "\r" and tab always become "?".
      out.push_back(keepLineEnds && c == '\n' ? '\n' : '?');
      ++i;
      continue;
    }
    const size_t n = Utf8SequenceLength(text, i);
    if (n == 0 || IsC1Control(text, i, n)) {
      out.push_back('?');
      ++i;
      continue;
    }
    // Valid sequences are copied unchanged, whatever script they are in.
    out.append(text, i, n);
    i += n;
  }
  return out;
}

void SayTo(std::ostream& err, std::string_view who, std::string_view text) {
  err << who << ": " << TerminalText(text) << "\n";
}

// done is clamped to total, so the bar never overruns its width, but the count still prints the
// real done. For example, done 7, total 20 and width 30 gives 7*30/20 = 10 "#" and 20 ".". A total
// of 0 gives an empty bar. The leading "\r" makes each frame overwrite the last one.
std::string ProgressBarText(size_t done, size_t total, int width) {
  const size_t filled = total == 0 ? 0 : std::min(done, total) * static_cast<size_t>(width) / total;
  return "\r[" + std::string(filled, '#') + std::string(static_cast<size_t>(width) - filled, '.') + "] " +
         FormatInteger(static_cast<long long>(done)) + "/" + FormatInteger(static_cast<long long>(total)) +
         " спектров";
}

// CLI11 fills the settings directly. Tolerance, range, groups and baseline are read as strings and
// checked afterwards, each with its own message. The first bad value returns with Exit =
// kBatchUsage. Exit stays -1 only when there is work to run.
BatchCommandLine ParseBatchCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  BatchCommandLine c;
  BatchSettings& s = c.Settings;
  std::string range, groups, tolerance, baseline;

  CLI::App app{
      "Температуры целой серии спектров без окон: поиск пиков, температурные кривые и стандартная обработка "
      "МНК по группам I и II, как в окнах программы. Пишет Peaks.txt, PeaksForOrigin.txt, Curves.txt, "
      "таблицу "
      "результатов аппроксимации Fits.csv (или Fits.json) и Lines.csv (пик, базовая линия и отметки каждой линии).",
      "varnel-batch"};
  UseRussianHelp(app, "varnel-batch");
  app.set_version_flag("-V,--version", std::string("varnel-batch (Varnel Utility) ") + ProgramVersion(),
                       "показать версию программы и выйти");
  // The file list is a required positional option. Without it, parsing fails and ParseOrSay
  // reports it.
  app.add_option("ФАЙЛ", c.Files, "файлы спектров (*.txt) и контейнеры спектров (*.spectrs)")
      ->required()
      ->type_name("");
  app.add_option("-l,--lines", s.LineTable, "таблица линий")->type_name("ФАЙЛ")->capture_default_str();
  app.add_option("-c,--coeffs", s.CoeffsFile, "коэффициенты линий")->type_name("ФАЙЛ")->capture_default_str();
  // The tolerance is read as text so that a bad value gets the message below. Its help default is
  // shown from s.Tolerance.
  app.add_option("-t,--tolerance", tolerance, "погрешность определения пика, нм")
      ->type_name("ЧИСЛО")
      ->default_str(FormatGeneral(s.Tolerance, 15, 0, '.'));
  app.add_option("-r,--range", range, "диапазон линий, номера строк таблицы линий (по умолчанию вся таблица)")
      ->type_name("ОТ-ДО");
  app.add_option("-g,--groups", groups, "номера точек групп I и II (по умолчанию 1-9,10-23)")
      ->type_name("ОТ-ДО,ОТ-ДО");
  app.add_option("-o,--output", c.Folder, "папка результатов (создаётся при необходимости)")
      ->type_name("ПАПКА")
      ->capture_default_str();
  app.add_flag("--json", c.Json, "таблица результатов в Fits.json вместо Fits.csv");
  app.add_flag("-k,--keep-going", s.KeepGoing, "сообщить о плохом файле или спектре и продолжить без него");
  app.add_option("-j,--jobs", s.Jobs, "число потоков, от 1 до 4096 (по умолчанию все ядра)")
      ->type_name("N")
      ->check(CLI::Range(1, 4096).description(""));
  app.add_flag("-q,--quiet", c.Quiet, "без индикатора хода работы");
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

  // A code here means there is nothing to run. A code of 0 (help or version) becomes kBatchOk, and
  // any other code becomes kBatchUsage.
  if (const std::optional<int> code = ParseOrSay(app, argc, argv, out, err)) {
    c.Exit = *code == 0 ? kBatchOk : kBatchUsage;
    return c;
  }
  // c is captured by reference, so the copy this returns already carries Exit = kBatchUsage.
  auto usage = [&](const std::string& text) {
    SayTo(err, "varnel-batch", text);
    c.Exit = kBatchUsage;
    return c;
  };
  if (!tolerance.empty()) {
    double t = 0;
    // !(t > 0) also refuses NaN, and isfinite refuses infinity. Blanks around the number are
    // trimmed first.
    if (!ParseToken(TrimBlanks(tolerance), t) || !std::isfinite(t) || !(t > 0))
      return usage("--tolerance: ожидается число больше нуля, например 0.075, а не \"" + tolerance + "\"");
    s.Tolerance = t;
  }
  // Line numbers start at 1; the range is named as it was given.
  if (!range.empty() && !ParsePair(range, 1, s.RangeFirst, s.RangeLast))
    return usage("--range: ожидается ОТ-ДО из номеров строк от 1, например 1-24, а не \"" + range + "\"");
  if (!groups.empty()) {
    // The value is split at the first comma. Here the lower bound is 0, so "0-9" passes this check
    // and is left to ReadSetup's 1 <= from <= to test.
    const size_t comma = groups.find(',');
    GroupRanges& g = s.Groups;
    if (comma == std::string::npos || !ParsePair(groups.substr(0, comma), 0, g.ColdFrom, g.ColdTo) ||
        !ParsePair(groups.substr(comma + 1), 0, g.HotFrom, g.HotTo))
      return usage("--groups: ожидается ОТ-ДО,ОТ-ДО, например 1-9,10-23, а не \"" + groups + "\"");
  }
  if (!baseline.empty()) {
    double width = kDefaultBaselineWidthNm;
    bool ok = baseline == "auto";
    // rfind with position 0 is a prefix test. "auto" keeps the default width and "auto:0.5" gives
    // 0.5. A width that does not parse, is zero or negative, or is not finite is refused.
    if (!ok && baseline.rfind("auto:", 0) == 0) ok = ParseToken(baseline.substr(5), width) && std::isfinite(width) && width > 0;
    if (!ok)
      return usage("--baseline: ожидается auto или auto:ШИРИНА с шириной в нм больше нуля, например auto:0.5, а не \"" +
                   baseline + "\"");
    // Both fields are set only after the value is checked, so a refused baseline changes nothing.
    s.Lines.AutoBaseline = true;
    s.Lines.BaselineWidthNm = width;
  }
  return c;
}

}  // namespace varnel
