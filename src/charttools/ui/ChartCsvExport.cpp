/*
 * Asks the user for a folder through the current prompts and writes each chart series there as a
 * CSV file. SelectSaveFolder turns a cancelled or empty pick into kNoFolderMarker.
 * SaveChartSeriesCsv gathers all titles first so that SeriesFileNames can give each series a name
 * of its own, writes the files in series order, and then reports which names were numbered.
 */
#include "charttools/ui/ChartCsvExport.h"

#include "charttools/CsvExport.h"
#include "charttools/ui/SeriesAdapters.h"
#include "platform/Chart.h"
#include "platform/Prompts.h"
#include "text/AtomicWrite.h"

namespace varnel {

namespace {
const char* const kPickFolderTitle = "Выберите папку для сохранения данных";
const char* const kNoFolderMessage = "Не выбрана папка для сохранения файлов!";
const char* const kSavedMessage = "Данные успешно сохранены!";
}  // namespace

std::string SelectSaveFolder() {
  std::string folder;
  if (!Prompts::Current().PickFolder(kPickFolderTitle, folder)) return kNoFolderMarker;
  // The path ends at its first NUL, as a C string would; an empty answer names no folder.
  const size_t nul = folder.find('\0');
  if (nul != std::string::npos) folder.resize(nul);
  if (folder.empty()) return kNoFolderMarker;
  return folder;
}

void SaveChartSeriesCsv(const Chart& chart, const std::string& suffix) {
  const std::string folder = SelectSaveFolder();
  // The check compares text, so a picked folder whose path equals the marker also counts as no
  // folder.
  if (folder == kNoFolderMarker) {
    Prompts::Current().Message(kNoFolderMessage, MessageIcon::Information);
    return;
  }
  // Titles are gathered before any write so that SeriesFileNames sees repeats across the whole
  // chart; names[k] belongs to series k.
  std::vector<std::string> titles;
  for (int i = 0; i < chart.SeriesCount(); ++i) titles.push_back(chart.Series(i).Title());
  const std::vector<std::string> names = SeriesFileNames(titles, suffix);
  std::string numbered;
  for (int i = 0; i < chart.SeriesCount(); ++i) {
    const auto k = static_cast<size_t>(i);
    // A name made from a title: a link at it is replaced, never written through.
    WriteFileAtName(folder + "/" + names[k], PointsCsvText(GetSeriesPoints(chart.Series(i))));
    // A name that differs from the plain one (SafeFileTitle + suffix + ".csv") was changed by
    // SeriesFileNames for a repeated title, so it goes into the final message.
    if (names[k] != SafeFileTitle(titles[k]) + suffix + ".csv") numbered += "\n" + names[k];
  }
  // The success message comes only after every file has been written; a failed write raises before
  // reaching here.
  if (numbered.empty())
    Prompts::Current().Message(kSavedMessage, MessageIcon::Information);
  else
    Prompts::Current().Message(std::string(kSavedMessage) +
                                   "\nСерии с повторяющимися названиями записаны в файлы с номерами:" + numbered,
                               MessageIcon::Information);
}

}  // namespace varnel
