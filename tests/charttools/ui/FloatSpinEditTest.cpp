// The float spin edit: stepping, clamping, the typed-character filter with its beep,
// Enter and focus-out normalisation, and the paste and cut rules.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <string>
#include <vector>

#include "charttools/ui/FloatSpinEdit.h"
#include "platform/Prompts.h"

namespace varnel {
namespace {

// sendEvent delivers at once, so the key's effect is visible as soon as Press returns.
void Press(QWidget& w, int key, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent down(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(&w, &down);
  QKeyEvent up(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(&w, &up);
}

void Type(QWidget& w, const QString& text) {
  // '\b' is sent as Backspace. Any other character has key code 0 and reaches the widget only as
  // its text, like typed input.
  for (QChar c : text) Press(w, c.unicode() == '\b' ? Qt::Key_Backspace : 0, QString(c));
}

// A click on the spin button's up arrow.
void ClickUpArrow(TFloatSpinEdit& edit) {
  // The widget is given a size so the style yields a real rect for the up arrow. The option
  // mirrors a spin box with both arrows enabled, so the click lands on the arrow.
  edit.resize(120, 28);
  QStyleOptionSpinBox opt;
  opt.initFrom(&edit);
  opt.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame;
  opt.buttonSymbols = QAbstractSpinBox::UpDownArrows;
  opt.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
  opt.frame = true;
  const QPoint up =
      edit.style()->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxUp, &edit).center();
  QMouseEvent press(QEvent::MouseButtonPress, up, edit.mapToGlobal(up), Qt::LeftButton, Qt::LeftButton, {});
  QApplication::sendEvent(&edit, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, up, edit.mapToGlobal(up), Qt::LeftButton, {}, {});
  QApplication::sendEvent(&edit, &release);
}

void LeaveControl(QWidget& w) {
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(&w, &out);
}

class FloatSpinEditTest : public ::testing::Test {
 protected:
  // Fixes the separator to '.' so the expected texts below do not depend on a default; tests that
  // need ',' set it themselves.
  FloatSpinEditTest() { edit.SetDecimalSeparator('.'); }
  void SetText(const QString& t) { edit.SetText(t); }
  // prompts counts the edit's beeps, which many tests check.
  ScriptedPrompts prompts;
  TFloatSpinEdit edit;
};

TEST_F(FloatSpinEditTest, Defaults) {
  EXPECT_EQ(edit.Text(), "0.0");
  EXPECT_EQ(edit.Value(), 0.0);
  EXPECT_EQ(edit.Increment(), 1.0);
  EXPECT_EQ(edit.MinValue(), 0.0);
  EXPECT_EQ(edit.MaxValue(), 0.0);
  EXPECT_TRUE(edit.EditorEnabled());
}

// A range applies only when MinValue differs from MaxValue: with 0..0 or 5..5 any value passes.
// Both bounds are inclusive.
TEST_F(FloatSpinEditTest, ClampValueAppliesOnlyToARange) {
  struct Case {
    double min, max, v, clamped;
  } cases[] = {{0, 0, -7, -7},  {0, 0, 1e9, 1e9},  {5, 5, 1, 1},  {0, 10, -1, 0},
               {0, 10, 11, 10}, {0, 10, 9.8, 9.8}, {-2, 3, 3, 3}, {-2, 3, -2, -2}};
  for (const Case& c : cases) {
    edit.SetMinValue(c.min);
    edit.SetMaxValue(c.max);
    EXPECT_EQ(edit.ClampValue(c.v), c.clamped) << c.min << ".." << c.max << " " << c.v;
  }
}

TEST_F(FloatSpinEditTest, StepDownWithoutARange) {
  edit.SetIncrement(0.5);
  SetText("1");
  std::vector<QString> texts;
  for (int i = 0; i < 3; ++i) {
    edit.StepDown();
    texts.push_back(edit.Text());
  }
  // Without a range stepping passes below zero. Whole values are shown with no decimals: "0", not
  // "0.0".
  EXPECT_EQ(texts, (std::vector<QString>{"0.5", "0", "-0.5"}));
}

TEST_F(FloatSpinEditTest, StepsStopAtTheRange) {
  edit.SetMinValue(0);
  edit.SetMaxValue(10);
  edit.SetIncrement(0.5);
  SetText("9.8");
  // 9.8 + 0.5 = 10.3 is clamped to 10, and 0.2 − 0.5 = −0.3 to 0.
  edit.StepUp();
  EXPECT_EQ(edit.Text(), "10");
  edit.StepUp();
  EXPECT_EQ(edit.Text(), "10");
  SetText("0.2");
  edit.StepDown();
  EXPECT_EQ(edit.Text(), "0");
}

TEST_F(FloatSpinEditTest, KeysAndArrowButtonsStep) {
  edit.SetIncrement(0.25);
  SetText("1");
  Press(edit, Qt::Key_Up);
  EXPECT_EQ(edit.Text(), "1.25");
  Press(edit, Qt::Key_Down);
  Press(edit, Qt::Key_Down);
  EXPECT_EQ(edit.Text(), "0.75");

  // The arrow steps like the Up key, 0.75 + 0.25 = 1, without a beep.
  ClickUpArrow(edit);
  EXPECT_EQ(edit.Text(), "1");
  EXPECT_EQ(prompts.beeps, 0);
}

TEST_F(FloatSpinEditTest, ATextThatIsNoNumberReadsAsMinValue) {
  edit.SetMinValue(-3);
  edit.SetMaxValue(4);
  edit.SetIncrement(0.5);
  // With '.' as the separator "1,5" is no number either, so every text here reads as MinValue, −3.
  // Stepping up from it gives −2.5.
  for (const char* text : {"abc", "", "1..2", "1,5", "+-1"}) {
    SetText(text);
    EXPECT_EQ(edit.Value(), -3) << text;
  }
  SetText("abc");
  edit.StepUp();
  EXPECT_EQ(edit.Text(), "-2.5");
}

TEST_F(FloatSpinEditTest, ValueUsesTheUsersSeparator) {
  edit.SetDecimalSeparator(',');
  SetText("1,5");
  EXPECT_EQ(edit.Value(), 1.5);
  SetText("1.5");
  // With ',' as the separator, "1.5" is not a number and reads as MinValue, 0.
  EXPECT_EQ(edit.Value(), 0.0);
  edit.SetValue(2.25);
  EXPECT_EQ(edit.Text(), "2,25");
  edit.SetValue(1);
  EXPECT_EQ(edit.Text(), "1");
}

TEST_F(FloatSpinEditTest, ReadOnlyBeepsOnEveryStepAndKeepsItsValue) {
  SetText("2");
  edit.setReadOnly(true);
  edit.StepUp();
  Press(edit, Qt::Key_Up);
  Press(edit, Qt::Key_Down);
  ClickUpArrow(edit);
  EXPECT_EQ(edit.Text(), "2");
  // One beep for each of the four attempts: StepUp, Up, Down and the arrow click.
  EXPECT_EQ(prompts.beeps, 4);
}

TEST_F(FloatSpinEditTest, TypedCharacterFilter) {
  struct Case {
    char32_t c;
    bool enabled;   // accepted with the editor enabled
    bool disabled;  // accepted with the editor disabled
  } cases[] = {
      {'0', true, false},     {'9', true, false},  {'+', true, false},   {'-', true, false},
      {'.', true, false},     {',', false, false}, {'e', false, false},  {'E', false, false},
      {' ', false, false},    {8, true, false},    {13, false, false},   {3, true, true},
      {22, true, true},       {27, true, true},    {0xE9, false, false}, {0x0441, false, false},
      {0x2212, false, false},
  };
  for (const Case& c : cases) {
    edit.SetEditorEnabled(true);
    // Digits, signs, '.' and backspace (8) are accepted only with the editor. The control codes 3,
    // 22 and 27 are accepted either way. ',', 'e', Enter (13), non-ASCII letters and U+2212 are
    // always refused.
    EXPECT_EQ(edit.AcceptsChar(c.c), c.enabled) << static_cast<unsigned>(c.c);
    edit.SetEditorEnabled(false);
    EXPECT_EQ(edit.AcceptsChar(c.c), c.disabled) << static_cast<unsigned>(c.c);
  }
}

TEST_F(FloatSpinEditTest, RefusedCharactersBeepAndLeaveTheText) {
  SetText("1");
  // 'e' is refused with one beep, leaving "12.5". Then backspace removes '5' and '-' is appended,
  // giving "12.-".
  Type(edit, "2e.5");
  EXPECT_EQ(edit.Text(), "12.5");
  EXPECT_EQ(prompts.beeps, 1);
  Type(edit, "\b-");
  EXPECT_EQ(edit.Text(), "12.-");
  EXPECT_EQ(edit.Value(), 0.0) << "an invalid number reads as MinValue";
  Type(edit, "x ,");
  EXPECT_EQ(edit.Text(), "12.-");
  // 'x', ' ' and ',' each beep: 1 + 3 = 4.
  EXPECT_EQ(prompts.beeps, 4);
}

TEST_F(FloatSpinEditTest, WithoutTheEditorOnlyTheArrowsChangeTheText) {
  SetText("1");
  edit.SetEditorEnabled(false);
  Type(edit, "5-+.\b");
  // With the editor off all five typed characters beep, backspace included. Delete, Left, paste
  // and cut change nothing and stay silent.
  EXPECT_EQ(prompts.beeps, 5);
  Press(edit, Qt::Key_Delete);
  Press(edit, Qt::Key_Left);
  Press(edit, Qt::Key_Delete);
  EXPECT_EQ(edit.Text(), "1");
  QApplication::clipboard()->setText("42");
  edit.selectAll();
  Press(edit, Qt::Key_V, "v", Qt::ControlModifier);
  Press(edit, Qt::Key_X, "x", Qt::ControlModifier);
  edit.findChild<QLineEdit*>()->paste();  // as the context menu does
  EXPECT_EQ(edit.Text(), "1");
  EXPECT_EQ(prompts.beeps, 5) << "paste and cut are ignored without a beep";
  // The arrow keys still step, 1 → 2. After re-enabling the editor a typed digit is accepted
  // again.
  Press(edit, Qt::Key_Up);
  EXPECT_EQ(edit.Text(), "2");
  edit.SetEditorEnabled(true);
  Type(edit, "5");
  EXPECT_EQ(edit.Text(), "25");
}

TEST_F(FloatSpinEditTest, PasteAndCutWithTheEditor) {
  SetText("1");
  QApplication::clipboard()->setText("x7");
  edit.selectAll();
  Press(edit, Qt::Key_V, "v", Qt::ControlModifier);
  // Paste bypasses the typed-character filter, so the text holds "x7", which reads as MinValue, 0.
  EXPECT_EQ(edit.Text(), "x7") << "pasted text is not filtered";
  EXPECT_EQ(edit.Value(), 0.0);
  edit.selectAll();
  Press(edit, Qt::Key_X, "x", Qt::ControlModifier);
  EXPECT_EQ(edit.Text(), "");
  EXPECT_EQ(QApplication::clipboard()->text(), "x7");
  // Read-only blocks paste silently, unlike stepping, which beeps.
  edit.setReadOnly(true);
  Press(edit, Qt::Key_V, "v", Qt::ControlModifier);
  EXPECT_EQ(edit.Text(), "");
  EXPECT_EQ(prompts.beeps, 0);
}

TEST_F(FloatSpinEditTest, EnterNormalisesTheTextAndBeeps) {
  struct Case {
    char sep;
    double min, max;
    const char* typed;
    const char* shown;
  } cases[] = {
      {',', 0, 0, "1,50", "1,5"}, {'.', 0, 0, "007.250", "7.25"}, {'.', 0, 10, "25", "10"},
      {'.', 2, 10, "abc", "2"},   {'.', 0, 0, "-0", "0"},         {'.', 0, 0, "1e3", "1000"},
  };
  for (const Case& c : cases) {
    // A new edit per case keeps one case's separator and range from leaking into the next. Beeps
    // are counted from where the case starts.
    TFloatSpinEdit e;
    e.SetDecimalSeparator(c.sep);
    e.SetMinValue(c.min);
    e.SetMaxValue(c.max);
    e.SetText(c.typed);
    const int beeps = prompts.beeps;
    Press(e, Qt::Key_Return, "\r");
    EXPECT_EQ(e.Text(), c.shown) << c.typed;
    EXPECT_EQ(prompts.beeps, beeps + 1) << c.typed;
  }
}

// Leaving the control clamps "25" to 10 and trims "03.50" to "3.5" like Enter does, but without
// the beep.
TEST_F(FloatSpinEditTest, LeavingTheControlNormalisesAndClamps) {
  edit.SetMinValue(0);
  edit.SetMaxValue(10);
  SetText("");
  Type(edit, "25");
  LeaveControl(edit);
  EXPECT_EQ(edit.Text(), "10");
  SetText("03.50");
  LeaveControl(edit);
  EXPECT_EQ(edit.Text(), "3.5");
  EXPECT_EQ(prompts.beeps, 0);
}

}  // namespace
}  // namespace varnel
