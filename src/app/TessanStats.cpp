// The statistics grid of the main window.
#include <QComboBox>

#include "app/Tessan.h"
#include "platform/StringGrid.h"

namespace varnel {

void TFrmMAIN::FillLineCombo() {
  ComboN->clear();
  for (int i = ws.RangeFirst; i <= ws.RangeLast; ++i) ComboN->addItem(QString::number(i));
}

void TFrmMAIN::RefreshStats() {}

void TFrmMAIN::PruneStatRows() {}

}  // namespace varnel
