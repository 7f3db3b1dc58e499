#pragma once
// The fit results table beside the curves chart: one row per fit line on the chart, with
// 1/A and its uncertainty; copies itself to the clipboard and saves itself as CSV.
#include <QWidget>
#include <functional>
#include <vector>

#include "curves/FitTable.h"
#include "platform/Prompts.h"

class QTableWidget;
class QPushButton;

namespace varnel {

class FitTablePanel : public QWidget {
  Q_OBJECT
 public:
  // Its save dialog opens first in the folder of `dataDialog` (the shared data save dialog,
  // which must outlive the panel), later in the folder it was last left in.
  FitTablePanel(FileDialogState& dataDialog, QWidget* parent = nullptr);

  // Where the numbers came from, asked for when the table is saved.
  std::function<FitProvenance()> Provenance;

  QTableWidget* GridFits = nullptr;
  QPushButton* bbCopy = nullptr;
  QPushButton* bbSaveCsv = nullptr;

  void SetRows(std::vector<FitTableRow> rows);
  // With the exclusions on, a last column names the lines each fit left out (and the copied
  // text has it too).
  void SetExclusions(bool on);
  const std::vector<FitTableRow>& Rows() const { return rows_; }

  // Копировать: the table as TAB-separated text on the clipboard.
  void bbCopyClick();
  // Сохранить CSV: proposes "Fits.csv"; the file is UTF-8 and opens with its provenance. A
  // cancelled dialog shows "Сохранение не произведено!".
  void bbSaveCsvClick();
  FileDialogState& SaveCsvDialog() { return csvDialog_; }

 private:
  FileDialogState& dataDialog_;
  FileDialogState csvDialog_;
  std::vector<FitTableRow> rows_;
  bool exclusions_ = false;
};

}  // namespace varnel
