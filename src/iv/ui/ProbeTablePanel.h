#pragma once
// The probe results beside the I-V chart: one row per analysed curve (or the reason it has
// none); copies itself to the clipboard, saves itself as CSV or JSON with its provenance, and
// writes the EEDF of every curve into a folder.
#include <QWidget>
#include <functional>
#include <vector>

#include "iv/ProbeTable.h"
#include "platform/Prompts.h"

class QTableWidget;
class QPushButton;

namespace varnel {

class ProbeTablePanel : public QWidget {
  Q_OBJECT
 public:
  // Its save dialogs open first in the folder of `dataDialog` (the shared data save dialog,
  // which must outlive the panel), later in the folder they were last left in.
  ProbeTablePanel(FileDialogState& dataDialog, QWidget* parent = nullptr);

  // Where the numbers came from, asked for when the table is saved.
  std::function<ProbeProvenance()> Provenance;

  QTableWidget* GridProbe = nullptr;
  QPushButton* bbCopy = nullptr;
  QPushButton* bbSaveCsv = nullptr;
  QPushButton* bbSaveJson = nullptr;
  QPushButton* bbSaveEedf = nullptr;

  void SetRows(std::vector<ProbeTableRow> rows);
  const std::vector<ProbeTableRow>& Rows() const { return rows_; }

  // Копировать: the table as TAB-separated text on the clipboard.
  void bbCopyClick();
  // Сохранить CSV / Сохранить JSON: propose "Probe.csv" / "Probe.json". A cancelled dialog
  // shows "Сохранение не произведено!".
  void bbSaveCsvClick();
  void bbSaveJsonClick();
  // ФРЭЭ в CSV: asks for a folder and writes "<title> - EEDF.csv" for every curve with a
  // result; a cancelled picker shows "Сохранение не произведено!".
  void bbSaveEedfClick();
  FileDialogState& SaveCsvDialog() { return csvDialog_; }
  FileDialogState& SaveJsonDialog() { return jsonDialog_; }

 private:
  void Save(FileDialogState& dialog, const char* name, bool json);

  FileDialogState& dataDialog_;
  FileDialogState csvDialog_, jsonDialog_;
  std::vector<ProbeTableRow> rows_;
};

}  // namespace varnel
