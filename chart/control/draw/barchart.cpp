#include "barchart.h"

#include "axismarks.h"
#include "devicepixels.h"
#include "pixelcolumns.h"
#include "pointcolors.h"
#include "vectorstate.h"

#include <limits>

namespace {

// Bars of more than a pixel, or no more than one to a column: every bar in
// view, whole.
void reduceWholeBars(const PointList& points, const ChartLayout& L, int si, int first, int last, BarBuffers& b) {
  points.forEachSpan(first, last, [&](int index, const double* xs, const double* ys, int count) {
    for (int k = 0; k < count; ++k) b.bars.push_back({L.barRect(si, xs[k], ys[k]), index + k});
  });
}

// The bars of one pixel column, from the last back. A later bar hides the
// earlier ones on its side of the base that it does not outgrow, so only a
// bar taller than every later one on its side shows, and only beyond the
// part already taken. Every bar covers the base row, so it shows the last
// bar of the column, whichever side that bar stands on: the side met first
// from the back takes it.
class ColumnOfBars {
 public:
  ColumnOfBars(const ChartLayout& L, int column, std::vector<BarBuffers::Piece>& pieces)
      : m_L(L), m_column(column), m_pieces(pieces), m_base(L.basePixel), m_fromUp(m_base + 1), m_fromDown(m_base - 1) {}

  void take(int index, double y) {
    if (y >= 0) {
      if (!(y > m_highest)) return;
      m_highest = y;
      const int top = toPixel(m_L.mapY(y));
      if (top >= m_fromUp) return;
      m_pieces.push_back({m_column, top, m_fromUp - 1, index});
      m_fromUp = top;
      m_fromDown = std::max(m_fromDown, m_base);
    } else {
      if (!(y < m_lowest)) return;
      m_lowest = y;
      const int bottom = toPixel(m_L.mapY(y));
      if (bottom <= m_fromDown) return;
      m_pieces.push_back({m_column, m_fromDown + 1, bottom, index});
      m_fromDown = bottom;
      m_fromUp = std::min(m_fromUp, m_base);
    }
  }

 private:
  const ChartLayout& m_L;
  int m_column;
  std::vector<BarBuffers::Piece>& m_pieces;
  int m_base;
  // The rows already taken end at m_fromUp and m_fromDown (the base row
  // counts as taken once either side took it).
  int m_fromUp, m_fromDown;
  double m_highest = -std::numeric_limits<double>::infinity(), m_lowest = 0;
};

void reduceThinBars(const PointList& points, const ChartLayout& L, int si, int first, int last, AxisMarks* marks,
                    BarBuffers& b) {
  const QRect& plot = L.plotRect;
  const bool handOver = marks && marks->takesColumnsOf(first, last);
  forEachColumnFromRight(points, L, first, last, L.barPixelWidth(si) / 2.0, [&](int begin, int end, int column) {
    if (handOver) marks->column(begin, end, column);
    if (column < plot.left() || column > plot.right()) return;
    ColumnOfBars bars(L, column, b.pieces);
    points.forEachSpanReverse(begin, end, [&](int index, const double*, const double* ys, int count) {
      for (int k = count - 1; k >= 0; --k) bars.take(index + k, ys[k]);
    });
  });
}

}  // namespace

void reduceBars(const Chart& chart, const ChartLayout& L, int si, AxisMarks* marks, BarBuffers& b) {
  clearVectorUpperState();  // a reduce stage starts: Qt's raster code ran before it
  b.bars.clear();
  b.pieces.clear();
  const PointList& points = chart.series(si).points();
  const auto [first, last] = visibleIndexes(points, L, L.barWidth[si]);
  const int width = L.barPixelWidth(si);
  b.framed = width >= 4;
  if (width > 1 || last - first <= L.plotRect.width())
    reduceWholeBars(points, L, si, first, last, b);
  else
    reduceThinBars(points, L, si, first, last, marks, b);
}

void drawBars(QPainter& p, const ChartSeries& s, const BarBuffers& b) {
  const PointColors color(s);
  if (!b.bars.empty() && DevicePixels::apply(p)) {
    // As at one to one, the outline takes in the row under the bar.
    DevicePixels device(p);
    for (const BarBuffers::Bar& bar : b.bars)
      device.fillFramed(bar.rect, bar.rect.adjusted(0, 0, 0, 1), color(bar.index), b.framed);
  } else if (!b.bars.empty()) {
    p.setPen(Qt::black);
    for (const BarBuffers::Bar& bar : b.bars) {
      p.fillRect(bar.rect, color(bar.index));
      if (b.framed) p.drawRect(bar.rect.adjusted(0, 0, -1, 0));
    }
  }
  for (const BarBuffers::Piece& piece : b.pieces)
    p.fillRect(QRect(QPoint(piece.column, piece.from), QPoint(piece.column, piece.to)), color(piece.index));
}
