/*
 * Pins how text becomes a number and how a number becomes text, with either a comma or a point as
 * decimal separator. The tables write their texts with a comma, and Combine pairs each row with
 * both separators, so the 18 reading rows make 36 tests. Reading gives a long double or throws
 * AppError; writing keeps at most 15 significant digits. The last test covers the shared separator
 * used when a call passes none.
 */
#include "errors.h"
#include "numbertext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Texts are written with "," and turned into the separator under test, so
// each row runs for both separators.
QString withSeparator(const char* text, QChar sep) {
  QString s = QString::fromUtf8(text);
  // Every comma is replaced, so a table text can use a comma only as the decimal separator; ",,"
  // becomes ".." for the point run.
  s.replace(u',', sep);
  return s;
}

struct ReadCase {
  const char* name;
  const char* text;
  double expected;
};

class TextToNumberReads : public ::testing::TestWithParam<std::tuple<ReadCase, char>> {};

TEST_P(TextToNumberReads, GivesValue) {
  const auto& [c, sep] = GetParam();
  const long double v = TextToNumber(withSeparator(c.text, QChar(sep)), QChar(sep));
  // The comparison is made after narrowing to double. That is why 1E400, a finite long double
  // where the type has extended range, is listed as infinity.
  EXPECT_EQ(static_cast<double>(v), c.expected) << c.text;
}

// A zero in the rows with tiny values says only that the result vanishes as a double. A lone
// separator is enough of a mantissa to read as 0, an exponent mark without digits is ignored, and
// a zero mantissa makes even a huge exponent harmless.
const ReadCase kReads[] = {
    {"decimal", "2,5", 2.5},
    {"lone_separator", ",", 0},
    {"exponent_without_digits", "1E", 1},
    {"sign_then_separator", "-,5", -0.5},
    {"sign_alone_with_separator", "+,", 0},
    {"blanks_around", "  12,25  ", 12.25},
    {"leading_zeros", "007", 7},
    {"trailing_separator", "1,", 1},
    {"exponent", "1,5e3", 1500},
    {"negative_exponent", "25E-1", 2.5},
    {"explicit_plus_exponent", "2e+2", 200},
    {"exponent_499", "1E-499", 0},
    {"tiny_becomes_zero", "1E-4950", 0},
    {"zero_with_huge_exponent", "0E4999", 0},
    {"one_tenth", "0,1", 0.1},
    {"beyond_double_still_a_number", "1E400", std::numeric_limits<double>::infinity()},
    {"long_fraction", "0,33333333333333333333333333333333333333", 1.0 / 3.0},
    {"many_integer_digits", "123456789012345678901234567890", 123456789012345678901234567890.0},
};

// GoogleTest needs unique names made of letters, digits and underscores, so the separator is
// spelled out as a word.
std::string readName(const ::testing::TestParamInfo<TextToNumberReads::ParamType>& info) {
  return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) == ',' ? "_comma" : "_point");
}

INSTANTIATE_TEST_SUITE_P(Cases, TextToNumberReads,
                         ::testing::Combine(::testing::ValuesIn(kReads), ::testing::Values(',', '.')),
                         readName);

struct InvalidCase {
  const char* name;
  const char* text;
};

class TextToNumberRejects : public ::testing::TestWithParam<std::tuple<InvalidCase, char>> {};

TEST_P(TextToNumberRejects, RaisesQuotedMessage) {
  const auto& [c, sep] = GetParam();
  const QString text = withSeparator(c.text, QChar(sep));
  try {
    TextToNumber(text, QChar(sep));
    // Reached only if the call returned normally, which would otherwise let the test pass without
    // checking anything.
    FAIL() << "no error for '" << c.text << "'";
  } catch (const AppError& e) {
    // The message quotes the text exactly as it was passed in, with its blanks untrimmed.
    EXPECT_EQ(e.message(), QStringLiteral("'%1' is not a valid floating point value").arg(text));
  }
}

// These rows mark the limits of what the reader tolerates: blanks around a number are accepted but
// a tab is not, "1E" reads as 1 but "E5" has no mantissa, and "+," is 0 but a bare sign is an
// error. 1E4933 lies just beyond the extended maximum of about 1.19E4932.
const InvalidCase kInvalid[] = {
    {"empty", ""},
    {"blanks_only", "   "},
    {"two_separators", ",,"},
    {"blank_inside", "1 2"},
    {"sign_alone", "-"},
    {"letters", "abc"},
    {"exponent_alone", "E5"},
    {"double_sign", "--1"},
    {"exponent_digit_left_over", "1E5000"},
    {"beyond_extended_range", "1E4933"},
    {"tab_is_not_a_blank", "\t1"},
    {"trailing_garbage", "1,5x"},
};

