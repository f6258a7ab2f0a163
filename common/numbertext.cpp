/*
 * Converts between typed text and numbers with its own scanning and rounding, so the decimal sign
 * is a single chosen character and not the C locale's. That character is loaded from the system on
 * first use and shared by the overloads that take no separator. Reading collects the digits as one
 * whole number plus a power of ten; writing takes 18 digits from snprintf and rounds them to 15
 * itself.
 */
#include "numbertext.h"

#include "apperror.h"
#include "floatmath.h"

#include <QLocale>

#include <cmath>
#include <cstdio>
#include <limits>

namespace numbertext {
namespace {
QChar g_separator = QChar(u'.');
bool g_loaded = false;
}  // namespace

QChar decimalSeparator() {
  if (!g_loaded)
    reloadDecimalSeparator();
  return g_separator;
}

void setDecimalSeparator(QChar separator) {
  g_separator = separator;
  // Counts as loaded, so the first decimalSeparator() call does not replace an explicit choice
  // with the system's.
  g_loaded = true;
}

QChar systemDecimalSeparator() {
  const QString symbol = QLocale::system().decimalPoint();
  return symbol.isEmpty() ? QChar(u'.') : symbol.at(0);
}

void reloadDecimalSeparator() { setDecimalSeparator(systemDecimalSeparator()); }

}  // namespace numbertext

namespace {

[[noreturn]] void invalidNumber(const QString& text) {
  throw AppError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
}

// ASCII only: QChar::isDigit() also accepts other scripts' digits, for which subtracting u'0'
// gives no digit value.
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Above this the digit accumulator stops growing and further integer digits
// only raise the exponent, so absurdly long digit strings cannot overflow the
// accumulator before the exponent brings the value back into range.
constexpr long double kAccumulatorCeiling = 1e4900L;

}  // namespace

long double TextToNumber(const QString& text) {
  return TextToNumber(text, numbertext::decimalSeparator());
}

long double TextToNumber(const QString& text, QChar separator) {
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n && text[i] == u' ')
    ++i;

  bool negative = false;
  if (i < n && (text[i] == u'+' || text[i] == u'-')) {
    negative = text[i] == u'-';
    ++i;
  }

  // The separator only shifts scale: "1.25" leaves digits = 125 and scale = -2, so the value is
  // 125 / 100.
  long double digits = 0;
  long long scale = 0;  // power of ten applied to the digit accumulator
  bool tookSomething = false;
  while (i < n && isDigit(text[i])) {
    if (digits < kAccumulatorCeiling)
      digits = digits * 10 + (text[i].unicode() - u'0');
    else
      ++scale;
    tookSomething = true;
    ++i;
  }
  if (i < n && text[i] == separator) {
    // The separator alone satisfies the test below, so a lone "." reads as 0.
    tookSomething = true;
    ++i;
    while (i < n && isDigit(text[i])) {
      if (digits < kAccumulatorCeiling) {
        digits = digits * 10 + (text[i].unicode() - u'0');
        --scale;
      }
      ++i;
    }
  }
  if (!tookSomething)
    invalidNumber(text);

  if (i < n && (text[i] == u'E' || text[i] == u'e')) {
    ++i;
    bool negativeExponent = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
      negativeExponent = text[i] == u'-';
      ++i;
    }
    int exponent = 0;
    // Stopping at 500 keeps exponent at 4999 or less. In "1E5000" the last 0 stays unread and the
    // end test rejects the text. An E without digits means exponent 0.
    while (i < n && isDigit(text[i]) && exponent < 500) {
      exponent = exponent * 10 + (text[i].unicode() - u'0');
      ++i;
    }
    scale += negativeExponent ? -exponent : exponent;
  }

  while (i < n && text[i] == u' ')
    ++i;
  if (i != n)
    invalidNumber(text);

  long double value = 0;
  // Zero skips the scaling, since 0 times an infinite power would be NaN and "0E4999" would be
  // refused.
  if (digits != 0) {
    // Dividing by a positive power keeps small scales accurate: 10 is exact in binary, 0.1 is not.
    value = scale >= 0 ? digits * floatmath::powerOfTen(scale)
                       : digits / floatmath::powerOfTen(-scale);
  }
  if (std::isinf(value) || std::isnan(value))
    invalidNumber(text);
  return negative ? -value : value;
}

QString NumberToText(double value) {
  return NumberToText(value, numbertext::decimalSeparator());
}

QString NumberToText(double value, QChar separator) {
  // Negative zero also ends here, so no "-0" is shown.
  if (value == 0 || std::isnan(value))
    return QStringLiteral("0");

  QString out;
  if (value < 0)
    out += u'-';
  if (std::isinf(value))
    return out + QStringLiteral("INF");

  // 18 significant digits of the magnitude, as d.ddddddddddddddddde±x.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17Le", std::fabs(static_cast<long double>(value)));
  char digits[19];
  int nd = 0;
  const char* p = buf;
  // Takes digits only, so whichever decimal point the C locale prints is skipped; p stops at the
  // 'e' for the exponent.
  for (; *p && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9')
      digits[nd++] = *p;
  }
  // 123.45 prints as 1.2345...e+02, which gives exponent 3: three digits stand before the
  // separator.
  int exponent = std::atoi(p + 1) + 1;  // value = 0.d1d2... x 10^exponent

  // Cut to 15 digits; a 16th digit of 5 or more rounds up.
  nd = 15;
  if (digits[15] >= '5') {
    int k = 14;
    while (k >= 0 && digits[k] == '9') {
      digits[k] = '0';
      --k;
    }
    if (k >= 0) {
      ++digits[k];
    } else {
      // All 15 digits were 9: the carry makes them 1 followed by zeros, one power of ten higher.
      digits[0] = '1';
      for (int j = 1; j < 15; ++j)
        digits[j] = '0';
      ++exponent;
    }
  }
  while (nd > 1 && digits[nd - 1] == '0')
    --nd;

  // Plain notation runs from 0.0001 (exponent -3) to 15 integer digits; 0.00001 becomes 1E-5 and
  // 10^15 becomes 1E15.
  if (exponent >= -3 && exponent <= 15) {
    if (exponent > 0) {
      for (int k = 0; k < exponent; ++k)
        out += QChar::fromLatin1(k < nd ? digits[k] : '0');
      if (nd > exponent) {
        out += separator;
        for (int k = exponent; k < nd; ++k)
          out += QChar::fromLatin1(digits[k]);
      }
    } else {
      out += u'0';
      out += separator;
      for (int k = 0; k < -exponent; ++k)
        out += u'0';
      for (int k = 0; k < nd; ++k)
        out += QChar::fromLatin1(digits[k]);
    }
    return out;
  }

  out += QChar::fromLatin1(digits[0]);
  if (nd > 1) {
    out += separator;
    for (int k = 1; k < nd; ++k)
      out += QChar::fromLatin1(digits[k]);
  }
  out += u'E';
  out += QString::number(exponent - 1);
  return out;
}
