#include "charttools/ui/ChartCsvExport.h"

#include "charttools/CsvExport.h"
#include "charttools/ui/SeriesAdapters.h"
#include "platform/Chart.h"
#include "platform/Prompts.h"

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
  if (folder == kNoFolderMarker) {
    Prompts::Current().Message(kNoFolderMessage, MessageIcon::Information);
    return;
  }
  for (int i = 0; i < chart.SeriesCount(); ++i) {
    const ChartSeries& s = chart.Series(i);
    SavePointsCsv(GetSeriesPoints(s), folder + "/" + SafeFileTitle(s.Title()), suffix);
  }
  Prompts::Current().Message(kSavedMessage, MessageIcon::Information);
}

}  // namespace varnel
