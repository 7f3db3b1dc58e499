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
#include "platform/SaveDialogs.h"
#include "text/NumberText.h"
#include "text/TextFile.h"

namespace varnel {

namespace {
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
  GridFits = new QTableWidget(this);
  GridFits->setEditTriggers(QAbstractItemView::NoEditTriggers);
  GridFits->setSelectionBehavior(QAbstractItemView::SelectRows);
  GridFits->verticalHeader()->setVisible(false);
  GridFits->verticalHeader()->setDefaultSectionSize(GridFits->fontMetrics().height() + 6);
  GridFits->setWordWrap(false);
  SetHeader();
  GridFits->horizontalHeader()->setStretchLastSection(true);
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
  SetRows({});
}

void FitTablePanel::SetHeader() {
  const std::vector<std::string>& header = FitTableHeader(exclusions_);
  GridFits->setColumnCount(static_cast<int>(header.size()));
  QStringList captions;
  for (const std::string& h : header) captions << QString::fromStdString(h);
  GridFits->setHorizontalHeaderLabels(captions);
}

void FitTablePanel::SetExclusions(bool on) {
  if (on == exclusions_) return;
  exclusions_ = on;
  SetHeader();
  SetRows(std::move(rows_));
}

void FitTablePanel::SetRows(std::vector<FitTableRow> rows) {
  rows_ = std::move(rows);
  GridFits->setRowCount(static_cast<int>(rows_.size()));
  const char sep = DecimalSeparator();
  for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
    const std::vector<std::string> cells = FitTableCells(rows_[static_cast<size_t>(r)], kShownDigits, sep, exclusions_);
    for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
      auto* item = new QTableWidgetItem(QString::fromStdString(cells[static_cast<size_t>(c)]));
      item->setTextAlignment(Qt::AlignVCenter | (IsTextColumn(c) ? Qt::AlignLeft : Qt::AlignRight));
      GridFits->setItem(r, c, item);
    }
  }
  GridFits->resizeColumnsToContents();
  bbCopy->setEnabled(!rows_.empty());
  bbSaveCsv->setEnabled(!rows_.empty());
}

void FitTablePanel::bbCopyClick() {
  QApplication::clipboard()->setText(QString::fromStdString(FitTableTsv(rows_, DecimalSeparator(), exclusions_)));
}

void FitTablePanel::bbSaveCsvClick() {
  if (rows_.empty()) return;
  csvDialog_.fileName = "Fits.csv";
  if (csvDialog_.folder.empty()) csvDialog_.folder = dataDialog_.folder;
  if (!Prompts::Current().SaveFile(csvDialog_)) {
    Prompts::Current().Message(kNotSaved, MessageIcon::Information);
    return;
  }
  const FitProvenance prov = Provenance ? Provenance() : FitProvenance{};
  WriteFileAtomic(csvDialog_.fileName, FitTableCsv(prov, rows_));
}

}  // namespace varnel
