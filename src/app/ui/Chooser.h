#pragma once
// The dialog that picks the kind of a new statistics column: the ratio of two spectrum
// columns times a factor, or a function of all spectrum columns ("Average").
#include <QDialog>

class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace varnel {

struct Workspace;
class TFloatSpinEdit;

class TFrmChooser : public QDialog {
  Q_OBJECT
 public:
  // Reads the number of spectra from ws and writes the chosen text to ws.StatFormula.
  explicit TFrmChooser(Workspace& ws, QWidget* parent = nullptr);

  QRadioButton* rbST = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QComboBox* cbOne = nullptr;
  QComboBox* cbTwo = nullptr;
  TFloatSpinEdit* fseCoeff = nullptr;
  QRadioButton* rbF = nullptr;
  QComboBox* cbFunction = nullptr;
  QPushButton* bbOK = nullptr;
  QPushButton* bbCancel = nullptr;

  // Offers the spectrum numbers 1..N in both column lists, the first one selected; the
  // radio buttons keep their last state.
  void FormShow();
  // Enables the column ratio controls unless the function is chosen.
  void rbFClick();
  // Writes the chosen formula and closes with the OK result; a formula the statistics
  // cannot compute raises the conversion error and the dialog stays open.
  void bbOKClick();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  Workspace& ws_;
};

}  // namespace varnel
