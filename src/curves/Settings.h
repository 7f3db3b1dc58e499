#pragma once
// The line coefficients window.
#include <QWidget>

namespace varnel {

class TFrmSettings : public QWidget {
  Q_OBJECT
 public:
  explicit TFrmSettings(QWidget* parent = nullptr);
};

}  // namespace varnel
