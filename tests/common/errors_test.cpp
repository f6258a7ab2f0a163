/*
 * Covers the way an error travels from a throwing handler to the error box, the arithmetic faults
 * that start such errors, and the conversion of file dialog filters. FakeDialogs records messages
 * in place of windows, so title and text can be compared afterwards.
 */
#include "dialogs.h"
#include "errors.h"
#include "fakedialogs.h"
#include "floatmath.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace {

struct BoxTextCase {
  const char* name;
  const char* message;
  const char* shown;
};

class ErrorBoxText : public ::testing::TestWithParam<BoxTextCase> {};

// The last character decides: a full stop is added only if its code is greater than that of "."
// (0x2E). "a-" ends in 0x2D and stays, "a/" ends in 0x2F and becomes "a/.", and empty text stays
// empty.
TEST_P(ErrorBoxText, AddsFullStopOnlyAfterCharactersAboveIt) {
  EXPECT_EQ(errorBoxText(QString::fromUtf8(GetParam().message)), QString::fromUtf8(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(Cases, ErrorBoxText,
                         ::testing::Values(BoxTextCase{"empty", "", ""},
                                           BoxTextCase{"letter", "Stream write error", "Stream write error."},
                                           BoxTextCase{"full_stop", "Done.", "Done."},
                                           BoxTextCase{"exclamation", "Stop!", "Stop!"},
                                           BoxTextCase{"quote", "'x'", "'x'"},
                                           BoxTextCase{"blank", "a ", "a "},
                                           BoxTextCase{"hyphen", "a-", "a-"},
                                           BoxTextCase{"slash", "a/", "a/."},
                                           BoxTextCase{"digit", "a1", "a1."},
                                           BoxTextCase{"cyrillic", "ошибка", "ошибка."}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RunHandler, ErrorEndsHandlerAndReachesErrorBoxWithTitle) {
  FakeDialogs fake;
  setProgramTitle(QStringLiteral("Calculator"));
  int steps = 0;
  runHandler([&] {
    ++steps;
    throw AppError(floatmath::kOverflow);
    ++steps;
  });
  // One step shows that the throw left the handler at once and that runHandler() did not let the
  // exception out.
  EXPECT_EQ(steps, 1);
  ASSERT_EQ(fake.shown.size(), 1);
  EXPECT_EQ(fake.shown[0].title, QStringLiteral("Calculator"));
  EXPECT_EQ(fake.shown[0].text, QStringLiteral("Floating point overflow."));
}

TEST(ConnectHandler, SignalHandlersRouteErrors) {
  FakeDialogs fake;
  QPushButton button;
  connectHandler(&button, &QPushButton::clicked, &button, [] { throw AppError(QStringLiteral("boom")); });
  button.click();
  button.click();
  // Two clicks give two messages, so an error neither escapes into Qt's signal delivery nor breaks
  // the connection.
  EXPECT_EQ(fake.errors(), (QStringList{QStringLiteral("boom."), QStringLiteral("boom.")}));
}

TEST(FloatMath, Faults) {
  EXPECT_THROW(floatmath::divide(1, 0), AppError);
  try {
    floatmath::divide(0, 0);
  } catch (const AppError& e) {
    EXPECT_EQ(e.message(), floatmath::kInvalidOperation);
  }
  try {
    floatmath::divide(5, 0);
  } catch (const AppError& e) {
    EXPECT_EQ(e.message(), floatmath::kDivisionByZero);
  }
  // 1e309 is above the largest double, about 1.8e308, so narrowing must raise an error where a
  // plain cast would not.
  EXPECT_THROW(floatmath::toDouble(1e309L), AppError);
  EXPECT_EQ(floatmath::toDouble(1e-400L), 0.0);  // underflow raises nothing
  EXPECT_THROW(floatmath::roundToInt64(9223372036854775808.0L), AppError);
  // The range is not symmetric: -2^63 is the smallest 64-bit value and is accepted, while +2^63 is
  // one past the largest.
  EXPECT_EQ(floatmath::roundToInt64(-9223372036854775808.0L), std::numeric_limits<long long>::min());
  // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  EXPECT_EQ(floatmath::roundToInt64(2.5L), 2);
  EXPECT_EQ(floatmath::roundToInt64(3.5L), 4);
}

}  // namespace

namespace {

TEST(FileDialogFilters, LabelsKeepTheirOwnPatterns) {
  EXPECT_EQ(dialogs::qtFilters(QStringLiteral("Текстовой файл|*.txt")), QStringList{QStringLiteral("Текстовой файл (*.txt)")});
  // Labels and patterns alternate between bars. A label that already shows its pattern is not
  // given it twice; otherwise the pattern is appended in brackets with ";" turned into a blank.
  EXPECT_EQ(dialogs::qtFilters(QStringLiteral("RTF(*.rtf)|*.rtf|all|*.a;*.b")),
            (QStringList{QStringLiteral("RTF(*.rtf)"), QStringLiteral("all (*.a *.b)")}));
}

}  // namespace
