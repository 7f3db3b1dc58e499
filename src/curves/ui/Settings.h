#pragma once
// The line coefficients window: the grid in which the user edits k, S and F of every line.
// It owns the coefficient table, reads "Coeffs.txt" when it is created and writes it back
// when it is destroyed at exit.
#include <QWidget>

#include "curves/Coeffs.h"
#include "text/ReadBackFile.h"

namespace varnel {

class StringGrid;
struct Workspace;

extern const char* const kSettingsCaption;  // "Настройки и коэффициенты"
// Said before the conversion error when the grid of a window still open at exit is not taken.
extern const char* const kGridNotTaken;

class TFrmSettings : public QWidget {
  Q_OBJECT
 public:
  // Reads FirstK from `ws`, which must outlive the window.
  explicit TFrmSettings(const Workspace& ws, QWidget* parent = nullptr);
  // Runs FormDestroy (the table is written at exit); an error is shown, never thrown.
  ~TFrmSettings() override;

  // The coefficient table; the curves window reads it.
  TCoeffTable Table;

  StringGrid* SGSettings = nullptr;

  // Headers, K cells, the table from "Coeffs.txt" and its cells. A file that cannot be read
  // whole raises its error after the grid shows what the table holds (the rows read, zeros
  // for the rest), so that the window can still be closed; the file is then kept as
  // "Coeffs.txt.bak" before it is ever written over.
  void FormCreate();
  // Takes the grid's texts into the table, row by row and field by field. A text that is
  // not a number raises the conversion error naming it: the window must stay open.
  void FormClose();
  // Writes the table to "Coeffs.txt" (once). When the window is still open, the grid's texts
  // are taken first, all or none (a text that is not a number is shown with kGridNotTaken
  // and the table is saved as it was). A file read only in part is first copied to
  // "Coeffs.txt.bak"; when the copy cannot be made, nothing is written and the raised
  // error tells the user why.
  void FormDestroy();

 protected:
  void closeEvent(QCloseEvent* ev) override;

 private:
  void ShowTable();

  const Workspace& ws_;
  ReadBackFile coeffsFile_{kCoeffsFile};
  bool destroyed_ = false;
};

}  // namespace varnel
