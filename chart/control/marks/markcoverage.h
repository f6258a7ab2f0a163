#pragma once

// Which pixels of the chart's rectangle are already covered by some mark
// box, one bit per pixel.
//
// The marks are judged from the last one drawn to the first, so whatever a
// mark's box covers can no longer show of any earlier mark: this map is how
// the mark placer learns what of a mark is still open. Coverage only ever
// grows; a pixel once covered stays covered for the rest of the paint.
//
// The bits are kept in strips of 64 pixel columns, each strip's rows one
// after another in memory. A mark box is taller than it is wide when counted
// in 64-bit words, and a column of marks walks down the rows of one strip,
// so this order keeps the words a mark touches close together.

#include <QRect>
#include <QtGlobal>

#include <algorithm>
#include <bit>
#include <climits>
#include <vector>

class MarkCoverage {
 public:
  explicit MarkCoverage(const QRect& area)
      : m_area(area), m_rows(std::max(0, area.height())), m_words((std::max(0, area.width()) + 63) / 64 + 1),
        m_bits(size_t(m_words) * m_rows) {}

  // The bounding rectangle of the part of box that no mark covers yet; an
  // empty rectangle when all of it is covered (or it lies outside the area).
  QRect uncovered(const QRect& box) const;

  // Calls f(y, x0, open) for every row of box that still has pixels no mark
  // covers (bit i of open stands for the pixel at x0 + i), and counts the
  // whole box as covered afterwards. The bits of a run of rows are read and
  // set first, in a loop of their own, and handed to f only after that:
  // most rows of a box are usually covered already, and this keeps the
  // common case a tight loop.
  template <typename F>
  void takeOpen(const QRect& box, F f) {
    const int left = std::max(box.left(), m_area.left()), right = std::min(box.right(), m_area.right());
    const int top = std::max(box.top(), m_area.top()), bottom = std::min(box.bottom(), m_area.bottom());
    if (left > right || top > bottom) return;
    forWords(left - m_area.left(), right - m_area.left(), [&](int w, quint64 mask) {
      quint64* bits = strip(w) + (top - m_area.top());
      const int x0 = m_area.left() + w * 64;
      for (int y0 = top; y0 <= bottom; y0 += kChunk) {
        const int n = std::min(kChunk, bottom - y0 + 1);
        quint64 open[kChunk];
        quint64 any = 0;
        for (int i = 0; i < n; ++i, ++bits) {
          const quint64 o = ~*bits & mask;
          open[i] = o;
          any |= o;
          *bits |= mask;
        }
        if (!any) continue;
        for (int i = 0; i < n; ++i)
          if (open[i]) f(y0 + i, x0, open[i]);
      }
    });
  }

  // Counts the box as covered.
  void add(const QRect& box) {
    takeOpen(box, [](int, int, quint64) {});
  }

  // The result of takeShort: bit i of lo stands for the pixel x0 + i, bit i
  // of hi for the pixel x0 + 64 + i.
  struct Open {
    quint64 lo, hi;
    int x0;
  };

  // Which of the pixels left..right of row y are still open, and counts them
  // as covered afterwards. The span may hold at most 64 pixels and y must
  // lie within the area. A span of 64 pixels can straddle two strips, so the
  // answer comes in two words; the map keeps one strip more than the width
  // needs, so that the second word always exists, even for a span that
  // starts in the last strip.
  Open takeShort(int y, int left, int right) {
    left = std::max(left, m_area.left());
    right = std::min(right, m_area.right());
    if (left > right) return {0, 0, 0};
    const unsigned from = unsigned(left - m_area.left()), row = unsigned(y - m_area.top());
    const int w = int(from / 64), b = int(from % 64);
    const quint64 run = ~quint64{0} >> (63 - (right - left));
    const quint64 lo = run << b, hi = (run >> 1) >> (63 - b);
    quint64& bits0 = strip(w)[row];
    quint64& bits1 = strip(w + 1)[row];
    const Open open{~bits0 & lo, ~bits1 & hi, m_area.left() + w * 64};
    bits0 |= lo;
    bits1 |= hi;
    return open;
  }

 private:
  quint64* strip(int w) { return m_bits.data() + size_t(w) * m_rows; }
  const quint64* strip(int w) const { return m_bits.data() + size_t(w) * m_rows; }

  // Calls f(word, mask) for each word of a row that the columns from..to
  // (counted from the area's left) touch; mask selects those columns' bits.
  template <typename F>
  static void forWords(int from, int to, F f) {
    for (int w = from / 64; w <= to / 64; ++w) {
      const int lo = std::max(from, w * 64) - w * 64;
      const int hi = std::min(to, w * 64 + 63) - w * 64;
      f(w, (hi == 63 ? ~quint64{0} : ((quint64{1} << (hi + 1)) - 1)) & ~((quint64{1} << lo) - 1));
    }
  }

  // How many rows takeOpen reads before it hands any of them over.
  static constexpr int kChunk = 32;
  QRect m_area;
  int m_rows;
  int m_words;  // strips: one more than the pixels need (see takeShort)
  std::vector<quint64> m_bits;
};
