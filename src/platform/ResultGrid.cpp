/*
 * Builds read-only result tables and saves their text. SaveTextAs proposes the given name and
 * borrows the data dialog's folder while its own is empty. It runs the save dialog through
 * Prompts::Current(), so a test's ScriptedPrompts answers it. A cancel shows kNotSaved. Only after
 * a path is chosen is the text callback run and its result written with WriteFileAtomic.
 */
#include "platform/ResultGrid.h"

#include <QHeaderView>
#include <QStringList>
#include <QTableWidget>

#include "platform/Prompts.h"
#include "platform/SaveDialogs.h"
#include "text/TextFile.h"

namespace varnel {

QTableWidget* MakeResultGrid(QWidget* parent) {
  auto* grid = new QTableWidget(parent);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->verticalHeader()->setVisible(false);
  // Rows are one line of the grid's font plus 6 pixels high.
  grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
  grid->setWordWrap(false);
  grid->horizontalHeader()->setStretchLastSection(true);
  return grid;
}

void SetGridHeader(QTableWidget& grid, const std::vector<std::string>& captions) {
  grid.setColumnCount(static_cast<int>(captions.size()));
  QStringList list;
  for (const std::string& h : captions) list << QString::fromStdString(h);
  grid.setHorizontalHeaderLabels(list);
}

QTableWidgetItem* ResultCell(const std::string& text, bool textColumn) {
  auto* item = new QTableWidgetItem(QString::fromStdString(text));
  // Vertically centred; left for text columns, right for numbers.
  item->setTextAlignment(Qt::AlignVCenter | (textColumn ? Qt::AlignLeft : Qt::AlignRight));
  return item;
}

void SaveTextAs(FileDialogState& dialog, const FileDialogState& dataDialog, const char* name,
                const std::function<std::string()>& text) {
  // The proposal replaces whatever path the last run chose; the name is relative, so the dialog
  // opens in folder.
  dialog.fileName = name;
  // Only an empty folder is filled; a folder already set is kept.
  if (dialog.folder.empty()) dialog.folder = dataDialog.folder;
  if (!Prompts::Current().SaveFile(dialog)) {
    Prompts::Current().Message(kNotSaved, MessageIcon::Information);
    return;
  }
  // After a confirmed SaveFile, fileName holds the chosen path.
  WriteFileAtomic(dialog.fileName, text());
}

}  // namespace varnel
