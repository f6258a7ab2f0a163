/*
 * Parses a typed number in one pass from left to right: blanks, sign, base prefix, digits. Any
 * failure leaves by the same exception, which quotes the whole text as typed.
 */
#include "integertext.h"

#include "errors.h"

#include <QFont>

namespace {

[[noreturn]] void invalidInteger(const QString& text) {
  throw AppError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

int hexValue(QChar c) {
  if (c >= u'0' && c <= u'9')
    return c.unicode() - u'0';
  if (c >= u'a' && c <= u'f')
    return c.unicode() - u'a' + 10;
  if (c >= u'A' && c <= u'F')
    return c.unicode() - u'A' + 10;
  return -1;
}

}  // namespace

qint32 StrToInt(const QString& text) {
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n && text[i] == u' ')
    ++i;
  bool negative = false;
  if (i < n && (text[i] == u'+' || text[i] == u'-')) {
    negative = text[i] == u'-';
    ++i;
  }
  bool hex = false;
  if (i < n && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
    hex = true;
    i += 2;
  }
  // Catches texts that end before any digit, such as "", "-" or "$".
  if (i == n)
    invalidInteger(text);

  quint64 value = 0;
  // The magnitude is checked before the sign is applied, so a negative decimal may reach
  // 2147483648, one more than a positive one.
  const quint64 limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  for (; i < n; ++i) {
    const int digit = hex ? hexValue(text[i]) : (text[i] >= u'0' && text[i] <= u'9' ? text[i].unicode() - u'0' : -1);
    if (digit < 0)
      invalidInteger(text);
    value = value * (hex ? 16 : 10) + digit;
    // Testing after each digit keeps the 64-bit value from ever overflowing, however long the text
    // is.
    if (value > limit)
      invalidInteger(text);
  }
  // Hexadecimal digits give the 32-bit pattern: $FFFFFFFF is -1.
  const qint32 result = static_cast<qint32>(static_cast<quint32>(value));
  // Negating as unsigned avoids signed overflow: "-2147483648" gives 0x80000000, whose negation is
  // the same pattern.
  return negative ? static_cast<qint32>(0u - static_cast<quint32>(result)) : result;
}

void setFontPointSize(QFont& font, qint32 points) {
  if (points <= 0)
    return;
  font.setPointSize(std::min(points, kLargestFontPointSize));
}
