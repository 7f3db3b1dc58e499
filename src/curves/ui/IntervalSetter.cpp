/*
 * Edits the cold and hot point ranges of a TFrmCurves window. Each time the dialog is shown, it
 * loads its four spin edits from the window's Ranges. OK checks the values with RangesAcceptable
 * against the point count of the chart's first series, stores them and runs the window's standard
 * fit. Both handlers run inside ErrorGuard, so errors in them stay out of the Qt slots. Cancel,
 * Escape and refused ranges all reject the dialog and leave the ranges as they were.
 */
#include "curves/ui/IntervalSetter.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "curves/ui/CalcCurve.h"
#include "platform/Chart.h"
#include "platform/ErrorGuard.h"

namespace varnel {

const char* const kIntervalsCaption = "Диапазоны стандартного МНК";

namespace {
constexpr int kClientWidth = 248;
constexpr int kClientHeight = 144;
constexpr int kLowest = 1;
// Every spin edit takes point numbers 1 to 50, whatever the curves hold; RangesAcceptable then
// checks them against the real curve.
constexpr int kHighest = 50;

QSpinBox* RangeSpin(QWidget* parent) {
  auto* s = new QSpinBox(parent);
  s->setRange(kLowest, kHighest);
  s->setSingleStep(1);
  return s;
}

// A group box of the labels "от" and "до" beside the spin edits of one group's ends.
QGroupBox* RangeGroup(const char* title, QSpinBox*& from, QSpinBox*& to, QWidget* parent) {
  auto* box = new QGroupBox(QString::fromUtf8(title), parent);
  auto* g = new QGridLayout(box);
  g->setContentsMargins(8, 6, 8, 8);
  g->setHorizontalSpacing(6);
  g->setVerticalSpacing(6);
  from = RangeSpin(box);
  to = RangeSpin(box);
  g->addWidget(new QLabel(QStringLiteral("от"), box), 0, 0);
  g->addWidget(from, 0, 1);
  g->addWidget(new QLabel(QStringLiteral("до"), box), 1, 0);
  g->addWidget(to, 1, 1);
  g->setColumnStretch(1, 1);
  return box;
}
}  // namespace

TFrmIntervals::TFrmIntervals(TFrmCurves& curves, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      curves_(curves) {
  setWindowTitle(QString::fromUtf8(kIntervalsCaption));
  QFont f("DejaVu Sans");
  f.setPixelSize(11);
  setFont(f);

  GroupBox1 = RangeGroup("Холодная группа", se1From, se1To, this);
  GroupBox2 = RangeGroup("Горячая группа", se2From, se2To, this);
  bbOK = new QPushButton(QStringLiteral("OK"), this);
  bbOK->setDefault(true);
  bbOK->setAutoDefault(true);
  bbCancel = new QPushButton(QStringLiteral("Отмена"), this);  // Escape rejects the dialog

  auto* top = new QVBoxLayout(this);
  top->setContentsMargins(8, 8, 8, 8);
  auto* groups = new QHBoxLayout;
  groups->addWidget(GroupBox1, 1);
  groups->addWidget(GroupBox2, 1);
  top->addLayout(groups);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(bbOK);
  buttons->addWidget(bbCancel);
  top->addLayout(buttons);

  connect(bbOK, &QPushButton::clicked, this, [this] { ErrorGuard([this] { bbOKClick(); }); });
  connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);

  const QSize hint = sizeHint();
  // The larger of the fixed client size and the layout's size hint, so the layout is never
  // squeezed below what it needs.
  setFixedSize(std::max(kClientWidth, hint.width()), std::max(kClientHeight, hint.height()));
}

void TFrmIntervals::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Runs after the base show on every showing, so the spin edits always start from the current
  // ranges.
  ErrorGuard([this] { FormShow(); });
}

void TFrmIntervals::FormShow() {
  se1From->setValue(curves_.Ranges.ColdFrom);
  se1To->setValue(curves_.Ranges.ColdTo);
  se2From->setValue(curves_.Ranges.HotFrom);
  se2To->setValue(curves_.Ranges.HotTo);
}

void TFrmIntervals::bbOKClick() {
  // value() gives only the last committed number, so without this an edit still being typed would
  // be ignored.
  for (QSpinBox* s : {se1From, se1To, se2From, se2To}) s->interpretText();  // a value still being typed
  const GroupRanges r{se1From->value(), se1To->value(), se2From->value(), se2To->value()};
  const Chart& chart = *curves_.ChartCurves;
  std::optional<int> firstSeriesPoints;
  // With no series on the chart, there is no point count to check against and no fit is run. With
  // a first series of 12 points, a range ending at 15 is refused.
  if (chart.SeriesCount() > 0) firstSeriesPoints = chart.Series(0).Count();
  if (!RangesAcceptable(r, firstSeriesPoints)) {
    // Refused ranges leave curves_.Ranges unchanged.
    reject();
    return;
  }
  curves_.Ranges = r;
  // The new ranges stand whatever the fit says; its own messages tell about the curves.
  if (firstSeriesPoints) ErrorGuard([this] { curves_.N1910231Click(); });
  // Reached even when the fit raised an error, since the ErrorGuard around it stops that error
  // here.
  accept();
}

}  // namespace varnel
