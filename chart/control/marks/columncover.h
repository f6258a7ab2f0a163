#pragma once

// What the marks kept so far in one anchor column cover of that column,
// row by row.
//
// When a series has many points to a pixel column, the marks of one column
// all share the column's middle as the middle of their boxes. So within any
// one row, the widest box over that row holds every narrower one, and a row
// is fully described by the width of the widest box over it (an arrow counts
// as a box one pixel wide). A new mark is hidden by the column's later marks
// exactly when, in each of its rows, the widest box is at least as wide as
// its own box. Rows are counted from the top of the chart's bounds; the
// cover is cleared between columns.
//
// With ink, the cover also keeps the marks themselves and, per row, the
// marks that reach that row from front to back, each one wider than those
// in front of it (a narrower mark behind a wider one shows nowhere in that
// row). The column's marks are then painted together once the column is
// judged, and each row of the chart's coverage is touched once instead of
// once per mark.

#include "markink.h"
#include "vectorkernels.h"

#include <QRect>
#include <QtGlobal>

#include <algorithm>
#include <bit>
#include <climits>
#include <vector>


class ColumnCover {
 public:
  // One mark's part of a row. The reaches of a row form a chain that starts
  // at the widest and runs back through ever narrower ones.
  struct Reach {
    int mark;  // the mark's number among the kept ones; -1 for an arrow
    int width;
    int narrower;  // the reach before it in the row, -1 when none
  };

  // height rows from rowOffset down. quickWidths: the ascending list of box
  // widths that quickHolds() and stepHolds() check against, so that a mark
  // can be judged before its own width is known.
  ColumnCover(int height, int rowOffset, int boxHeight, int arrow, std::vector<int> quickWidths, bool ink)
      : m_height(std::max(0, height)), m_rowOffset(rowOffset), m_boxHeight(boxHeight), m_arrow(arrow),
        m_quick(std::move(quickWidths)), m_ink(ink), m_widest(size_t(m_height) + 3, 0), m_head(size_t(m_height), -1) {}

  bool inks() const { return m_ink; }
  void setInk(bool ink) { m_ink = ink; }

  // Whether a mark anchored at row, hanging down from it or standing up on
  // it, lies with its arrow wholly within the column's rows, and is short
  // enough for the 64-bit row masks below. Only such a mark may be judged
  // with quickHolds(), stepHolds(), open() and keep().
  bool fits(int row, bool down) const {
    const int top = down ? row : row - m_arrow - m_boxHeight + 1;
    const int bottom = down ? row + m_arrow + m_boxHeight - 1 : row;
    return top >= 0 && bottom < m_height && m_boxHeight <= 64 && m_arrow < 64;
  }

  // Whether the box (of quick width number quick, or narrower) and the
  // arrow of a fitting mark are wholly covered.
  bool quickHolds(int row, bool down, int quick) const { return !open(row, down, m_quick[size_t(quick)]).any(); }

  // The same for the row next to one (the one at row - step) for which
  // quickHolds() with the same quick width held. The box and arrow of this
  // row differ from that row's by one row entering at one end, so only the
  // entering rows need a look.
  bool stepHolds(int row, int step, bool down, int quick) const {
    const int box = step < 0 ? boxTop(row, down) : boxTop(row, down) + m_boxHeight - 1;
    const int arrow = step < 0 ? arrowTop(row, down) : arrowTop(row, down) + m_arrow;
    return m_widest[size_t(box)] >= m_quick[size_t(quick)] && m_widest[size_t(arrow)] >= 1;
  }

  // The rows of a fitting mark's box (of the given width) and arrow that
  // are not yet covered: bit i stands for the box's, or the arrow's, row i.
  struct Open {
    quint64 box;
    quint64 arrow;
    bool any() const { return box | arrow; }
  };
  Open open(int row, bool down, int width) const {
    return {narrowerRows(m_widest.data() + boxTop(row, down), m_boxHeight, width),
            narrowerRows(m_widest.data() + arrowTop(row, down), m_arrow + 1, 1)};
  }

  // Counts a fitting mark as covering its rows, given the open rows that
  // open() found for it; with ink, keeps the mark for painting.
  void keep(int row, bool down, const QRect& box, double value, Open open) {
    const int mark = keepInk(box, value);
    const int top = boxTop(row, down), arrow = arrowTop(row, down);
    // The box and the arrow share one row (the arrow's end); that row
    // belongs to the box.
    open.arrow &= ~(quint64{1} << (down ? m_arrow : 0));
    m_top = std::min(m_top, std::min(top, arrow));
    m_bottom = std::max(m_bottom, std::max(top + m_boxHeight - 1, arrow + m_arrow));
    widen(top, open.box, box.width(), mark);
    widen(arrow, open.arrow, 1, -1);
  }

