#pragma once
// The dialog of the fit groups' line ranges.
#include <QDialog>

namespace varnel {

class TFrmIntervals : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmIntervals(QWidget* parent = nullptr);
};

}  // namespace varnel
