#include "charttools/ui/FloatSpinEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include "platform/Prompts.h"
#include "text/Errors.h"
#include "text/NumberText.h"

namespace varnel {

namespace {

QChar SystemDecimalSeparator() {
  const QString point = QLocale::system().decimalPoint();
  return point.size() == 1 && point[0].unicode() < 128 ? point[0] : QChar('.');
}

// The character a key press types, as the edit would receive it: Ctrl with a letter gives
// its control code. 0 when the key types nothing.
char32_t TypedChar(const QKeyEvent& e, qsizetype i) {
  const QString text = e.text();
  const char32_t c = text[i].unicode();
  if ((e.modifiers() & Qt::ControlModifier) && !(e.modifiers() & Qt::AltModifier)) {
    if (c >= 'a' && c <= 'z') return c - 'a' + 1;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 1;
  }
  return c;
}

}  // namespace

TFloatSpinEdit::TFloatSpinEdit(QWidget* parent)
    : QAbstractSpinBox(parent), decimalSeparator_(SystemDecimalSeparator()) {
  setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  setAccelerated(false);
  SetText(QStringLiteral("0.0"));
}

QString TFloatSpinEdit::Text() const {
  return lineEdit()->text();
}

void TFloatSpinEdit::SetText(const QString& text) {
  fixedText_ = text;
  lineEdit()->setText(text);
}

void TFloatSpinEdit::SetEditorEnabled(bool on) {
  editorEnabled_ = on;
  fixedText_ = Text();
}

double TFloatSpinEdit::Value() const {
  try {
    return ParseNumber(Text().toStdString(), static_cast<char>(decimalSeparator_.unicode()));
  } catch (const EConvertError&) {
    return minValue_;
  }
}

void TFloatSpinEdit::SetValue(double v) {
  SetText(QString::fromStdString(
      FormatGeneral(ClampValue(v), 15, 0, static_cast<char>(decimalSeparator_.unicode()))));
}

double TFloatSpinEdit::ClampValue(double v) const {
  if (maxValue_ == minValue_) return v;
  if (v < minValue_) return minValue_;
  if (v > maxValue_) return maxValue_;
  return v;
}

void TFloatSpinEdit::StepUp() {
  if (isReadOnly()) {
    Prompts::Current().Beep();
    return;
  }
  SetValue(Value() + increment_);
}

void TFloatSpinEdit::StepDown() {
  if (isReadOnly()) {
    Prompts::Current().Beep();
    return;
  }
  SetValue(Value() - increment_);
}

bool TFloatSpinEdit::AcceptsChar(char32_t c) const {
  if (c > 255) return false;
  const bool acceptable = c == '+' || c == '-' || (c >= '0' && c <= '9') ||
                          c == decimalSeparator_.unicode() || (c < 32 && c != 13);
  if (!acceptable) return false;
  // Without the editor only the control characters that do not edit pass.
  if (!editorEnabled_ && (c >= 32 || c == 8)) return false;
  return true;
}

void TFloatSpinEdit::stepBy(int steps) {
  for (; steps > 0; --steps) StepUp();
  for (; steps < 0; ++steps) StepDown();
}

QValidator::State TFloatSpinEdit::validate(QString& input, int&) const {
  // Every user edit (typing, paste, cut, delete, undo, drag and drop) passes here.
  return editorEnabled_ || input == fixedText_ ? QValidator::Acceptable : QValidator::Invalid;
}

QAbstractSpinBox::StepEnabled TFloatSpinEdit::stepEnabled() const {
  // Always both: a read-only control still answers the arrows, with a beep.
  return StepUpEnabled | StepDownEnabled;
}

QSize TFloatSpinEdit::sizeHint() const {
  ensurePolished();
  // The base class measures the text of its minimum value, which this control does not
  // keep; measure a typical coefficient instead.
  const int w = fontMetrics().horizontalAdvance(QStringLiteral("-0000.000")) + 4;
  const int h = lineEdit()->sizeHint().height();
  QStyleOptionSpinBox opt;
  initStyleOption(&opt);
  return style()->sizeFromContents(QStyle::CT_SpinBox, &opt, QSize(w, h), this);
}

void TFloatSpinEdit::Refuse() {
  Prompts::Current().Beep();
}

void TFloatSpinEdit::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Up:
      StepUp();
      e->accept();
      return;
    case Qt::Key_Down:
      StepDown();
      e->accept();
      return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      e->ignore();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // The edit keeps Enter for itself: the text is normalised and, Enter being no
      // character of a number, the refusal beep sounds.
      SetValue(Value());
      if (!AcceptsChar(13)) Refuse();
      e->accept();
      return;
    case Qt::Key_Delete:
      if (!editorEnabled_) {
        e->accept();
        return;
      }
      QAbstractSpinBox::keyPressEvent(e);
      return;
    default:
      break;
  }
  if (e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut)) {
    // Ignored without a beep when the text may not change.
    if (EditAllowed())
      QAbstractSpinBox::keyPressEvent(e);
    else
      e->accept();
    return;
  }
  for (qsizetype i = 0; i < e->text().size(); ++i) {
    if (!AcceptsChar(TypedChar(*e, i))) {
      Refuse();
      e->accept();
      return;
    }
  }
  QAbstractSpinBox::keyPressEvent(e);
}

void TFloatSpinEdit::focusInEvent(QFocusEvent* e) {
  QAbstractSpinBox::focusInEvent(e);
  if (e->reason() != Qt::MouseFocusReason) selectAll();
}

void TFloatSpinEdit::focusOutEvent(QFocusEvent* e) {
  QAbstractSpinBox::focusOutEvent(e);
  // A menu or another application taking the focus is not leaving the control.
  if (e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason) return;
  SetValue(Value());
}

void TFloatSpinEdit::wheelEvent(QWheelEvent* e) {
  e->ignore();
}

}  // namespace varnel