  // Counts a mark's box and its arrow from anchorY to endY as covering the
  // rows, as far as they lie within the column's rows; for marks that do
  // not fit. With ink, keeps the mark for painting.
  void add(const QRect& box, int anchorY, int endY, double value) {
    const int mark = keepInk(box, value);
    const int top = std::max(0, box.top() - m_rowOffset), bottom = std::min(m_height - 1, box.bottom() - m_rowOffset);
    if (top <= bottom) addRows(top, bottom, box.width(), mark);
    const int from = std::max(0, std::min(anchorY, endY) - m_rowOffset);
    const int to = std::min(m_height - 1, std::max(anchorY, endY) - m_rowOffset);
    if (from <= to) addRows(from, to, 1, -1);
  }

  // Calls f(y, reaches, head, width) for every row that kept marks reach,
  // where head is the row's widest reach and width its width, then forgets
  // the kept marks. With ink only.
  template <typename F>
  void take(F f) {
    for (int r = m_top; r <= m_bottom; ++r) {
      const int head = m_head[r];
      if (head < 0) continue;
      f(r + m_rowOffset, m_reaches.data(), head, m_widest[r]);
      m_head[r] = -1;
    }
    m_marks.clear();
    m_count = 0;
  }

  MarkInk& mark(int i) { return m_marks[size_t(i)]; }

  // Empties the cover for the next column (after take(), when inking).
  void clear() {
    if (m_top > m_bottom) return;
    std::fill(m_widest.begin() + m_top, m_widest.begin() + m_bottom + 1, 0);
    m_top = INT_MAX;
    m_bottom = INT_MIN;
  }

 private:
  int boxTop(int row, bool down) const { return down ? row + m_arrow : row - m_arrow - m_boxHeight + 1; }
  int arrowTop(int row, bool down) const { return down ? row : row - m_arrow; }

  // Makes the widest box over the rows top..bottom at least width wide;
  // with ink, a mark that widens a row joins that row's reaches. The rows it
  // widens are found four at a time, since most rows of a kept mark are
  // covered already.
  void addRows(int top, int bottom, int width, int mark) {
    m_top = std::min(m_top, top);
    m_bottom = std::max(m_bottom, bottom);
    for (int from = top; from <= bottom; from += 64)
      widen(from, narrowerRows(m_widest.data() + from, std::min(64, bottom - from + 1), width), width, mark);
  }

  // Gives the rows from + i, for the set bits i of rows, the widest width
  // width (and, with ink, a reach of the mark).
  void widen(int from, quint64 rows, int width, int mark) {
    int* widest = m_widest.data();
    if (!m_ink) {
      for (; rows; rows &= rows - 1) widest[from + std::countr_zero(rows)] = width;
      return;
    }
    if (m_count + 64 > m_reaches.size()) m_reaches.resize(std::max<size_t>(1024, 2 * (m_count + 64)));
    for (; rows; rows &= rows - 1) {
      const int r = from + std::countr_zero(rows);
      m_reaches[m_count] = {mark, width, m_head[r]};
      m_head[r] = int(m_count++);
      widest[r] = width;
    }
  }

  // Keeps the mark for painting, with ink, and gives its number; -1
  // without ink.
  int keepInk(const QRect& box, double value) {
    if (!m_ink) return -1;
    m_marks.emplace_back(box, value);
    return static_cast<int>(m_marks.size()) - 1;
  }

  // Bit i set where rows[i] < width, for i below count (at most 64);
  // m_widest keeps three spare rows for the vector form's reads past count.
  static quint64 narrowerRows(const int* rows, int count, int width) { return rowsNarrowerThan(rows, count, width); }

  int m_height;
  int m_rowOffset;
  int m_boxHeight;
  int m_arrow;
  std::vector<int> m_quick;
  bool m_ink;
  std::vector<int> m_widest;  // per row (and three spare), 0 while nothing covers it
  int m_top = INT_MAX, m_bottom = INT_MIN;  // the rows touched since the last clear()
  // With ink: per row its widest reach (-1 for none), the reaches (the first
  // m_count in use) and the kept marks.
  std::vector<int> m_head;
  std::vector<Reach> m_reaches;
  size_t m_count = 0;
  std::vector<MarkInk> m_marks;
};
