/*
 * Defines the not-saved message and fills the two shared save dialogs with their titles, filters,
 * default extensions and first name proposals; only the chart dialog asks before overwriting.
 */
#include "platform/SaveDialogs.h"

#include "platform/PictureFile.h"

namespace varnel {

const char* const kNotSaved = "Сохранение не произведено!";

SaveDialogs::SaveDialogs() {
  SaveChartDialog.title = "Сохранить спектры как";
  SaveChartDialog.filter = kPictureFilter;
  SaveChartDialog.defaultExt = "*.bmp";
  SaveChartDialog.fileName = "ChartOut";
  SaveChartDialog.overwritePrompt = true;
  SaveDataDialog.title = "Сохранить пики как";
  SaveDataDialog.filter = "Text Files (*.txt)|*.txt";
  SaveDataDialog.defaultExt = "*.txt";
  SaveDataDialog.fileName = "Peaks";
}

}  // namespace varnel
