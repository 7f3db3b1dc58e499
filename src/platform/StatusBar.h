#pragma once
// A status bar of fixed-width text panels.
#include <QStatusBar>
#include <initializer_list>
#include <string>
#include <vector>

class QLabel;

namespace varnel {

class PanelStatusBar : public QStatusBar {
  Q_OBJECT
 public:
  // One panel per width (pixels); the last panel takes the rest of the bar.
  PanelStatusBar(std::initializer_list<int> widths, QWidget* parent = nullptr);
  void SetPanelText(int i, const std::string& text);
  std::string PanelText(int i) const;
  int PanelCount() const { return static_cast<int>(panels_.size()); }

 private:
  std::vector<QLabel*> panels_;
};

}  // namespace varnel
