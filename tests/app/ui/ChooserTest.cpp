// The chooser of a new statistics column: its lists, its enabled states and the formula
// text it writes.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "app/ui/Chooser.h"
#include "app/Workspace.h"
#include "charttools/ui/FloatSpinEdit.h"
#include "text/NumberText.h"

namespace varnel {
namespace {

// Returns the combo box entries in their list order.
QStringList Items(const QComboBox& c) {
  QStringList items;
  for (int i = 0; i < c.count(); ++i) items << c.itemText(i);
  return items;
}

// Gives n empty peak lists. The chooser only uses their count to number its entries 1..n.
Workspace WithSpectra(int n) {
  Workspace ws;
  ws.CurvePeaksList.resize(static_cast<size_t>(n));
  return ws;
}

// The ratio between columns is selected at first, with coefficient 1 and step 0.5. The function
// list offers a single editable entry.
TEST(Chooser, StartsWithTheRatioOfColumnsAndCoefficientOne) {
  Workspace ws = WithSpectra(3);
  TFrmChooser c(ws);
  EXPECT_EQ(c.windowTitle(), "Выберите вид статистики");
  EXPECT_EQ(c.GroupBox1->title(), "Между столбцами");
  EXPECT_TRUE(c.rbST->isChecked());
  EXPECT_FALSE(c.rbF->isChecked());
  EXPECT_EQ(c.fseCoeff->Value(), 1.0);
  EXPECT_EQ(c.fseCoeff->Increment(), 0.5);
  EXPECT_EQ(Items(*c.cbFunction), QStringList{"Average"});
  EXPECT_EQ(c.cbFunction->currentText(), "Average");
  EXPECT_TRUE(c.cbFunction->isEditable());
  EXPECT_GE(c.width(), 283);
  EXPECT_GE(c.height(), 200);
}

TEST(Chooser, ShowingOffersEverySpectrumInBothLists) {
  Workspace ws = WithSpectra(3);
  TFrmChooser c(ws);
  // FormShow refills both lists from the number of spectra.
  c.FormShow();
  c.cbOne->setCurrentIndex(2);
  // The lists are cleared before filling, so entries do not pile up, and the selection returns to
  // entry 1.
  c.FormShow();  // shown again: no duplicates, the first entry selected again
  EXPECT_EQ(Items(*c.cbOne), (QStringList{"1", "2", "3"}));
  EXPECT_EQ(Items(*c.cbTwo), (QStringList{"1", "2", "3"}));
  EXPECT_EQ(c.cbOne->currentText(), "1");
  EXPECT_EQ(c.cbTwo->currentText(), "1");
  ws.CurvePeaksList.resize(1);
  // After the workspace shrinks to one spectrum, showing the window refills the lists with "1"
  // alone.
  c.show();  // the show handler runs on showing
  EXPECT_EQ(Items(*c.cbOne), QStringList{"1"});
  c.hide();
}

// Choosing the function disables every direct child of the column group, while the function list
// stays usable. FormShow changes neither the radio buttons nor the enabled states.
TEST(Chooser, TheFunctionButtonDisablesTheColumnControls) {
  Workspace ws = WithSpectra(2);
  TFrmChooser c(ws);
  const QList<QWidget*> group = c.GroupBox1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  ASSERT_GE(group.size(), 8);  // three combos and edits, five labels
  c.rbF->click();
  for (QWidget* w : group) EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
  EXPECT_TRUE(c.cbFunction->isEnabled());
  c.FormShow();
  EXPECT_TRUE(c.rbF->isChecked()) << "the radio buttons keep their state";
  EXPECT_FALSE(c.cbOne->isEnabled());
  c.rbST->click();
  for (QWidget* w : group) EXPECT_TRUE(w->isEnabled()) << w->metaObject()->className();
}

// The ratio is written as k*[one]/[two]. k is written as short as it reads (2, 1.5, -0.25), and
// the same spectrum may stand on both sides. The function is written as its text, spaces included.
TEST(Chooser, OkWritesTheFormulaText) {
  struct Case {
    bool function;
    double k;
    int one, two;
    const char* typed;  // function text, nullptr for the list's entry
    const char* formula;
  } cases[] = {
      {false, 2, 1, 3, nullptr, "2*[1]/[3]"},         {false, 1.5, 3, 2, nullptr, "1.5*[3]/[2]"},
      {false, -0.25, 2, 2, nullptr, "-0.25*[2]/[2]"}, {true, 2, 1, 3, nullptr, "Average"},
      {true, 2, 1, 3, "  Average ", "  Average "},  // the text as typed
  };
  for (const Case& k : cases) {
    Workspace ws = WithSpectra(3);
    TFrmChooser c(ws);
    c.FormShow();
    (k.function ? c.rbF : c.rbST)->click();
    c.fseCoeff->SetValue(k.k);
    // List entries are 0-based and spectra 1-based: index k.one - 1 is spectrum k.one.
    c.cbOne->setCurrentIndex(k.one - 1);
    c.cbTwo->setCurrentIndex(k.two - 1);
    if (k.typed) c.cbFunction->setEditText(k.typed);
    c.bbOK->click();
    EXPECT_EQ(c.result(), QDialog::Accepted);
    EXPECT_EQ(ws.StatFormula, k.formula);
  }
}

// With ',' as the separator, 1.5 is written as "1,5". cbOne keeps entry 1 and cbTwo is set to
// spectrum 2, giving "1,5*[1]/[2]".
TEST(Chooser, TheCoefficientIsWrittenWithTheProcessSeparator) {
  DecimalSeparatorScope comma(',');
  Workspace ws = WithSpectra(2);
  TFrmChooser c(ws);
  c.fseCoeff->SetDecimalSeparator(',');
  c.fseCoeff->SetValue(1.5);
  EXPECT_EQ(c.fseCoeff->Text(), "1,5");
  c.FormShow();
  c.cbTwo->setCurrentIndex(1);
  c.bbOKClick();
  EXPECT_EQ(ws.StatFormula, "1,5*[1]/[2]");
}

// Cancelling rejects the dialog and leaves StatFormula as it was.
TEST(Chooser, CancelLeavesTheFormula) {
  Workspace ws = WithSpectra(2);
  ws.StatFormula = "before";
  TFrmChooser c(ws);
  c.FormShow();
  c.bbCancel->click();
  EXPECT_EQ(c.result(), QDialog::Rejected);
  EXPECT_EQ(ws.StatFormula, "before");
}

}  // namespace
}  // namespace varnel
