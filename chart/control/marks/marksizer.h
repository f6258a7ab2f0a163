#pragma once

// The size of a mark's box, worked out from the digits of its value rather
// than from its formatted text.
//
// Most marks of a long series end up wholly covered by later ones. Sizing a
// box from the value's digit count (every digit is set in a cell as wide as
// the widest digit, see GlyphAtlas) costs a few integer operations, so a
// covered mark costs no text formatting and no text measuring at all. The
// width found here must always equal the width of the text that the mark
// finally shows, valueText(value, locale), set cell by cell.

#include "chartlayout.h"

#include <QFontMetrics>
#include <QLocale>
#include <QSize>
#include <QString>

#include <array>
#include <climits>
#include <cmath>

// The magnitude of value in thousandths, rounded as "#,##0.###" rounds it.
// Returns false when the value is too large for the digit arithmetic of
// mark texts (9e12 and more): such values are formatted as text instead.
inline bool thousandthsOf(double value, long long& thousandths) {
  const double scaled = std::fabs(value) * 1000;
  if (!(scaled < 9e15)) return false;
  thousandths = static_cast<long long>(scaled + 0.5);
  return true;
}

// How many decimals "#,##0.###" shows for a fraction of n thousandths
// (trailing zeros are dropped: 500 shows as .5, 0 shows none).
inline constexpr std::array<quint8, 1000> kDecimals = [] {
  std::array<quint8, 1000> d{};
  for (int n = 1; n < 1000; ++n) d[size_t(n)] = n % 100 == 0 ? 1 : n % 10 == 0 ? 2 : 3;
  return d;
}();

class MarkSizer {
 public:
  // fm must outlive the sizer.
  MarkSizer(const QFontMetrics& fm, const QLocale& locale);

  // The box of a mark with this value, or with this label when it has one:
  // the text's width and three pixels each side, a line of the font and a
  // pixel of frame above and below.
  QSize box(double value, const QString& label) const {
    return {textWidth(value, label) + 6, m_height};
  }

  // A box width that the value's own box never exceeds, found without any
  // digit arithmetic: the whole part's digit count is read off a table and
  // all three decimals are counted. Used to judge a whole pixel row of
  // values at once. INT_MAX for values of ten or more digits before the
  // decimal point, for which no bound is kept.
  int upper(double value) const {
    static constexpr double kTens[] = {9.9995, 99.9995, 999.9995, 9999.9995, 99999.9995, 999999.9995,
                                       9999999.9995, 99999999.9995, 999999999.9995};
    const double most = std::fabs(value);
    int digits = 1;
    while (digits <= 9 && most >= kTens[digits - 1]) ++digits;
    if (digits > 9) return INT_MAX;
    return m_upper[digits - 1] + (value < 0 ? m_minus : 0);
  }

  // A box width that no value of magnitude at most most exceeds, labels
  // aside: all three decimals counted, and for values of 1e18 and more
  // (written in the general form) the longest text of that form.
  int widest(double most) const;

  int height() const { return m_height; }
  int digitWidth() const { return m_digit; }
  int groupWidth() const { return m_group; }
  int decimalWidth() const { return m_decimal; }
  int minusWidth() const { return m_minus; }

  // The width of a value text's cell for the character c: a digit's cell is
  // as wide as the widest digit, any other character's its own advance.
  int cellWidth(QChar c) const { return c.isDigit() ? m_digit : m_fm.horizontalAdvance(c); }

 private:
  int textWidth(double value, const QString& label) const {
    if (!label.isEmpty()) return m_fm.horizontalAdvance(label);
    return valueWidth(value);
  }

  // The width of valueText(value) set cell by cell, from its digits.
  int valueWidth(double value) const {
    long long thousandths = 0;
    if (!thousandthsOf(value, thousandths)) return hugeValueWidth(value);
    const int decimals = kDecimals[thousandths % 1000];
    int digits = 1;
    for (long long w = thousandths / 1000; w >= 10; w /= 10) ++digits;
    const bool negative = value < 0 && thousandths != 0;
    return (digits + decimals) * m_digit + (digits - 1) / 3 * m_group + (decimals ? m_decimal : 0) +
           (negative ? m_minus : 0);
  }

  // The box width of a positive value with this many digits before the
  // decimal point and all three decimals: the upper bound of upper() and
  // widest().
  int withAllDecimals(int digits) const {
    return (digits + 3) * m_digit + (digits - 1) / 3 * m_group + m_decimal + 6;
  }

  // The same for values beyond the digit arithmetic: their text is
  // formatted and measured cell by cell.
  int hugeValueWidth(double value) const;

  const QFontMetrics& m_fm;
  QLocale m_locale;
  int m_digit = 0;    // the widest digit's advance: every digit's cell
  int m_group = 0;    // the locale's group separator
  int m_decimal = 0;  // the locale's decimal point
  int m_minus = 0;
  int m_height = 0;
  // For upper(): per count of whole digits, the widest box of a
  // non-negative value with that many.
  std::array<int, 9> m_upper{};
};
