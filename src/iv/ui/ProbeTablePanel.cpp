/*
 * Shows probe result rows in a result grid and offers copy and save commands on them. SetRows is
 * the only way the rows change: it rebuilds every cell and sets which buttons are enabled, so the
 * constructor ends with SetRows({}) to start with all of them off. The CSV and JSON saves go
 * through SaveTextAs, each with its own dialog state built from one template, and the EEDF command
 * writes one file per analysed row into a picked folder. Provenance is called when the text is
 * made, and a default ProbeProvenance is used when it is not set.
 */
#include "iv/ui/ProbeTablePanel.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <filesystem>

#include "charttools/SeriesFileNames.h"
#include "platform/Commands.h"
#include "platform/ResultGrid.h"
#include "platform/SaveDialogs.h"
#include "text/NumberText.h"
#include "text/TextFile.h"

namespace varnel {

namespace {
// Significant digits for the grid cells only; copied and saved text is formatted by its own
// functions without this value.
constexpr int kShownDigits = 5;
}  // namespace

ProbeTablePanel::ProbeTablePanel(FileDialogState& dataDialog, QWidget* parent)
    : QWidget(parent), dataDialog_(dataDialog) {
  csvDialog_.title = "Сохранить результаты анализа зонда как";
  csvDialog_.filter = "CSV (*.csv)|*.csv";
  csvDialog_.defaultExt = "*.csv";
  csvDialog_.overwritePrompt = true;
  // The JSON dialog is a copy of the CSV one, so both share the title and overwrite prompt and
  // differ only in filter and default extension.
  jsonDialog_ = csvDialog_;
  jsonDialog_.filter = "JSON (*.json)|*.json";
  jsonDialog_.defaultExt = "*.json";

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  GridProbe = MakeResultGrid(this);
  SetGridHeader(*GridProbe, ProbeTableHeader());
  layout->addWidget(GridProbe);

  auto* buttons = new QHBoxLayout;
  bbCopy = new QPushButton("Копировать", this);
  bbSaveCsv = new QPushButton("Сохранить CSV...", this);
  bbSaveJson = new QPushButton("Сохранить JSON...", this);
  bbSaveEedf = new QPushButton("ФРЭЭ в CSV...", this);
  for (QPushButton* b : {bbCopy, bbSaveCsv, bbSaveJson, bbSaveEedf}) buttons->addWidget(b);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  ConnectGuarded(bbCopy, &QPushButton::clicked, this, [this](bool) { bbCopyClick(); });
  ConnectGuarded(bbSaveCsv, &QPushButton::clicked, this, [this](bool) { bbSaveCsvClick(); });
  ConnectGuarded(bbSaveJson, &QPushButton::clicked, this, [this](bool) { bbSaveJsonClick(); });
  ConnectGuarded(bbSaveEedf, &QPushButton::clicked, this, [this](bool) { bbSaveEedfClick(); });
  SetRows({});
}

void ProbeTablePanel::SetRows(std::vector<ProbeTableRow> rows) {
  rows_ = std::move(rows);
  GridProbe->setRowCount(static_cast<int>(rows_.size()));
  const char sep = DecimalSeparator();
  // The last column holds either the final result value or, for a row without a result, its
  // reason.
  const int last = GridProbe->columnCount() - 1;
  for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
    const ProbeTableRow& row = rows_[static_cast<size_t>(r)];
    const std::vector<std::string> cells = ProbeTableCells(row, kShownDigits, sep);
    for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
      QTableWidgetItem* item = ResultCell(cells[static_cast<size_t>(c)], c == 0 || c == last);
      // A curve without a result shows its reason in red.
      if (!row.Result && c == last) item->setForeground(QColor(170, 0, 0));
      GridProbe->setItem(r, c, item);
    }
  }
  GridProbe->resizeColumnsToContents();
  bool any = false;
  // True when at least one row has a result; the EEDF command needs such a row, while copy and the
  // two saves need only some row.
  for (const ProbeTableRow& row : rows_) any = any || row.Result.has_value();
  bbCopy->setEnabled(!rows_.empty());
  bbSaveCsv->setEnabled(!rows_.empty());
  bbSaveJson->setEnabled(!rows_.empty());
  bbSaveEedf->setEnabled(any);
}

void ProbeTablePanel::bbCopyClick() {
  // The clipboard text uses the same decimal separator as the grid.
  QApplication::clipboard()->setText(QString::fromStdString(ProbeTableTsv(rows_, DecimalSeparator())));
}

void ProbeTablePanel::Save(FileDialogState& dialog, const char* name, bool json) {
  // The buttons are disabled without rows, but the guard also covers direct calls.
  if (rows_.empty()) return;
  SaveTextAs(dialog, dataDialog_, name, [this, json] {
    // The text is built inside the callback, so provenance is asked for only when SaveTextAs calls
    // it.
    const ProbeProvenance prov = Provenance ? Provenance() : ProbeProvenance{};
    return json ? ProbeTableJson(prov, rows_) : ProbeTableCsv(prov, rows_);
  });
}

void ProbeTablePanel::bbSaveCsvClick() {
  Save(csvDialog_, "Probe.csv", false);
}

void ProbeTablePanel::bbSaveJsonClick() {
  Save(jsonDialog_, "Probe.json", true);
}

void ProbeTablePanel::bbSaveEedfClick() {
  // A local copy, so picking a folder here does not move the data dialog's folder.
  std::string folder = dataDialog_.folder;
  if (!Prompts::Current().PickFolder("Выберите папку для файлов ФРЭЭ", folder)) {
    Prompts::Current().Message(kNotSaved, MessageIcon::Information);
    return;
  }
  const ProbeProvenance prov = Provenance ? Provenance() : ProbeProvenance{};
  // `analysed` and `titles` run in step: entry k of each belongs to the same row.
  std::vector<const ProbeTableRow*> analysed;
  std::vector<std::string> titles;
  for (const ProbeTableRow& row : rows_)
    if (row.Result) {
      analysed.push_back(&row);
      titles.push_back(row.Title);
    }
  // One file name per title, in the same order, so names[k] is the file for analysed[k].
  const std::vector<std::string> names = SeriesFileNames(titles, " - EEDF");
  // Each file is written whole through WriteFileAtomic into the picked folder.
  for (std::size_t k = 0; k < analysed.size(); ++k)
    WriteFileAtomic((std::filesystem::path(folder) / names[k]).string(),
                    EedfCsv(prov, analysed[k]->Title, *analysed[k]->Result));
}

}  // namespace varnel
