/*
 * A modal dialog that picks a statistic. The constructor lays out a ratio group (two spectrum
 * lists and a factor) and an editable function list, each behind a radio button. FormShow refills
 * the spectrum lists from the workspace every time the dialog is shown. bbOKClick builds the
 * formula text and checks it with CheckStatFormula; only then does it store the text in the
 * workspace and accept.
 */
#include "app/ui/Chooser.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/StatsTable.h"
#include "app/Workspace.h"
#include "charttools/ui/FloatSpinEdit.h"
#include "platform/ErrorGuard.h"
#include "text/NumberText.h"

namespace varnel {

TFrmChooser::TFrmChooser(Workspace& ws, QWidget* parent) : QDialog(parent), ws_(ws) {
  setWindowTitle(QStringLiteral("Выберите вид статистики"));

  rbST = new QRadioButton(this);
  // The ratio starts chosen, with its group enabled, which is the state rbFClick would set.
  rbST->setChecked(true);
  GroupBox1 = new QGroupBox(QStringLiteral("Между столбцами"), this);
  auto* g = new QGridLayout(GroupBox1);
  cbOne = new QComboBox(GroupBox1);
  cbTwo = new QComboBox(GroupBox1);
  fseCoeff = new TFloatSpinEdit(GroupBox1);
  fseCoeff->SetIncrement(0.5);
  fseCoeff->SetValue(1);
  // Read across, the group shows the formula №1 / №2 * K.
  g->addWidget(new QLabel(QStringLiteral("№1"), GroupBox1), 0, 0);
  g->addWidget(new QLabel(QStringLiteral("№2"), GroupBox1), 0, 2);
  g->addWidget(new QLabel(QStringLiteral("K"), GroupBox1), 0, 4);
  g->addWidget(cbOne, 1, 0);
  g->addWidget(new QLabel(QStringLiteral("/"), GroupBox1), 1, 1);
  g->addWidget(cbTwo, 1, 2);
  g->addWidget(new QLabel(QStringLiteral("*"), GroupBox1), 1, 3);
  g->addWidget(fseCoeff, 1, 4);
  g->setColumnStretch(0, 1);
  g->setColumnStretch(2, 1);
  g->setColumnStretch(4, 1);

  rbF = new QRadioButton(this);
  cbFunction = new QComboBox(this);
  cbFunction->setEditable(true);
  // Typed text is read through currentText when OK is pressed; NoInsert keeps it out of the list.
  cbFunction->setInsertPolicy(QComboBox::NoInsert);
  cbFunction->addItem(QStringLiteral("Average"));
  cbFunction->setCurrentIndex(0);

  // The captions of Qt's standard buttons, in the language of Qt's installed translations.
  bbOK = new QPushButton(QCoreApplication::translate("QPlatformTheme", "OK"), this);
  bbOK->setDefault(true);
  bbCancel = new QPushButton(QCoreApplication::translate("QPlatformTheme", "Cancel"), this);

  auto* top = new QVBoxLayout(this);
  auto* ratioRow = new QHBoxLayout;
  ratioRow->addWidget(rbST, 0, Qt::AlignVCenter);
  ratioRow->addWidget(GroupBox1, 1);
  top->addLayout(ratioRow);
  auto* functionRow = new QHBoxLayout;
  functionRow->addWidget(rbF);
  functionRow->addWidget(cbFunction, 1);
  top->addLayout(functionRow);
  top->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(bbOK);
  buttons->addWidget(bbCancel);
  top->addLayout(buttons);

  // Both buttons run the same handler, which reads rbF's state, so a click on either one sets the
  // group's enabled state.
  connect(rbST, &QRadioButton::clicked, this, [this] { ErrorGuard([this] { rbFClick(); }); });
  connect(rbF, &QRadioButton::clicked, this, [this] { ErrorGuard([this] { rbFClick(); }); });
  connect(bbOK, &QPushButton::clicked, this, [this] { ErrorGuard([this] { bbOKClick(); }); });
  connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);

  const QSize hint = sizeHint();
  // The size is fixed at the layout's hint, but no smaller than 283 by 200.
  setFixedSize(std::max(283, hint.width()), std::max(200, hint.height()));
}

void TFrmChooser::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Runs on every showing, after the base handler, so the lists count the spectra loaded since the
  // dialog was last opened.
  ErrorGuard([this] { FormShow(); });
}

void TFrmChooser::FormShow() {
  cbOne->clear();
  cbTwo->clear();
  for (size_t s = 1; s <= ws_.CurvePeaksList.size(); ++s) {
    const QString text = QString::fromStdString(FormatInteger(static_cast<long long>(s)));
    cbOne->addItem(text);
    cbTwo->addItem(text);
  }
  // With no spectra, both lists stay empty with nothing selected. An OK with the ratio chosen then
  // puts empty column numbers into the formula for the check to read.
  cbOne->setCurrentIndex(cbOne->count() > 0 ? 0 : -1);
  cbTwo->setCurrentIndex(cbTwo->count() > 0 ? 0 : -1);
}

void TFrmChooser::rbFClick() {
  const bool ratio = !rbF->isChecked();
  // Only the group's direct children are switched; in Qt, widgets nested inside them follow their
  // parent's enabled state.
  for (QWidget* w : GroupBox1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) w->setEnabled(ratio);
}

void TFrmChooser::bbOKClick() {
  std::string formula;
  if (rbF->isChecked()) {
    formula = cbFunction->currentText().toStdString();
  } else {
    // The text follows the order ParseRatioFormula reads: the factor written to 15 significant
    // digits, "*[", the first column, "]/[", the second column, "]". Factor 2 with columns 1 and 3
    // thus reads K*[1]/[3], with K the formatted 2.
    formula = FormatGeneral(fseCoeff->Value(), 15, 0) + "*[" + cbOne->currentText().toStdString() + "]/[" +
              cbTwo->currentText().toStdString() + "]";
  }
  // A text the statistics cannot compute (a mistyped function) is refused here, with the
  // error its column would raise at every refresh; the dialog stays open.
  CheckStatFormula(formula);
  // Stored only after the check passes, so a refused text leaves the previous formula in place.
  ws_.StatFormula = formula;
  accept();
}

}  // namespace varnel
