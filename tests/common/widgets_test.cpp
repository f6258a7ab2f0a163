/*
 * Checks which character a key press stands for and that a focused push button reacts to Enter as
 * well as Space. Key events are built by hand for the first part and sent through QTest for the
 * second.
 */
#include "widgets.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct KeyCase {
  const char* name;
  int key;
  Qt::KeyboardModifiers modifiers;
  const char16_t* text;
  int expected;  // -1: no character
};

class TypedCharacter : public ::testing::TestWithParam<KeyCase> {};

// The key code and the event's text can disagree, so each row gives both along with the character
// expected from them.
TEST_P(TypedCharacter, AsAKeyFilterSeesIt) {
  const KeyCase& c = GetParam();
  QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, QString::fromUtf16(c.text));
  const std::optional<QChar> ch = typedCharacter(&event);
  // The fallback 0xFFFF matches no row, so a missing character fails the comparison.
  if (c.expected < 0)
    EXPECT_FALSE(ch.has_value());
  else
    EXPECT_EQ(ch.value_or(QChar(0xFFFF)).unicode(), c.expected);
}

// Ctrl+V arrives without text and must still give 22, the position of V in the alphabet. Delete
// and Tab carry text but count as no character.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypedCharacter,
    ::testing::Values(KeyCase{"digit", Qt::Key_5, Qt::NoModifier, u"5", '5'},
                      KeyCase{"backspace", Qt::Key_Backspace, Qt::NoModifier, u"\b", 8},
                      KeyCase{"enter", Qt::Key_Return, Qt::NoModifier, u"\r", 13},
                      KeyCase{"keypad_enter", Qt::Key_Enter, Qt::KeypadModifier, u"\r", 13},
                      KeyCase{"escape", Qt::Key_Escape, Qt::NoModifier, u"\x1b", 27},
                      KeyCase{"ctrl_v_without_text", Qt::Key_V, Qt::ControlModifier, u"", 22},
                      KeyCase{"ctrl_c", Qt::Key_C, Qt::ControlModifier, u"\x03", 3},
                      KeyCase{"delete", Qt::Key_Delete, Qt::NoModifier, u"\x7f", -1},
                      KeyCase{"arrow", Qt::Key_Left, Qt::NoModifier, u"", -1},
                      KeyCase{"tab", Qt::Key_Tab, Qt::NoModifier, u"\t", -1},
                      KeyCase{"cyrillic", Qt::Key_unknown, Qt::NoModifier, u"ж", u'ж'}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PushButton, EnterAndSpaceClickWhenFocused) {
  QWidget window;
  auto* button = new PushButton(QStringLiteral("Close"), &window);
  window.show();
  button->setFocus();
  QSignalSpy clicked(button, &QPushButton::clicked);
  QTest::keyClick(button, Qt::Key_Return);
  // The keypad modifier that comes with this key must not stop the click.
  QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
  QTest::keyClick(button, Qt::Key_Space);
  // One click per key: press and release together must not count twice.
  EXPECT_EQ(clicked.count(), 3);
}

}  // namespace
