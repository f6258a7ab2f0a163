#pragma once

// Whole numbers typed by the user (the font size field).

#include <QString>

class QFont;

// Reads a 32-bit signed whole number: leading blanks, an optional sign, then
// decimal digits, or hexadecimal digits after "$", "x" or "0x". Raises
// AppError "'<text>' is not a valid integer value" for anything else,
// including the empty text and values beyond the 32-bit range.
qint32 StrToInt(const QString& text);

// The largest size the editor font is given; larger requests are drawn at
// this size (glyphs of millions of points would exhaust memory).
constexpr int kLargestFontPointSize = 1638;

// Sets a font's size in points as typed: sizes of zero and below cannot be
// drawn and leave the font as it was; sizes above kLargestFontPointSize are
// drawn at that size.
void setFontPointSize(QFont& font, qint32 points);
