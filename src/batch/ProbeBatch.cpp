/*
 * Runs the probe analysis over many recordings without a window and writes its tables.
 * RunProbeBatch reads and analyses each file in turn, collecting one item per good recording and,
 * with KeepGoing, one problem per failure. WriteProbeBatchFiles turns the items into the table
 * text and the optional EEDF texts and replaces them all together. ProbeBatchMain parses the
 * command line, calls the two in that order and maps the outcome to an exit code.
 */
#include "batch/ProbeBatch.h"
#include "batch/RussianHelp.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <ostream>
#include <sstream>

#include "batch/BatchCommand.h"
#include "charttools/SeriesFileNames.h"
#include "text/AtomicWrite.h"
#include "text/CsvText.h"
#include "text/Errors.h"
#include "text/NumberText.h"
#include "text/TextFile.h"
#include "text/Version.h"

namespace varnel {

namespace {

namespace fs = std::filesystem;

// The recording kind follows the extension compared without regard to case: "x.DAT" reads as Dat,
// and any other name, with or without ".csv", reads as Csv.
std::string TitleOf(const std::string& file) {
  std::string lower = file;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return RecordingTitle(file, lower.ends_with(".dat") ? IvRecordingKind::Dat : IvRecordingKind::Csv);
}

// A reader's English texts in the words of the batch run.
std::string Message(const std::exception& e) {
  // Only the exact text "File not found" is translated; every other message passes through
  // unchanged.
  const std::string what = e.what();
  if (what == "File not found") return "файл не найден";
  return what;
}

}  // namespace

ProbeBatchResult RunProbeBatch(const ProbeBatchSettings& s, const std::vector<std::string>& files) {
  ProbeBatchResult r;
  // The provenance is filled once, before any file is read, so every row written shares the same
  // version, date and settings.
  r.Provenance.Version = ProgramVersion();
  r.Provenance.Date = ProvenanceNow();
  r.Provenance.Settings = s.Probe;
  r.Provenance.Averaged = s.Sweeps == SweepChoice::Averaged;
  for (const std::string& file : files) {
    try {
      // The item is pushed only after both the reading and AnalyseProbe return, so a file that
      // throws at either step adds nothing to Items.
      const ProbeRecording rec = ReadProbeRecording(file, s.Sweeps, '.', LocaleDecimalSeparator());
      ProbeBatchItem item{file, TitleOf(file), {file, AnalyseProbe(rec.v, rec.i, s.Probe), {}, rec.sweeps}};
      r.Items.push_back(std::move(item));
    } catch (const std::exception& e) {
      // Without KeepGoing the first failure ends the run with the file's name in front of the
      // message; with it the failure is recorded and the loop moves on to the next file.
      if (!s.KeepGoing) throw ProbeBatchError(file + ": " + Message(e));
      r.Problems.emplace_back(file, Message(e));
    }
  }
  return r;
}

std::vector<std::string> WriteProbeBatchFiles(const ProbeBatchResult& r, const std::string& folder, bool json,
                                              bool eedf) {
  // An empty folder means the current one.
  const fs::path dir(folder.empty() ? "." : folder);
  std::vector<ProbeTableRow> rows;
  for (const ProbeBatchItem& item : r.Items) rows.push_back(item.Row);
  // All files or none, as the campaign run writes its own.
  std::vector<FileContent> files;
  // Both table names are listed whatever json says, so that temporaries left behind under either
  // name are removed before writing.
  std::vector<std::string> names = {"Probe.csv", "Probe.json"};
  files.push_back({(dir / (json ? "Probe.json" : "Probe.csv")).string(),
                   json ? ProbeTableJson(r.Provenance, rows, "Файл") : ProbeTableCsv(r.Provenance, rows, "Файл")});
  if (eedf) {
    std::vector<std::string> titles;
    for (const ProbeBatchItem& item : r.Items) titles.push_back(item.Title);
    // SeriesFileNames gives one name per title in the same order, numbering repeated titles, so
    // eedfNames[k] belongs to Items[k].
    const std::vector<std::string> eedfNames = SeriesFileNames(titles, " - EEDF");
    for (std::size_t k = 0; k < r.Items.size(); ++k) {
      names.push_back(eedfNames[k]);
      files.push_back(
          {(dir / eedfNames[k]).string(), EedfCsv(r.Provenance, r.Items[k].File, *r.Items[k].Row.Result)});
    }
  }
  // Stale temporaries go first, then every file is replaced in one step; the paths returned follow
  // the order of files: the table first, then each EEDF file in item order.
  RemoveStaleTemporaries(dir.string(), names);
  ReplaceFilesTogether(files);
  std::vector<std::string> written;
  for (const FileContent& f : files) written.push_back(f.path);
  return written;
}

int ProbeBatchMain(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  ProbeBatchSettings s;
  std::vector<std::string> files;
  std::string folder = ".", window;
  bool json = false, eedf = false, all = false;
  CLI::App app{
      "Анализ зондовых ВАХ без окон: плавающий потенциал, потенциал плазмы, Te, токи насыщения, "
      "концентрации и ФРЭЭ каждой записи. Пишет Probe.csv (или Probe.json) и с --eedf файлы "
      "\"<имя> - EEDF.csv\".",
      "varnel-batch probe"};
  UseRussianHelp(app, "varnel-batch probe");
  app.add_option("ЗАПИСЬ", files, "записи ВАХ (*.csv: время, CH1, CH2; *.dat: CH1 TAB CH2) или отфильтрованные файлы")
      ->required()
      ->type_name("");
  app.add_option("--area", s.Probe.AreaM2, "площадь зонда, м², больше нуля (без неё концентрации не считаются)")
      ->type_name("М2")
      ->check(CLI::Validator(CLI::PositiveNumber).description(""));
  app.add_option("--ion-mass", s.Probe.IonMassU, "масса иона, а.е.м., больше нуля (по умолчанию аргон)")
      ->type_name("U")
      ->check(CLI::Validator(CLI::PositiveNumber).description(""))
      ->capture_default_str();
  app.add_option("--window", window,
                 "окно производной: число точек (например 501), ширина в вольтах (например 0.8V) или auto "
                 "(по умолчанию: 0.2 Te для dI/dV, 1 Te для ФРЭЭ)")
      ->type_name("N");
  app.add_flag("--all-sweeps", all, "усреднить все подъёмы напряжения записи (иначе - один, как в окне ВАХ)");
  app.add_option("-o,--output", folder, "папка результатов (создаётся при необходимости)")
      ->type_name("ПАПКА")
      ->capture_default_str();
  app.add_flag("--json", json, "таблица результатов в Probe.json вместо Probe.csv");
  app.add_flag("--eedf", eedf, "ФРЭЭ каждой записи в \"<имя> - EEDF.csv\"");
  app.add_flag("-k,--keep-going", s.KeepGoing, "сообщить о плохой записи и продолжить без неё");
  app.footer(
      "Код возврата: 0 - всё записано; 1 - ошибка, ничего не записано; 2 - неверная командная строка; "
      "3 - записано, но часть записей пропущена (--keep-going).");
  // A parse that ends the run here gives 0 for help or version, which counts as success, and any
  // other library code is reported as a command-line mistake.
  if (const std::optional<int> code = ParseOrSay(app, argc, argv, out, err))
    return *code == 0 ? kBatchOk : kBatchUsage;
  const std::string me = "varnel-batch probe: ";
  // File names and messages may hold control characters: never raw to the terminal.
  auto say = [&](const std::string& text) { err << me << TerminalText(text) << "\n"; };
  // The window is parsed only when given; left empty, s.Probe.Window keeps its default.
  if (!window.empty()) {
    const std::optional<DeriveWindow> w = ParseDeriveWindow(window);
    if (!w) {
      say("--window: ожидается число точек не меньше 5, ширина в вольтах (0.8V) или auto, а не \"" + window + "\"");
      return kBatchUsage;
    }
    s.Probe.Window = *w;
  }
  // Without --all-sweeps only the filtered sweep is used.
  s.Sweeps = all ? SweepChoice::Averaged : SweepChoice::Filtered;
  try {
    // The separator scope lives until the try block ends, so the reading and the writing both
    // happen under it.
    DecimalSeparatorScope sep('.');
    const ProbeBatchResult r = RunProbeBatch(s, files);
    // Skipped files are reported before anything is written, and when every file was skipped the
    // folder is neither created nor written to.
    for (const auto& [file, message] : r.Problems) say(file + ": " + message + " (пропущена)");
    if (r.Items.empty()) {
      say("ни одна запись не обработана, ничего не записано");
      return kBatchFailed;
    }
    // The folder, with any missing parents, is made only now that there is something to write; a
    // failure here or in the writing lands in the catch below and gives the failure code.
    fs::create_directories(folder);
    WriteProbeBatchFiles(r, folder, json, eedf);
    // A run that wrote its files but skipped some recordings gets its own code, the one the footer
    // gives for skipped recordings.
    return r.Problems.empty() ? kBatchOk : kBatchSkipped;
  } catch (const std::exception& e) {
    say(e.what());
    return kBatchFailed;
  }
}

}  // namespace varnel
