// The peak file commands of the main window.
#include "app/PeakFiles.h"
#include "app/ui/Tessan.h"
#include "text/TextFile.h"

namespace varnel {

namespace {

// Asks for the file (proposing `name`) and writes the lines; nothing without peaks.
template <class MakeLines>
void SavePeakFile(TFrmMAIN& w, const char* name, MakeLines makeLines) {
  if (w.ws.CurvePeaksList.empty()) return;
  w.Dialogs.SaveDataDialog.fileName = name;
  if (!Prompts::Current().SaveFile(w.Dialogs.SaveDataDialog)) {
    Prompts::Current().Message("Сохранение не произведено!", MessageIcon::Information);
    return;
  }
  WriteTextLines(w.Dialogs.SaveDataDialog.fileName, makeLines(w.ws.CurvePeaksList));
}

}  // namespace

void TFrmMAIN::N4Click() {
  SavePeakFile(*this, "Peaks.txt", PeaksFileLines);
}

void TFrmMAIN::Origin1Click() {
  SavePeakFile(*this, "PeaksForOrigin.txt", PeaksForOriginLines);
}

}  // namespace varnel
