/*
 * Drives the calculator's engine with operands given as text, without a window, and checks the
 * text it hands back. Calculate ends in a result, in a refusal carried in message, or in a thrown
 * AppError. The engine keeps a rounding digit, two operands and the last operation between calls,
 * and ShiftRoundDigit recomputes from them, so several tests run a first calculation to start from
 * known values. A fresh engine rounds at digit -1, tenths, and the digit moves between 0 and -15.
 */
#include "calculatorengine.h"
#include "errors.h"
#include "floatmath.h"
#include "numbertext.h"
#include "qtprinters.h"

#include <gtest/gtest.h>

#include <variant>

namespace {

// All engine tests read and write numbers with a comma.
CalculatorEngine freshEngine() { return CalculatorEngine(QChar(u',')); }

// Turns an expected exception into text that can be compared. A call that throws nothing yields
// "<no error>", so a missing error shows up as a plain mismatch; exceptions other than AppError
// pass through.
QString errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const AppError& e) {
    return e.message();
  }
  return QStringLiteral("<no error>");
}

// --- Calculate ---------------------------------------------------------------

struct CalcCase {
  const char* name;
  // Counted from digit -1: 1 leads to 0, whole numbers, and -14 leads to -15, the finest digit.
  int stepsFromStart;  // rounding steps applied before the operation
  Operation op;
  const char* first;
  const char* second;
  const char* result;
  const char* logLine;
};

class CalculateGives : public ::testing::TestWithParam<CalcCase> {};

TEST_P(CalculateGives, ResultNameAndLogLine) {
  const CalcCase& c = GetParam();
  CalculatorEngine e = freshEngine();
  const int step = c.stepsFromStart < 0 ? -1 : 1;
  // Counts towards the target from either side: -14 makes fourteen steps of -1, and 0 makes none
  // because i starts equal to it.
  for (int i = 0; i != c.stepsFromStart; i += step)
    e.ShiftRoundDigit(step);
  const CalculateOutcome out = e.Calculate(c.op, QString::fromUtf8(c.first), QString::fromUtf8(c.second));
  ASSERT_TRUE(out.result.has_value());
  EXPECT_FALSE(out.message.has_value());
  EXPECT_EQ(out.result->resultText, QString::fromUtf8(c.result));
  EXPECT_EQ(out.result->logLine, QString::fromUtf8(c.logLine));
  EXPECT_EQ(out.result->displayName, displayName(c.op));
  EXPECT_EQ(e.lastOperation(), c.op);
}

// At tenths 1,25 lies midway and goes to the even digit, 1,2; at whole numbers 2,5 gives 2 and 3,5
// gives 4. At digit -15 the sum 9223 scales to 9.223e18, just under the signed 64-bit maximum of
// about 9.2234e18. The log shows operands as numbers, so "007" appears as 7 and a lone comma as 0,
// and the result after rounding: -0,96 is logged as -1.
INSTANTIATE_TEST_SUITE_P(
    Cases, CalculateGives,
    ::testing::Values(
        CalcCase{"sum", 0, Operation::Sum, "1", "2", "3", "1 + 2 = 3"},
        CalcCase{"sum_rounds_half_below", 0, Operation::Sum, "1,25", "0", "1,2", "1,25 + 0 = 1,2"},
        CalcCase{"quotient_to_tenths", 0, Operation::Quotient, "10", "3", "3,3", "10 : 3 = 3,3"},
        CalcCase{"difference_negative", 0, Operation::Difference, "5", "7", "-2", "5 - 7 = -2"},
        CalcCase{"tenths_sum", 0, Operation::Sum, "0,1", "0,2", "0,3", "0,1 + 0,2 = 0,3"},
        CalcCase{"big_product", 0, Operation::Product, "123456789", "987654321", "1,21932631112635E17",
                 "123456789 * 987654321 = 1,21932631112635E17"},
        CalcCase{"operands_as_read", 0, Operation::Sum, "007", "1,50", "8,5", "7 + 1,5 = 8,5"},
        CalcCase{"comma_reads_zero", 0, Operation::Sum, ",", "1", "1", "0 + 1 = 1"},
        CalcCase{"half_even_down_at_0", 1, Operation::Sum, "2,5", "0", "2", "2,5 + 0 = 2"},
        CalcCase{"half_even_up_at_0", 1, Operation::Sum, "3,5", "0", "4", "3,5 + 0 = 4"},
        CalcCase{"product_half_at_0", 1, Operation::Product, "7", "0,5", "4", "7 * 0,5 = 4"},
        CalcCase{"third_at_finest", -14, Operation::Quotient, "1", "3", "0,333333333333333",
                 "1 : 3 = 0,333333333333333"},
        CalcCase{"largest_at_finest", -14, Operation::Sum, "9223", "0", "9223", "9223 + 0 = 9223"},
        CalcCase{"hundredths_below_half", -1, Operation::Sum, "2,675", "0", "2,67", "2,675 + 0 = 2,67"},
        CalcCase{"pasted_negative_operand", 0, Operation::Sum, "-1", "0,04", "-1", "-1 + 0,04 = -1"}),
    [](const auto& info) { return std::string(info.param.name); });

