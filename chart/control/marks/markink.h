#pragma once

// The colour that one mark, drawn in full, gives each pixel of its box: the
// one-pixel frame black, the inside the mark ground, and the value's glyphs
// from the box's left plus three and its top plus one.
//
// Marks painted straight into the mark layer (see MarkPlacer) are painted
// pixel by pixel, only where nothing later covers them; this answers for
// one pixel at a time what drawing the mark with QPainter would have put
// there. The value is spelt only when a pixel inside the frame is first
// asked for: most marks that show at all show a sliver of their frame only.

#include "chartpainter.h"
#include "glyphatlas.h"

#include <QRect>

#include <array>

class MarkInk {
 public:
  MarkInk(const QRect& box, double value) : m_box(box), m_value(value) {}

  QRgb at(int x, int y, const GlyphAtlas& atlas) {
    if (x <= m_box.left() || x >= m_box.right() || y <= m_box.top() || y >= m_box.bottom()) return kBlack;
    if (m_count < 0 && !GlyphAtlas::spell(m_value, m_chars, m_count)) m_count = 0;
    for (int i = 0, left = m_box.left() + 3; i < m_count && x >= left; ++i) {
      const int w = atlas.width(m_chars[i]);
      if (x < left + w) return atlas.pixel(m_chars[i], x - left, y - m_box.top() - 1);
      left += w;
    }
    return kChartMarkGround;
  }

  static constexpr QRgb kBlack = 0xff000000;

 private:
  QRect m_box;
  double m_value;
  int m_count = -1;  // the glyphs spelt so far; -1 until the value is spelt
  std::array<quint8, 40> m_chars;
};
