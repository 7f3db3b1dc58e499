#pragma once
// A one-line edit holding a floating-point number, with up/down arrows that step it by a
// fixed increment and an optional range. Typed characters are filtered to what a number
// needs; Enter and leaving the control rewrite the text in the standard number form.
#include <QAbstractSpinBox>
#include <QString>

namespace varnel {

class TFloatSpinEdit : public QAbstractSpinBox {
  Q_OBJECT
 public:
  explicit TFloatSpinEdit(QWidget* parent = nullptr);

  // The text as a number with the user's decimal separator; a text that is not a number
  // reads as MinValue.
  double Value() const;
  // Stores ClampValue(v) as text: general format, 15 significant digits.
  void SetValue(double v);

  double MinValue() const { return minValue_; }
  void SetMinValue(double v) { minValue_ = v; }
  double MaxValue() const { return maxValue_; }
  void SetMaxValue(double v) { maxValue_ = v; }
  double Increment() const { return increment_; }
  void SetIncrement(double v) { increment_ = v; }
  // Whether the user may type, paste and cut; the arrows step either way.
  bool EditorEnabled() const { return editorEnabled_; }
  void SetEditorEnabled(bool on);

  // The range applies only when MinValue and MaxValue differ.
  double ClampValue(double v) const;

  // Value + Increment / Value - Increment; a read-only control beeps and keeps its value.
  virtual void StepUp();
  virtual void StepDown();
  // Whether a typed character may reach the edit.
  virtual bool AcceptsChar(char32_t c) const;

  QString Text() const;
  void SetText(const QString& text);

  // The user's decimal separator (the system locale's by default).
  QChar DecimalSeparator() const { return decimalSeparator_; }
  void SetDecimalSeparator(QChar sep) { decimalSeparator_ = sep; }

  void stepBy(int steps) override;
  QValidator::State validate(QString& input, int& pos) const override;
  void fixup(QString&) const override {}
  // Room for a number of about ten characters beside the arrows.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  StepEnabled stepEnabled() const override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;

 private:
  // Refuses a character: it is dropped and the beep sounds.
  void Refuse();
  bool EditAllowed() const { return editorEnabled_ && !isReadOnly(); }

  double minValue_ = 0;
  double maxValue_ = 0;
  double increment_ = 1.0;
  bool editorEnabled_ = true;
  QChar decimalSeparator_;
  // The text as the program last set it; user edits cannot change it while the editor is
  // disabled.
  QString fixedText_;
};

}  // namespace varnel
