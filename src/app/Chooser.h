#pragma once
// The dialog that picks the kind of a new statistics column.
#include <QDialog>

namespace varnel {

class TFrmChooser : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmChooser(QWidget* parent = nullptr);
};

}  // namespace varnel
