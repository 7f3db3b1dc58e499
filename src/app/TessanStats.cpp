// The statistics grid of the main window.
#include <QComboBox>

#include "app/Tessan.h"
#include "platform/StringGrid.h"

namespace varnel {

void TFrmMAIN::ConnectStats() {}

// Offers each line number from RangeFirst to RangeLast in order, e.g. 1..3 gives "1", "2", "3"; a
// range whose first number exceeds its last leaves the list empty.
void TFrmMAIN::FillLineCombo() {
  ComboN->clear();
  for (int i = ws.RangeFirst; i <= ws.RangeLast; ++i) ComboN->addItem(QString::number(i));
}

void TFrmMAIN::RefreshStats() {}
void TFrmMAIN::PruneStatRows() {}
void TFrmMAIN::N19Click() {}
void TFrmMAIN::N22Click() {}
void TFrmMAIN::Origin2Click() {}
void TFrmMAIN::N20Click() {}
void TFrmMAIN::SGStatsMouseDown(Qt::MouseButton, QPoint) {}
void TFrmMAIN::SGStatsSelectCell(int, int) {}
void TFrmMAIN::SGStatsMouseMove(QPoint) {}
void TFrmMAIN::ComboNChange() {}
void TFrmMAIN::ComboNExit() {}

}  // namespace varnel