std::string invalidName(const ::testing::TestParamInfo<TextToNumberRejects::ParamType>& info) {
  return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) == ',' ? "_comma" : "_point");
}

INSTANTIATE_TEST_SUITE_P(Cases, TextToNumberRejects,
                         ::testing::Combine(::testing::ValuesIn(kInvalid), ::testing::Values(',', '.')),
                         invalidName);

// The separator not in force is rejected outright; it is neither accepted as an alternative nor
// skipped as a grouping mark.
TEST(TextToNumber, OtherSeparatorIsInvalid) {
  EXPECT_THROW(TextToNumber(QStringLiteral("2.5"), u','), AppError);
  EXPECT_THROW(TextToNumber(QStringLiteral("2,5"), u'.'), AppError);
}

TEST(TextToNumber, KeepsExtendedPrecision) {
  // 2^63 + 1 needs 64 significant bits: more than a double holds.
  const long double v = TextToNumber(QStringLiteral("9223372036854775809"), u',');
  // A reader that went through double on the way would lose the final 1 and return
  // 9223372036854775808.
  EXPECT_EQ(v, 9223372036854775809.0L);
}

struct WriteCase {
  const char* name;
  double value;
  const char* text;
};

class NumberToTextWrites : public ::testing::TestWithParam<std::tuple<WriteCase, char>> {};

TEST_P(NumberToTextWrites, GivesText) {
  const auto& [c, sep] = GetParam();
  EXPECT_EQ(NumberToText(c.value, QChar(sep)), withSeparator(c.text, QChar(sep)));
}

const WriteCase kWrites[] = {
    {"zero", 0.0, "0"},
    {"negative_zero", -0.0, "0"},
    {"one_tenth", 0.1, "0,1"},
    {"one_third", 1.0 / 3.0, "0,333333333333333"},
    {"two_thirds", 2.0 / 3.0, "0,666666666666667"},
    {"fifteen_digits", 123456789012345.0, "123456789012345"},
    {"ten_to_fifteen", 1e15, "1E15"},
    {"sixteen_digits", 1234567890123456.0, "1,23456789012346E15"},
    {"ten_thousandth", 0.0001, "0,0001"},
    {"hundred_thousandth", 0.00001, "1E-5"},
    {"one_and_a_half_e_minus_5", 0.000015, "1,5E-5"},
    {"sum_of_tenths", 0.1 + 0.2, "0,3"},
    {"negative", -2.0, "-2"},
    {"negative_fraction", -0.5, "-0,5"},
    {"integer_with_zeros", 1000.0, "1000"},
    {"product", 123456789.0 * 987654321.0, "1,21932631112635E17"},
    {"carry_to_new_digit", 9.9999999999999999e5, "1000000"},
    {"largest_double", 1.7976931348623157e308, "1,79769313486232E308"},
    {"smallest_subnormal", 4.9406564584124654e-324, "4,94065645841247E-324"},
    {"fixed_with_leading_zeros", 0.00123, "0,00123"},
};

std::string writeName(const ::testing::TestParamInfo<NumberToTextWrites::ParamType>& info) {
  return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) == ',' ? "_comma" : "_point");
}

INSTANTIATE_TEST_SUITE_P(Cases, NumberToTextWrites,
                         ::testing::Combine(::testing::ValuesIn(kWrites), ::testing::Values(',', '.')),
                         writeName);

TEST(DecimalSeparator, ChangeAffectsReadingAndWriting) {
  // The separator is shared by the whole process, so it is saved here and put back at the end to
  // keep other tests independent of this one.
  const QChar saved = numbertext::decimalSeparator();
  numbertext::setDecimalSeparator(u',');
  EXPECT_EQ(NumberToText(2.5), QStringLiteral("2,5"));
  EXPECT_EQ(static_cast<double>(TextToNumber(QStringLiteral("2,5"))), 2.5);
  numbertext::setDecimalSeparator(u'.');
  EXPECT_EQ(NumberToText(2.5), QStringLiteral("2.5"));
  // The same text was read as 2.5 a moment ago; only the shared separator has changed.
  EXPECT_THROW(TextToNumber(QStringLiteral("2,5")), AppError);
  numbertext::setDecimalSeparator(saved);
}

}  // namespace
