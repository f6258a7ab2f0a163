#include "markcoverage.h"

QRect MarkCoverage::uncovered(const QRect& box) const {
  const QRect r(QPoint(std::max(box.left(), m_area.left()), std::max(box.top(), m_area.top())),
                QPoint(std::min(box.right(), m_area.right()), std::min(box.bottom(), m_area.bottom())));
  if (r.isEmpty()) return {};
  const int from = r.left() - m_area.left();
  const int to = r.right() - m_area.left();
  // The open bits of all rows, or-ed together, give the leftmost and the
  // rightmost open column; the first and the last row with any open bit
  // give the top and the bottom.
  int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
  forWords(from, to, [&](int w, quint64 mask) {
    const quint64* bits = strip(w) + (r.top() - m_area.top());
    quint64 columns = 0;
    for (int y = 0; y < r.height(); ++y) {
      const quint64 open = ~bits[y] & mask;
      columns |= open;
      if (open) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    if (columns) {
      left = std::min(left, w * 64 + std::countr_zero(columns));
      right = std::max(right, w * 64 + 63 - std::countl_zero(columns));
    }
  });
  if (left > right) return {};
  return QRect(QPoint(left + m_area.left(), r.top() + top), QPoint(right + m_area.left(), r.top() + bottom));
}
