#pragma once
// The read-only tables of results beside a chart (the fit table, the probe results): their
// grid, their cells, and saving their text through a file dialog.
#include <functional>
#include <string>
#include <vector>

class QTableWidget;
class QTableWidgetItem;
class QWidget;

namespace varnel {

struct FileDialogState;

// A grid that selects whole rows and is not edited: no row numbers, rows one line of text
// high, the last column stretched to the table's width.
QTableWidget* MakeResultGrid(QWidget* parent);
// Sets the column captions (and so the number of columns).
void SetGridHeader(QTableWidget& grid, const std::vector<std::string>& captions);
// A cell: text read from the left, numbers right-aligned.
QTableWidgetItem* ResultCell(const std::string& text, bool textColumn);

// Asks where to save `name` (the dialog opens in the data dialog's folder the first time);
// a cancel says "Сохранение не произведено!". The text is made and written only once chosen.
void SaveTextAs(FileDialogState& dialog, const FileDialogState& dataDialog, const char* name,
                const std::function<std::string()>& text);

}  // namespace varnel
