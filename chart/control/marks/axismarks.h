#pragma once

// The marks of bars, lines and areas: a box on an upright arrow over each
// point (hanging below a negative bar).
//
// Marks are offered to a MarkPlacer last first, which keeps what shows of
// them. With many points to a pixel column, most marks lie under later
// marks of their own column, so the points are taken column by column from
// the right, each column's points last first, and a mark that lies under
// later boxes of its own column is dropped before any work on its text.
// The series painter hands its columns over while it walks them anyway, so
// their points are still in the processor's cache.
//
// The check for a dropped mark needs no width of its own: for every anchor
// row there is a box width that no value mapping to that row exceeds (see
// MarkSizer::upper), and the widest box over each row of the column (see
// ColumnCover) tells whether a box that wide would be covered there,
// whatever the value. Rows found covered this way are settled for the rest
// of the column, and the points anchored on them cost a table lookup each.

#include "chartpainter.h"
#include "columncover.h"
#include "markplacer.h"

#include <QPainter>

#include <utility>
#include <vector>

class AxisMarks {
 public:
  AxisMarks(QPainter& p, const Chart& chart, const ChartLayout& L, int si, MarkChoice choice, MarkBuffers& cache);

  // Whether a series painter that walks the columns of the points
  // first..last-1 should hand them over to column().
  bool takesColumnsOf(int first, int last) const { return m_byColumn && first == m_first && last == m_last; }

  // Judges the marks of the run [begin, end) of points whose pixel column
  // is column (before a bar's half width is added); runs come from the
  // right. Gives the least and the greatest Y of the run (NaN passed over),
  // read on the way, so that a line painter need not read them again.
  std::pair<double, double> column(int begin, int end, int column);

  // Judges whatever was not handed over: the marks' reduce stage ends here.
  void finish();
  // Draws the marks that show.
  void draw();

 private:
  std::pair<double, double> judgeColumn(int begin, int end, int column);
  void judgeColumns(int begin, int end);
  std::pair<int, int> judgedIndexes(int si) const;

  // What is known of a mark at an anchor row in the current column.
  enum : quint8 { kUnknown = 0, kCovered = 1, kBeyond = 2 };

  template <bool kBars>
  std::pair<double, double> judgeRun(int begin, int end, int ax);
  Q_NEVER_INLINE void judge(int index, double y, int code, int ax);
  void settleFrom(int row, int step, bool down, int held);

  int anchorX(double x) const {
    return m_bars ? toPixel(m_L.mapX(x) - m_shift) + m_barWidth / 2 : toPixel(m_L.mapX(x));
  }
  int anchorY(double y) const { return toPixel(m_L.mapY(y)); }
  int width(int index, double y) const { return m_marks.size(y, m_marks.label(index)).width(); }

  // The end of the arrow from anchor: the arrow stands up from the point's
  // pixel, or for a bar from the middle of its top; below a negative bar it
  // hangs down from the middle of the bar's bottom.
  QPoint arrowEnd(QPoint anchor, double y) const {
    return {anchor.x(), anchor.y() + (m_bars && y < 0 ? m_arrow : -m_arrow)};
  }
  // The box at the arrow's end, centred on it.
  QRect boxAt(QPoint anchor, double y, int width) const {
    const QPoint end = arrowEnd(anchor, y);
    const int h = m_marks.boxHeight();
    return {QPoint(end.x() - width / 2, m_bars && y < 0 ? end.y() : end.y() - h + 1), QSize(width, h)};
  }

  void offer(int index, QPoint anchor, double y, int width, bool arrowHidden = false) {
    m_marks.offer(boxAt(anchor, y, width), anchor, arrowEnd(anchor, y), index, y, arrowHidden);
  }

  void offerAll(int begin, int end);
  std::vector<int> quickWidths();

  const ChartLayout& m_L;
  const ChartSeries& m_series;
  const PointList& m_points;
  MarkPlacer m_marks;
  int m_arrow;
  bool m_bars;
  int m_barWidth;
  double m_shift;  // a bar's half width: bars are walked by their left column
  int m_areaTop;   // the bounds' top row
  int m_rows;      // the bounds' rows
  std::vector<int> m_quickOfRow;  // filled by quickWidths(), so declared before m_cover
  ColumnCover m_cover;
  // The points that a series painter walks (see visibleIndexes), and the
  // wider run of those whose marks are judged.
  int m_first = 0, m_last = 0;
  int m_judgedFirst = 0, m_judgedLast = 0;
  bool m_byColumn = false;
  bool m_fed = false;  // whether a series painter handed columns over
  // Per anchor row (with a row of slack above and below the bounds) and way
  // of hanging (code = (row + 1) * 2 + down): what is known of a mark there.
  // m_fresh holds what every column starts with (kBeyond for the codes
  // whose marks do not fit the column, see ColumnCover::fits), m_settled
  // what the current column has learnt.
  std::vector<quint8> m_fresh, m_settled;
};
