#pragma once

// The characters of value texts (the ten digits, the minus sign, the
// locale's group separator and decimal point), each drawn once on the mark
// ground and then copied wherever a mark shows it.
//
// Laying out a text costs microseconds per mark; copying a few small images
// costs a fraction of that. Each character is drawn centred in a cell of its
// own width, every digit in a cell as wide as the widest digit, so a copied
// text is pixel for pixel what drawing the characters one by one into such
// cells gives, and its width is the one MarkSizer works out.

#include "marksizer.h"

#include <QFont>
#include <QImage>

#include <array>

class GlyphAtlas {
 public:
  // The glyph numbers: 0 to 9 are the digits.
  enum : int { kMinus = 10, kGroup = 11, kDecimal = 12, kCount = 13 };

  // ratio: device pixels to a logical one. Above one, each glyph is drawn
  // with that many device pixels to a pixel of its cell (its image carries
  // the ratio), so copied to a painter of the same scale it is as sharp as
  // text the painter draws itself; its cell keeps its logical width.
  GlyphAtlas(const QFont& font, const QFontMetrics& fm, const QLocale& locale, const MarkSizer& sizer,
             double ratio = 1);

  // Writes the characters of valueText(value) as glyph numbers into out and
  // their count into n. Returns false, writing nothing, for values beyond
  // what the digit arithmetic covers (see thousandthsOf).
  static bool spell(double value, std::array<quint8, 40>& out, int& n);

  const QImage& glyph(int c) const { return m_glyphs[c]; }
  // The width of glyph c's cell, in logical pixels.
  int width(int c) const { return m_widths[c]; }
  // The pixel x, y of glyph c (x and y within the glyph's cell); at a ratio
  // of one only.
  QRgb pixel(int c, int x, int y) const { return m_pixels[c][y * m_strides[c] + x]; }

 private:
  QImage m_glyphs[kCount];
  // The same glyphs' widths, first pixels and row strides, read without a
  // call into QImage on the path that paints a mark pixel by pixel.
  int m_widths[kCount];
  const QRgb* m_pixels[kCount];
  int m_strides[kCount];
};
