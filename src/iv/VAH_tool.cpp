/*
 * Builds the I-V window as a separate top-level 900 by 650 window.
 */
#include "iv/VAH_tool.h"

namespace varnel {

TFrmVAH::TFrmVAH(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle("Обработка ВАХ");
  resize(900, 650);
}

}  // namespace varnel
