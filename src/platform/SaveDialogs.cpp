#include "platform/SaveDialogs.h"

namespace varnel {

const char* const kNotSaved = "Сохранение не произведено!";

SaveDialogs::SaveDialogs() {
  SaveChartDialog.title = "Сохранить спектры как";
  SaveChartDialog.filter = "Bitmaps (*.bmp)|*.bmp|Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf";
  SaveChartDialog.defaultExt = "*.bmp";
  SaveChartDialog.fileName = "ChartOut";
  SaveChartDialog.overwritePrompt = true;
  SaveDataDialog.title = "Сохранить пики как";
  SaveDataDialog.filter = "Text Files (*.txt)|*.txt";
  SaveDataDialog.defaultExt = "*.txt";
  SaveDataDialog.fileName = "Peaks";
}

}  // namespace varnel
