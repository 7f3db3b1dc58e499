/*
 * Keeps the fit rows of the curves window and shows them in a grid. SetRows stores the rows and
 * fills one grid row per row through FitTableCells, at six digits with the decimal separator of
 * DecimalSeparator(). It enables Copy and Save only when there are rows. SetExclusions swaps the
 * header and refills the same rows, so the column of left-out lines comes or goes. Copy and CSV
 * save build their text from the stored rows, not from the grid's cells.
 */
#include "curves/ui/FitTablePanel.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/Commands.h"
#include "platform/Prompts.h"
#include "platform/ResultGrid.h"
#include "platform/SaveDialogs.h"
#include "text/NumberText.h"
#include "text/TextFile.h"

namespace varnel {

namespace {
// Digits of each number in the grid.
constexpr int kShownDigits = 6;
// Columns of numbers are right-aligned; the title and group columns read from the left.
bool IsTextColumn(int c) {
  return c == 1 || c == 2 || c == 11;  // title, group, lines left out
}
}  // namespace

FitTablePanel::FitTablePanel(FileDialogState& dataDialog, QWidget* parent)
    : QWidget(parent), dataDialog_(dataDialog) {
  csvDialog_.title = "Сохранить таблицу аппроксимаций как";
  csvDialog_.filter = "CSV (*.csv)|*.csv";
  csvDialog_.defaultExt = "*.csv";
  csvDialog_.overwritePrompt = true;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  GridFits = MakeResultGrid(this);
  // exclusions_ is false at construction, so the grid starts without the column of left-out lines.
  SetGridHeader(*GridFits, FitTableHeader(exclusions_));
  // The header and a row at least; more rows and wide columns scroll within the window.
  GridFits->setMinimumHeight(GridFits->horizontalHeader()->sizeHint().height() +
                             GridFits->verticalHeader()->defaultSectionSize() + 2 * GridFits->frameWidth() + 2);
  GridFits->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  GridFits->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  layout->addWidget(GridFits);

  auto* buttons = new QHBoxLayout;
  bbCopy = new QPushButton("Копировать", this);
  bbSaveCsv = new QPushButton("Сохранить CSV...", this);
  buttons->addWidget(bbCopy);
  buttons->addWidget(bbSaveCsv);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  ConnectGuarded(bbCopy, &QPushButton::clicked, this, [this](bool) { bbCopyClick(); });
  ConnectGuarded(bbSaveCsv, &QPushButton::clicked, this, [this](bool) { bbSaveCsvClick(); });
  // Starts with an empty table, which also disables both buttons until rows arrive.
  SetRows({});
}

void FitTablePanel::SetExclusions(bool on) {
  // No change of setting, so nothing to rebuild.
  if (on == exclusions_) return;
  exclusions_ = on;
  SetGridHeader(*GridFits, FitTableHeader(exclusions_));
  // Refills the grid from the same rows, now formatted for the new setting; SetRows moves them
  // back into rows_.
  SetRows(std::move(rows_));
}

void FitTablePanel::SetRows(std::vector<FitTableRow> rows) {
  rows_ = std::move(rows);
  // Rows past the new count go, and every cell of the rows that stay is set anew below.
  GridFits->setRowCount(static_cast<int>(rows_.size()));
  const char sep = DecimalSeparator();
  for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
    const std::vector<std::string> cells = FitTableCells(rows_[static_cast<size_t>(r)], kShownDigits, sep, exclusions_);
    for (int c = 0; c < static_cast<int>(cells.size()); ++c)
      GridFits->setItem(r, c, ResultCell(cells[static_cast<size_t>(c)], IsTextColumn(c)));
  }
  GridFits->resizeColumnsToContents();
  bbCopy->setEnabled(!rows_.empty());
  bbSaveCsv->setEnabled(!rows_.empty());
}

void FitTablePanel::bbCopyClick() {
  QApplication::clipboard()->setText(QString::fromStdString(FitTableTsv(rows_, DecimalSeparator(), exclusions_)));
}

void FitTablePanel::bbSaveCsvClick() {
  // The button is disabled with no rows, and a direct call also does nothing then.
  if (rows_.empty()) return;
  SaveTextAs(csvDialog_, dataDialog_, "Fits.csv",
             [this] { return FitTableCsv(Provenance ? Provenance() : FitProvenance{}, rows_); });
}

}  // namespace varnel
