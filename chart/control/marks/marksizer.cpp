/*
 * Measures the font's character advances once so that box widths become integer sums, with values
 * beyond the digit arithmetic formatted and added up cell by cell.
 */
#include "marksizer.h"

#include "chartmodel.h"

MarkSizer::MarkSizer(const QFontMetrics& fm, const QLocale& locale) : m_fm(fm), m_locale(locale) {
  for (char c = '0'; c <= '9'; ++c) m_digit = std::max(m_digit, fm.horizontalAdvance(QLatin1Char(c)));
  m_group = fm.horizontalAdvance(locale.groupSeparator());
  m_decimal = fm.horizontalAdvance(locale.decimalPoint());
  m_minus = fm.horizontalAdvance(QLatin1Char('-'));
  m_height = markBoxHeight(fm);
  // Must come last: withAllDecimals() reads the digit, group and decimal widths set above.
  for (int digits = 1; digits <= 9; ++digits) m_upper[digits - 1] = withAllDecimals(digits);
}

int MarkSizer::widest(double most) const {
  if (most < 1e17) {
    int digits = 1;
    // The added 1 allows for rounding up: 999.9996 rounds to 1,000, and 1000 <= 1000.9996 counts
    // its fourth digit.
    for (double tens = 10; tens <= most + 1 && digits < 18; tens *= 10) ++digits;
    return withAllDecimals(digits) + m_minus;
  }
  // A minus, fifteen digits with the decimal point, "E" and three digits of
  // exponent.
  const int general = 6 + m_minus + 18 * m_digit + cellWidth(m_locale.decimalPoint().at(0)) + cellWidth(u'E');
  // Smaller magnitudes still take the digit form, so the bound must cover both.
  return std::max(withAllDecimals(18) + m_minus, general);
}

int MarkSizer::hugeValueWidth(double value) const {
  int width = 0;
  for (const QChar c : valueText(value, m_locale)) width += cellWidth(c);
  return width;
}
