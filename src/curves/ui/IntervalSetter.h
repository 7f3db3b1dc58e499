#pragma once
// The dialog of the point ranges of the standard fit's cold and hot line groups.
#include <QDialog>

class QGroupBox;
class QPushButton;
class QSpinBox;

namespace varnel {

class TFrmCurves;

extern const char* const kIntervalsCaption;  // "Диапазоны стандартного МНК"

class TFrmIntervals : public QDialog {
  Q_OBJECT
 public:
  // Edits the ranges of `curves` and runs its standard fit; `curves` must outlive the dialog.
  explicit TFrmIntervals(TFrmCurves& curves, QWidget* parent = nullptr);

  QGroupBox* GroupBox1 = nullptr;  // Холодная группа
  QGroupBox* GroupBox2 = nullptr;  // Горячая группа
  QSpinBox* se1From = nullptr;
  QSpinBox* se1To = nullptr;
  QSpinBox* se2From = nullptr;
  QSpinBox* se2To = nullptr;
  QPushButton* bbOK = nullptr;
  QPushButton* bbCancel = nullptr;

  // The spin edits take the current ranges.
  void FormShow();
  // Ranges in order (and within the first series of the chart, when there is one) become
  // the ranges, the standard fit is redrawn over the curves at once and the dialog closes
  // with OK; other ranges close it with Cancel and change nothing.
  void bbOKClick();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  TFrmCurves& curves_;
};

}  // namespace varnel
