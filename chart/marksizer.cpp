/*
 * Measures the font's digits, separators and minus sign once in the constructor, and adds up a
 * huge value's width character by character.
 */
#include "marksizer.h"

#include "chartmodel.h"

MarkSizer::MarkSizer(const QFontMetrics& fm, const QLocale& locale) : m_fm(fm), m_locale(locale) {
  for (char c = '0'; c <= '9'; ++c) m_digit = std::max(m_digit, fm.horizontalAdvance(QLatin1Char(c)));
  m_group = fm.horizontalAdvance(locale.groupSeparator());
  m_decimal = fm.horizontalAdvance(locale.decimalPoint());
  m_minus = fm.horizontalAdvance(QLatin1Char('-'));
  m_height = markBoxHeight(fm);
  // Four digits, for example, reserve seven digit widths, one group separator, the decimal point
  // and 6.
  for (int digits = 1; digits <= 9; ++digits)
    m_upper[digits - 1] = (digits + 3) * m_digit + (digits - 1) / 3 * m_group + m_decimal + 6;
}

int MarkSizer::hugeValueWidth(double value) const {
  int width = 0;
  for (const QChar c : valueText(value, m_locale)) width += cellWidth(c);
  return width;
}