struct RoundCase {
  const char* name;
  double value;
  int digit;
  const char* expected;  // as shown
};

class RoundToDigitGives : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundToDigitGives, Value) {
  EXPECT_EQ(NumberToText(CalculatorEngine::RoundToDigit(GetParam().value, GetParam().digit), u','),
            QString::fromUtf8(GetParam().expected));
}

// 2.5 and 0.125 are exact halves and go to the even neighbour. Decimal halves without an exact
// double depend on how the value is scaled: 0.15 is stored a little below the half and gives 0,1,
// while 0.45 is stored a little above it and still gives 0,4. A change in that arithmetic can flip
// such rows.
INSTANTIATE_TEST_SUITE_P(Cases, RoundToDigitGives,
                         ::testing::Values(RoundCase{"tenths_1_25", 1.25, -1, "1,2"},
                                           RoundCase{"tenths_0_45", 0.45, -1, "0,4"},
                                           RoundCase{"tenths_0_15", 0.15, -1, "0,1"},
                                           RoundCase{"hundredths_0_125", 0.125, -2, "0,12"},
                                           RoundCase{"hundredths_2_675", 2.675, -2, "2,67"},
                                           RoundCase{"whole_2_5", 2.5, 0, "2"},
                                           RoundCase{"whole_3_5", 3.5, 0, "4"},
                                           RoundCase{"whole_0_5", 0.5, 0, "0"},
                                           RoundCase{"whole_negative_half", -2.5, 0, "-2"},
                                           RoundCase{"negative_to_zero_has_no_sign", -0.04, -1, "0"},
                                           RoundCase{"largest_at_0", 9.2e18, 0, "9,2E18"},
                                           RoundCase{"tenths_large", 9.2e17, -1, "9,2E17"},
                                           RoundCase{"finest", 0.1234567890123456, -15, "0,123456789012346"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The value divided by its power of ten has to fit a signed 64-bit integer, at most about 9.22e18.
// The calls here all scale to 1e19 in size: 10000 at -15, 1e19 at 0 and -1e18 at -1.
TEST(RoundToDigit, OutOfInt64RangeIsInvalidOperation) {
  EXPECT_EQ(errorOf([] { CalculatorEngine::RoundToDigit(10000, -15); }), floatmath::kInvalidOperation);
  EXPECT_EQ(errorOf([] { CalculatorEngine::RoundToDigit(1e19, 0); }), floatmath::kInvalidOperation);
  EXPECT_EQ(errorOf([] { CalculatorEngine::RoundToDigit(-1e18, -1); }), floatmath::kInvalidOperation);
}

// --- Refusals and errors -------------------------------------------------------

struct RefusalCase {
  const char* name;
  Operation op;
  const char* first;
  const char* second;
  CalculatorMessage message;
};

class CalculateRefuses : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(CalculateRefuses, WithMessageAndStoresNothing) {
  const RefusalCase& c = GetParam();
  CalculatorEngine e = freshEngine();
  // Puts 4, 6 and Sum into the engine first. No refused case uses 4 or 6, so a refusal that stored
  // an operand would show below.
  e.Calculate(Operation::Sum, QStringLiteral("4"), QStringLiteral("6"));
  const CalculateOutcome out = e.Calculate(c.op, QString::fromUtf8(c.first), QString::fromUtf8(c.second));
  EXPECT_FALSE(out.result.has_value());
  EXPECT_EQ(out.message, c.message);
  EXPECT_EQ(e.firstOperand(), 4);
  EXPECT_EQ(e.secondOperand(), 6);
  EXPECT_EQ(e.lastOperation(), Operation::Sum);
}

// The rows fix the order of the checks. Empty fields come first, before a text is read as a
// number, so "" with "abc" reports the empty field. Then a quotient whose second text is "0" is
// refused before the first is read, so "x" with "0" reports the division and not a bad number.
INSTANTIATE_TEST_SUITE_P(
    Cases, CalculateRefuses,
    ::testing::Values(RefusalCase{"empty_first", Operation::Sum, "", "1", CalculatorMessage::EmptyField},
                      RefusalCase{"empty_second", Operation::Product, "1", "", CalculatorMessage::EmptyField},
                      RefusalCase{"empty_first_second_not_a_number", Operation::Sum, "", "abc",
                                  CalculatorMessage::EmptyField},
                      RefusalCase{"both_empty", Operation::Quotient, "", "", CalculatorMessage::EmptyField},
                      RefusalCase{"division_by_text_zero", Operation::Quotient, "5", "0",
                                  CalculatorMessage::DivisionByZero},
                      RefusalCase{"division_by_zero_text_before_reading_first", Operation::Quotient, "x", "0",
                                  CalculatorMessage::DivisionByZero}),
    [](const auto& info) { return std::string(info.param.name); });

struct ErrorCase {
  const char* name;
  Operation op;
  const char* first;
  const char* second;
  const char* error;
  double firstAfter;   // operands stored after the error (previous: 4 and 6)
  double secondAfter;
};

class CalculateFails : public ::testing::TestWithParam<ErrorCase> {};

// An error can leave the engine partly changed: each operand is stored once it has been read,
// while the last operation stays as it was. With "2" and "1.5" the first operand becomes 2, the
// second read throws and the 6 remains.
TEST_P(CalculateFails, WithErrorKeepingWhatWasRead) {
  const ErrorCase& c = GetParam();
  CalculatorEngine e = freshEngine();
  const CalculateOutcome before = e.Calculate(Operation::Sum, QStringLiteral("4"), QStringLiteral("6"));
  ASSERT_TRUE(before.result);
  EXPECT_EQ(errorOf([&] { e.Calculate(c.op, QString::fromUtf8(c.first), QString::fromUtf8(c.second)); }),
            QString::fromUtf8(c.error));
  EXPECT_EQ(e.firstOperand(), c.firstAfter);
  EXPECT_EQ(e.secondOperand(), c.secondAfter);
  EXPECT_EQ(e.lastOperation(), Operation::Sum);
}

// "0,0", "00" and "," are not the text "0", so they pass the refusal check, are read as zero and
// fail in the division. The sum of 1E18 and 0 can be computed, but rounding it at tenths scales it
// to 1e19, beyond 64 bits.
INSTANTIATE_TEST_SUITE_P(
    Cases, CalculateFails,
    ::testing::Values(
        ErrorCase{"division_by_zero_value", Operation::Quotient, "5", "0,0", "Floating point division by zero", 5, 0},
        ErrorCase{"zero_by_zero", Operation::Quotient, "0", "00", "Invalid floating point operation", 0, 0},
        ErrorCase{"division_by_comma", Operation::Quotient, "1", ",", "Floating point division by zero", 1, 0},
        ErrorCase{"first_not_a_number", Operation::Sum, ",,", "1", "',,' is not a valid floating point value", 4, 6},
        ErrorCase{"second_not_a_number", Operation::Sum, "2", "1.5", "'1.5' is not a valid floating point value", 2, 6},
        ErrorCase{"operand_beyond_double", Operation::Sum, "1E400", "1", "Floating point overflow", 4, 6},
        ErrorCase{"second_beyond_double", Operation::Sum, "3", "1E400", "Floating point overflow", 3, 6},
        ErrorCase{"result_overflow", Operation::Product, "1E200", "1E200", "Floating point overflow", 1e200, 1e200},
        ErrorCase{"rounding_out_of_range", Operation::Sum, "1E18", "0", "Invalid floating point operation", 1e18, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CalculateFails, AtFinestDigitTenThousandIsOutOfRange) {
  CalculatorEngine e = freshEngine();
  for (int i = 0; i < 14; ++i)
    e.ShiftRoundDigit(-1);
  EXPECT_EQ(errorOf([&] { e.Calculate(Operation::Sum, QStringLiteral("10000"), QStringLiteral("0")); }),
            floatmath::kInvalidOperation);
  // The failing call was the first one, so there is still no operation for a later shift to
  // recompute.
  EXPECT_FALSE(e.lastOperation().has_value());
}

// --- Rounding shifts -----------------------------------------------------------

TEST(ShiftRoundDigit, StopsAtBothEndsWithAvailability) {
  CalculatorEngine e = freshEngine();
  RoundingShift s = e.ShiftRoundDigit(+1);
  EXPECT_EQ(e.roundDigit(), 0);
  EXPECT_EQ(s.label, QStringLiteral("Округление до 0"));
  EXPECT_FALSE(s.stepUpAvailable);
  EXPECT_TRUE(s.stepDownAvailable);
  EXPECT_FALSE(s.resultText.has_value());  // nothing on display yet

  for (int i = 0; i < 15; ++i)
    s = e.ShiftRoundDigit(-1);
  EXPECT_EQ(e.roundDigit(), -15);
  EXPECT_EQ(s.label, QStringLiteral("Округление до -15"));
  EXPECT_FALSE(s.stepDownAvailable);
  EXPECT_TRUE(s.stepUpAvailable);

  s = e.ShiftRoundDigit(+1);
  EXPECT_EQ(s.label, QStringLiteral("Округление до -14"));
  EXPECT_TRUE(s.stepDownAvailable);
  EXPECT_TRUE(s.stepUpAvailable);
}

TEST(ShiftRoundDigit, RecomputesTheLastOperationFromStoredOperands) {
  CalculatorEngine e = freshEngine();
  ASSERT_TRUE(e.Calculate(Operation::Quotient, QStringLiteral("10"), QStringLiteral("3")).result);
  // Each shift works from the stored 10 and 3 and not from the displayed text, so digits dropped
  // at one step can come back at another: 3,33 at -2, 3,3 at -1, 3 at 0.
  EXPECT_EQ(e.ShiftRoundDigit(-1).resultText, QStringLiteral("3,33"));
  EXPECT_EQ(e.ShiftRoundDigit(+1).resultText, QStringLiteral("3,3"));
  EXPECT_EQ(e.ShiftRoundDigit(+1).resultText, QStringLiteral("3"));
}

TEST(ShiftRoundDigit, UsesOperandsStoredByAFailedOperation) {
  // 10/3 is on display; "8" / "0,0" fails but stores 8 and 0, so the next
  // arrow recomputes 8/0 with the unchanged operation and fails too.
  CalculatorEngine e = freshEngine();
  ASSERT_TRUE(e.Calculate(Operation::Quotient, QStringLiteral("10"), QStringLiteral("3")).result);
  // The second text cannot be read, so 8 replaces 10 while the 3 and the quotient stay; the next
  // shift shows 8 / 3 at digit -2.
  EXPECT_EQ(errorOf([&] { e.Calculate(Operation::Sum, QStringLiteral("8"), QStringLiteral("0,0x")); }),
            QStringLiteral("'0,0x' is not a valid floating point value"));
  EXPECT_EQ(e.ShiftRoundDigit(-1).resultText, QStringLiteral("2,67"));  // 8 / 3
  EXPECT_EQ(errorOf([&] { e.Calculate(Operation::Quotient, QStringLiteral("8"), QStringLiteral("0,0")); }),
            floatmath::kDivisionByZero);
  // Unlike Calculate, a shift hands the error back in its result and does not throw. The digit has
  // already moved, so label and digit say -3 though there is no text to show.
  const RoundingShift s = e.ShiftRoundDigit(-1);
  EXPECT_EQ(s.label, QStringLiteral("Округление до -3"));
  EXPECT_EQ(s.error, floatmath::kDivisionByZero);
  EXPECT_FALSE(s.resultText.has_value());
  EXPECT_EQ(e.roundDigit(), -3);
}

TEST(ShiftRoundDigit, RecomputationOutOfRangeKeepsNewDigit) {
  CalculatorEngine e = freshEngine();
  ASSERT_TRUE(e.Calculate(Operation::Sum, QStringLiteral("100000"), QStringLiteral("0")).result);
  RoundingShift s;
  // Fourteen steps from -1 end at -15. 100000 still fits at -13, where it scales to 1e18, and
  // fails from -14 on, at 1e19; the digit keeps moving through the failures.
  for (int i = 0; i < 14; ++i)
    s = e.ShiftRoundDigit(-1);
  EXPECT_EQ(s.error, floatmath::kInvalidOperation);
  EXPECT_EQ(e.roundDigit(), -15);
}

// --- Key filter ----------------------------------------------------------------

TEST(AdmitKey, DigitsCommaAndBackspaceOnly) {
  for (char16_t c = u'0'; c <= u'9'; ++c)
    EXPECT_TRUE(CalculatorEngine::AdmitKey(QChar(c)));
  EXPECT_TRUE(CalculatorEngine::AdmitKey(u','));
  EXPECT_TRUE(CalculatorEngine::AdmitKey(QChar(8)));
  // Minus, full stop and E are refused, although Calculate itself can read a minus and an
  // exponent. Enter and Ctrl+V arrive as control characters, 13 and 22, and are refused as well.
  for (char16_t c : {u'.', u'-', u'+', u' ', u'a', u'E', u'ж', char16_t(13), char16_t(27), char16_t(22),
                     char16_t(3), char16_t(0)})
    EXPECT_FALSE(CalculatorEngine::AdmitKey(QChar(c))) << int(c);
}

// The wording is matched to the last exclamation mark. isError is false for the notice about empty
// fields, which the window titles Information and not Error.
TEST(Messages, Texts) {
  EXPECT_EQ(messageText(CalculatorMessage::EmptyField).text,
            QStringLiteral("Введите цифровые значения в поле для вычисления!"));
  EXPECT_FALSE(messageText(CalculatorMessage::EmptyField).isError);
  EXPECT_EQ(messageText(CalculatorMessage::RejectedKey).text, QStringLiteral("Ввод буквенных значений недопустим!!!!!!"));
  EXPECT_TRUE(messageText(CalculatorMessage::RejectedKey).isError);
  EXPECT_EQ(messageText(CalculatorMessage::DivisionByZero).text, QStringLiteral("Деление на ноль недопустимо!!!!"));
  EXPECT_TRUE(messageText(CalculatorMessage::DivisionByZero).isError);
}

}  // namespace
