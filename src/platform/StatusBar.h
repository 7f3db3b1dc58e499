#pragma once
// A status bar of text panels. Each panel but the last keeps its design width, and grows
// when its text in the current font needs more, so no text is cut.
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
  // The width panel i has now.
  int PanelWidth(int i) const;

 protected:
  void changeEvent(QEvent* ev) override;

 private:
  // Gives panel i the width its text needs, at least its design width.
  void FitPanel(size_t i);

  std::vector<QLabel*> panels_;
  std::vector<int> widths_;
};

}  // namespace varnel
