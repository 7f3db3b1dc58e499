#include "curves/ui/Settings.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "app/Workspace.h"
#include "platform/ErrorGuard.h"
#include "platform/Prompts.h"
#include "platform/StringGrid.h"

namespace varnel {

const char* const kSettingsCaption = "Настройки и коэффициенты";
const char* const kGridNotTaken = "Значения, введённые в окне «Настройки и коэффициенты», не сохранены: ";

namespace {
constexpr int kColumns = 4;
constexpr int kDefaultColWidth = 70;
constexpr int kClientWidth = 312;
constexpr int kClientHeight = 318;
const char* const kHeaders[kColumns] = {"K", kCoeffValueHeaders[0], kCoeffValueHeaders[1], kCoeffValueHeaders[2]};
}  // namespace

TFrmSettings::TFrmSettings(const Workspace& ws, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      ws_(ws) {
  setWindowTitle(QString::fromUtf8(kSettingsCaption));
  QFont f("DejaVu Sans");
  f.setPixelSize(13);
  setFont(f);

  SGSettings = new StringGrid(this);
  SGSettings->SetColCount(kColumns);
  SGSettings->SetRowCount(kCoeffGridRows + 1);
  SGSettings->SetFixedRows(1);
  SGSettings->SetFixedCols(1);
  SGSettings->SetEditable(true);
  SGSettings->setSelectionMode(QAbstractItemView::ContiguousSelection);
  SGSettings->setShowGrid(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(SGSettings);

  // Columns of at least the default width, wide enough for their headers; the window as
  // wide as its columns and the scroll bar of the rows below the fold.
  const QFontMetrics fm(SGSettings->font());
  int width = 0;
  for (int c = 0; c < kColumns; ++c) {
    const int w = std::max(kDefaultColWidth, fm.horizontalAdvance(QString::fromUtf8(kHeaders[c])) + 12);
    SGSettings->setColumnWidth(c, w);
    width += w;
  }
  width += SGSettings->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * SGSettings->frameWidth() + 2;
  SGSettings->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  SGSettings->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setFixedSize(std::max(kClientWidth, width), kClientHeight);
  SGSettings->setCurrentCell(1, 1);  // the first cell that can be edited
}

TFrmSettings::~TFrmSettings() {
  ErrorGuard([this] { FormDestroy(); });
}

void TFrmSettings::FormCreate() {
  Table = TCoeffTable{};
  for (int c = 0; c < kColumns; ++c) SGSettings->SetCell(c, 0, kHeaders[c]);
  for (int g = 1; g <= Table.CoeffCount(); ++g) SGSettings->SetCell(0, g, CoeffKText(g, ws_.FirstK));
  try {
    coeffsFile_.Load([this] { LoadCoeffs(coeffsFile_.Path(), Table); });
  } catch (...) {
    // The grid shows the table the curves will be computed with: the rows read before the
    // error and zeros for the rest. Empty cells would keep the window from ever closing.
    ShowTable();
    throw;
  }
  ShowTable();
}

void TFrmSettings::ShowTable() {
  const std::vector<CoeffCellTexts> cells = CoeffCells(Table);
  for (size_t r = 0; r < cells.size(); ++r)
    for (int c = 0; c < 3; ++c)
      SGSettings->SetCell(c + 1, static_cast<int>(r) + 1, cells[r][static_cast<size_t>(c)]);
}

void TFrmSettings::FormClose() {
  SGSettings->CommitEdit();
  std::vector<CoeffCellTexts> cells(static_cast<size_t>(CoeffGridRowCount(Table)));
  for (size_t r = 0; r < cells.size(); ++r)
    for (int c = 0; c < 3; ++c)
      cells[r][static_cast<size_t>(c)] = SGSettings->Cell(c + 1, static_cast<int>(r) + 1);
  try {
    StoreCoeffCells(cells, Table);
  } catch (const CoeffCellError& e) {
    // The cursor goes into the cell to mend, its text ready to edit.
    SGSettings->setCurrentCell(e.Row() + 1, e.Field() + 1);
    SGSettings->setFocus();
    if (QTableWidgetItem* item = SGSettings->item(e.Row() + 1, e.Field() + 1); item && isVisible() && !destroyed_)
      SGSettings->editItem(item);
    throw;
  }
}

void TFrmSettings::closeEvent(QCloseEvent* ev) {
  bool stored = false;
  ErrorGuard([&] {
    FormClose();
    stored = true;
  });
  // Hidden, never destroyed; a text that is not a number keeps the window open.
  if (stored)
    ev->accept();
  else
    ev->ignore();
}

void TFrmSettings::FormDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  if (isVisible()) {
    // The window is still open at exit: what the user typed is saved too, all of it or,
    // when a text is not a number, none of it.
    const TCoeffTable before = Table;
    try {
      FormClose();
    } catch (const std::exception& e) {
      Table = before;
      ShowGeneralError((std::string(kGridNotTaken) + e.what()).c_str());
    }
  }
  const std::string notice = coeffsFile_.Save([this] { SaveCoeffs(coeffsFile_.Path(), Table); });
  if (!notice.empty()) Prompts::Current().Message(notice, MessageIcon::Information);
}

}  // namespace varnel
