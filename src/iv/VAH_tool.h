#pragma once
// The I-V curves window.
#include <QWidget>

namespace varnel {

class TFrmVAH : public QWidget {
  Q_OBJECT
 public:
  explicit TFrmVAH(QWidget* parent = nullptr);
};

}  // namespace varnel
