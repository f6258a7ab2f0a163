/*
 * Checks the SpinEdit control and wholeNumber, the function that reads text as an int. The fixture
 * puts a spin edit with the range 0 to 50 and the value 3 in a window with a plain line edit, and
 * a test leaves the field by moving the focus to that line edit. Keys go to the spin edit's inner
 * line edit, and refused ones are counted as beeps by FakeDialogs.
 */
#include "fakedialogs.h"
#include "numbertext.h"
#include "spinedit.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

struct WholeCase {
  const char* text;
  std::optional<int> value;
};

class WholeNumber : public ::testing::TestWithParam<WholeCase> {};

TEST_P(WholeNumber, ReadsSignAndDigitsOnly) {
  EXPECT_EQ(wholeNumber(QString::fromLatin1(GetParam().text)), GetParam().value) << GetParam().text;
}

// The rows reach both ends of int: one past the largest gives no value instead of wrapping. The
// smallest is written as -2147483647 - 1 because the literal 2147483648 does not fit an int before
// the minus applies.
INSTANTIATE_TEST_SUITE_P(Cases, WholeNumber,
                         ::testing::Values(WholeCase{"12", 12}, WholeCase{"+7", 7}, WholeCase{"-3", -3},
                                           WholeCase{"0070", 70}, WholeCase{"", std::nullopt},
                                           WholeCase{"-", std::nullopt}, WholeCase{"1,5", std::nullopt},
                                           WholeCase{" 1", std::nullopt}, WholeCase{"2147483647", 2147483647},
                                           WholeCase{"2147483648", std::nullopt},
                                           WholeCase{"-2147483648", -2147483647 - 1}, WholeCase{"$10", std::nullopt}));

class SpinEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    numbertext::setDecimalSeparator(u',');
    spin = new SpinEdit(&window);
    spin->setRange(0, 50);
    spin->setValue(3);
    other = new QLineEdit(&window);
    other->move(0, 40);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  FakeDialogs dialogs;
  QWidget window;
  // The window is the parent of both controls and deletes them, so the raw pointers need no
  // clean-up.
  SpinEdit* spin = nullptr;
  QLineEdit* other = nullptr;
};

TEST_F(SpinEditTest, ArrowsAndKeysStepWithinTheRange) {
  QSignalSpy changed(spin, &SpinEdit::changed);
  // From 3, three clicks reach 0 and the fourth has to stay there.
  spin->downButton()->click();
  spin->downButton()->click();
  spin->downButton()->click();
  spin->downButton()->click();
  EXPECT_EQ(spin->value(), 0);
  spin->setValue(49);
  spin->lineEdit()->setFocus();
  QTest::keyClick(spin->lineEdit(), Qt::Key_Up);
  QTest::keyClick(spin->lineEdit(), Qt::Key_Up);
  EXPECT_EQ(spin->value(), 50);
  QTest::keyClick(spin->lineEdit(), Qt::Key_Down);
  EXPECT_EQ(spin->value(), 49);
  // The value changes six times: three steps down, the jump to 49, up to 50 and back to 49.
  EXPECT_GE(changed.count(), 5);
}

TEST_F(SpinEditTest, TypedValuesStandUntilTheFieldIsLeft) {
  spin->lineEdit()->setFocus();
  spin->lineEdit()->selectAll();
  QTest::keyClicks(spin->lineEdit(), QStringLiteral("-8"));
  EXPECT_EQ(spin->value(), -8);
  other->setFocus();
  EXPECT_EQ(spin->text(), QStringLiteral("0"));
  spin->lineEdit()->setFocus();
  spin->lineEdit()->selectAll();
  QTest::keyClick(spin->lineEdit(), Qt::Key_Backspace);
  EXPECT_EQ(spin->value(), 0);  // empty reads as the minimum
  other->setFocus();
  EXPECT_EQ(spin->text(), QString());  // 0 is in range: the text stays
}

TEST_F(SpinEditTest, RefusedCharactersBeep) {
  spin->lineEdit()->setFocus();
  spin->lineEdit()->setText(QStringLiteral("1"));
  for (Qt::Key key : {Qt::Key_A, Qt::Key_Period, Qt::Key_Space, Qt::Key_Return})
    QTest::keyClick(spin->lineEdit(), key);
  EXPECT_EQ(dialogs.beeps, 4);
  EXPECT_EQ(spin->text(), QStringLiteral("1"));
  QTest::keyClick(spin->lineEdit(), Qt::Key_Comma);  // the decimal separator passes
  QTest::keyClick(spin->lineEdit(), Qt::Key_Minus);
  EXPECT_EQ(dialogs.beeps, 4);
  EXPECT_EQ(spin->text(), QStringLiteral("1,-"));
  // Characters that pass the filter need not form a number; "1,-" cannot be read and counts as the
  // minimum.
  EXPECT_EQ(spin->value(), 0);
}

}  // namespace
