/*
 * Checks StrToInt against two tables: texts with the number each must give, and texts it must
 * refuse by throwing AppError. Every entry runs as a test of its own, so a failure points at one
 * text.
 */
#include "errors.h"
#include "integertext.h"
#include "qtprinters.h"

#include <gtest/gtest.h>

namespace {

struct IntCase {
  const char* name;
  const char* text;
  qint32 value;
};

class StrToIntReads : public ::testing::TestWithParam<IntCase> {};

TEST_P(StrToIntReads, Value) { EXPECT_EQ(StrToInt(QString::fromUtf8(GetParam().text)), GetParam().value); }

// Hex digits are read as a 32-bit pattern, so $FFFFFFFF gives -1, while decimal has to fit the
// signed range. The smallest value is written as a subtraction because 2147483648 alone does not
// fit an int.
INSTANTIATE_TEST_SUITE_P(Cases, StrToIntReads,
                         ::testing::Values(IntCase{"decimal", "72", 72}, IntCase{"leading_blanks", "   8", 8},
                                           IntCase{"plus", "+9", 9}, IntCase{"minus", "-3", -3},
                                           IntCase{"dollar_hex", "$1F", 31}, IntCase{"x_hex", "x10", 16},
                                           IntCase{"zero_x_hex", "0x0C", 12}, IntCase{"upper_hex", "0XFF", 255},
                                           IntCase{"negative_hex", "-$10", -16},
                                           IntCase{"hex_bit_pattern", "$FFFFFFFF", -1},
                                           IntCase{"largest", "2147483647", 2147483647},
                                           IntCase{"smallest", "-2147483648", -2147483647 - 1},
                                           IntCase{"leading_zeros", "0012", 12}),
                         [](const auto& info) { return std::string(info.param.name); });

class StrToIntRejects : public ::testing::TestWithParam<const char*> {};

TEST_P(StrToIntRejects, WithQuotedText) {
  const QString text = QString::fromUtf8(GetParam());
  try {
    StrToInt(text);
    FAIL() << GetParam();
  } catch (const AppError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("'%1' is not a valid integer value").arg(text));
  }
}

// Blanks pass in front but not behind, a sign or hex prefix needs digits after it, and 2147483648
// is one past the largest value.
INSTANTIATE_TEST_SUITE_P(Cases, StrToIntRejects,
                         ::testing::Values("", " ", "-", "$", "0x", "1.5", "12 ", "abc", "2147483648",
                                           "-2147483649", "$100000000", "1e3", "٣"));

}  // namespace
