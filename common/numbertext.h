#pragma once

// Number text shared by the chart editors and the calculator.
//
// Typed text -> TextToNumber -> double (read with a 64-bit significand)
// double -> NumberToText -> shown text (15 significant digits, general format)
//
// Both rules use one decimal separator: the first character of the user's
// regional decimal symbol, read at start-up and again whenever the system
// reports a locale change (see Application). Callers may pass a separator of
// their own, which the tests do so they never touch the process locale.

#include <QChar>
#include <QString>

namespace numbertext {

// The separator in force for the whole program.
QChar decimalSeparator();
void setDecimalSeparator(QChar separator);

// Reads the separator from the system locale; "." when it cannot be read.
QChar systemDecimalSeparator();
void reloadDecimalSeparator();

}  // namespace numbertext

// Reads the whole text as a number; raises AppError
// "'<text>' is not a valid floating point value" otherwise. The value is kept
// with a 64-bit significand; storing it into a double is the caller's step.
long double TextToNumber(const QString& text);
long double TextToNumber(const QString& text, QChar separator);

// General format with 15 significant digits.
QString NumberToText(double value);
QString NumberToText(double value, QChar separator);
