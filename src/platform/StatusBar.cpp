#include "platform/StatusBar.h"

#include <QLabel>

namespace varnel {

PanelStatusBar::PanelStatusBar(std::initializer_list<int> widths, QWidget* parent) : QStatusBar(parent) {
  setSizeGripEnabled(false);
  int i = 0;
  const int n = static_cast<int>(widths.size());
  for (int w : widths) {
    auto* label = new QLabel(this);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setContentsMargins(4, 0, 4, 0);
    if (++i < n) {
      label->setFixedWidth(w);
      addWidget(label);
    } else {
      label->setMinimumWidth(w);
      addWidget(label, 1);
    }
    panels_.push_back(label);
  }
}

void PanelStatusBar::SetPanelText(int i, const std::string& text) {
  panels_.at(static_cast<size_t>(i))->setText(QString::fromStdString(text));
}

std::string PanelStatusBar::PanelText(int i) const {
  return panels_.at(static_cast<size_t>(i))->text().toStdString();
}

}  // namespace varnel
