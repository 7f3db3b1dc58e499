/*
 * Builds one sunken label per design width; each label except the last is added with no stretch,
 * and the last takes stretch 1 so it fills the bar. FitPanel gives a panel the larger of its
 * design width and its text's size hint. That width is fixed for the earlier panels, and only a
 * minimum for the last. Panels are refitted when their text is set and when the font changes.
 */
#include "platform/StatusBar.h"

#include <QEvent>
#include <QLabel>
#include <algorithm>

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
    // True for every width but the last, since i is incremented before the test.
    if (++i < n)
      addWidget(label);
    else
      addWidget(label, 1);
    panels_.push_back(label);
    widths_.push_back(w);
    // Fitted at once, so an empty panel starts at its design width.
    FitPanel(panels_.size() - 1);
  }
}

void PanelStatusBar::FitPanel(size_t i) {
  QLabel* label = panels_[i];
  // The label's own size hint holds its text, margins and frame in its current font.
  const int needed = std::max(widths_[i], label->sizeHint().width());
  // A fixed width keeps the earlier panels from being squeezed or stretched; the last only gets a
  // minimum so it can grow.
  if (i + 1 < panels_.size())
    label->setFixedWidth(needed);
  else
    label->setMinimumWidth(needed);
}

void PanelStatusBar::SetPanelText(int i, const std::string& text) {
  // at() throws std::out_of_range for an index with no panel.
  panels_.at(static_cast<size_t>(i))->setText(QString::fromStdString(text));
  FitPanel(static_cast<size_t>(i));
}

std::string PanelStatusBar::PanelText(int i) const {
  return panels_.at(static_cast<size_t>(i))->text().toStdString();
}

int PanelStatusBar::PanelWidth(int i) const {
  return panels_.at(static_cast<size_t>(i))->width();
}

void PanelStatusBar::changeEvent(QEvent* ev) {
  QStatusBar::changeEvent(ev);
  // A new font changes every text's width, so all panels are refitted.
  if (ev->type() == QEvent::FontChange)
    for (size_t i = 0; i < panels_.size(); ++i) FitPanel(i);
}

}  // namespace varnel
