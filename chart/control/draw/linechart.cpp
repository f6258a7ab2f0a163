#include "linechart.h"

#include "axismarks.h"
#include "markcoverage.h"
#include "pixelcolumns.h"
#include "pointcolors.h"

#include <limits>
#include <tuple>
#include <vector>

namespace {

// Rectangles to fill, gathered by colour, so that the columns of a
// many-point area are filled one colour after another.
struct ColorBuckets {
  std::vector<std::pair<QRgb, std::vector<QRect>>> buckets;
  std::vector<QRect>& of(QRgb c) {
    for (auto& [key, rects] : buckets)
      if (key == c) return rects;
    buckets.emplace_back(c, std::vector<QRect>{});
    return buckets.back().second;
  }
  void fill(QPainter& p) {
    for (auto& [c, rects] : buckets) {
      const QColor color = QColor::fromRgba(c);
      for (const QRect& r : rects) p.fillRect(r, color);
    }
  }
};

// Point markers: a square of 5 x 5 pixels framed in black around each
// point, in the point's colour, drawn over the line first to last. Judged
// from the last back, a marker whose square lies wholly under later ones
// (or wholly outside the clip) is left out: the picture is the same, and a
// long series keeps a few markers per pixel column instead of all of them.
void paintPointers(QPainter& p, const Chart& chart, const ChartSeries& s, const ChartLayout& L, const PointColors& color) {
  const PointList& points = s.points();
  // A marker reaches two pixels either way from its point.
  const auto [first, last] = visibleIndexes(points, L, 3 / L.xScale());
  const bool clipped = chart.clipPoints();
  const QRect area = clipped ? L.plotRect : L.bounds;
  if (area.isEmpty() || last <= first) return;
  // The pixels of area that kept markers cover.
  MarkCoverage covered(area);
  std::vector<std::pair<QPoint, int>> kept;
  points.forEachSpanReverse(first, last, [&](int index, const double* xs, const double* ys, int count) {
    for (int k = count - 1; k >= 0; --k) {
      const QPoint at(toPixel(L.mapX(xs[k])), toPixel(L.mapY(ys[k])));
      const QRect square(at - QPoint(2, 2), QSize(5, 5));
      const QRect shown = square & area;
      if (shown.isEmpty()) {
        if (!clipped) kept.emplace_back(at, index + k);
        continue;
      }
      bool open = !clipped && shown != square;
      covered.takeOpen(shown, [&](int, int, quint64) { open = true; });
      if (open) kept.emplace_back(at, index + k);
    }
  });
  p.setPen(Qt::black);
  for (auto m = kept.rbegin(); m != kept.rend(); ++m) {
    p.setBrush(color(m->second));
    p.drawRect(QRect(m->first - QPoint(2, 2), QSize(4, 4)));
  }
  p.setBrush(Qt::NoBrush);
}

}  // namespace

void paintLineOrArea(QPainter& p, const Chart& chart, const ChartLayout& L, int si, AxisMarks* marks, LineBuffers&) {
  const ChartSeries& s = chart.series(si);
  const PointList& points = s.points();
  // Whether the series fills the band under its line. No default: a new
  // kind drawn here must say so.
  bool area = false;
  switch (s.kind()) {
    case SeriesKind::Area:
      area = true;
      break;
    case SeriesKind::Line:
      break;
    case SeriesKind::Bar:
    case SeriesKind::Pie:
      return;  // drawn by paintBars and paintPie
  }
  const auto [first, last] = visibleIndexes(points, L);
  if (last - first < 1) return;
  const QRect& plot = L.plotRect;
  const int bottom = plot.bottom() + 1;
  const QColor lineColor = area ? QColor(Qt::black) : s.seriesColor();
  const PointColors color(s);

  if (last - first <= 2 * plot.width()) {
    std::vector<QPoint> px;
    px.reserve(last - first);
    points.forEachSpan(first, last, [&](int, const double* xs, const double* ys, int count) {
      for (int k = 0; k < count; ++k) px.emplace_back(toPixel(L.mapX(xs[k])), toPixel(L.mapY(ys[k])));
    });
    if (area) {
      p.setPen(Qt::NoPen);
      for (size_t k = 1; k < px.size(); ++k) {
        const QPoint band[4] = {px[k - 1], px[k], QPoint(px[k].x(), bottom), QPoint(px[k - 1].x(), bottom)};
        p.setBrush(color(first + static_cast<int>(k)));
        p.drawConvexPolygon(band, 4);
      }
      p.setBrush(Qt::NoBrush);
    }
    if (!area && s.colorEachPoint()) {
      for (size_t k = 1; k < px.size(); ++k) {
        p.setPen(color(first + static_cast<int>(k)));
        p.drawLine(px[k - 1], px[k]);
      }
    } else {
      p.setPen(QPen(lineColor, 0));
      for (size_t k = 0; k + 1 < px.size(); k += kLinesPerCall)
        p.drawPolyline(px.data() + k, static_cast<int>(std::min<size_t>(kLinesPerCall + 1, px.size() - k)));
    }
    if (s.pointerVisible()) paintPointers(p, chart, s, L, color);
    return;
  }

  if (area) {
    // Each column shows the band under its centre, in the colour of that
    // band's right point, as a filled polygon would. A point exactly at the
    // centre rounds half up into the next column, so the band that ends at
    // it covers the centre: the band's right point is the first at or
    // beyond the centre.
    ColorBuckets buckets;
    const int n = points.size();
    int k = first;
    for (int c = plot.left(); c <= plot.right(); ++c) {
      const double x = L.unmapX(c + 0.5);
      k = points.lowerBoundNear(x, k);
      if (k == 0 || k >= n) continue;
      const double x0 = points.x(k - 1), x1 = points.x(k);
      const double y0 = points.y(k - 1), y1 = points.y(k);
      const double y = x1 > x0 ? y0 + (y1 - y0) * (x - x0) / (x1 - x0) : y1;
      const int top = toPixel(L.mapY(y));
      if (top < bottom) buckets.of(color(k).rgba()).push_back(QRect(c, top, 1, bottom - top));
    }
    buckets.fill(p);
  }

  // Per pixel column: the vertical run from the lowest to the highest point
  // in it, and the join from the previous column's last point to its first.
  //
  // A line coloured point by point leaves each pixel the colour of the last
  // segment through it. The joins come in the order drawn anyway (each
  // after the column before it, before the segments of its own column);
  // within a column the segments are vertical and each shares its upper
  // point with the next, so from the column's last segment back the rows
  // already taken stay one run, and each segment shows only where it
  // reaches beyond that run: its pieces, in its colour.
  struct Column {
    int x, top, low, entry, exit, first;
    int piecesEnd;  // colour each point: the column's pieces end here
  };
  struct Piece {
    int from, to, index;
  };
  const bool each = s.colorEachPoint() && !area;
  std::vector<Column> columns;
  columns.reserve(plot.width() + 4);
  std::vector<Piece> pieces;
  const bool handOver = marks && marks->takesColumnsOf(first, last);
  forEachColumnFromRight(points, L, first, last, 0, [&](int begin, int end, int column) {
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    if (handOver)
      std::tie(lo, hi) = marks->column(begin, end, column);
    else if (!each)
      points.forEachSpan(begin, end, [&](int, const double*, const double* ys, int count) { foldExtremes(ys, count, lo, hi); });
    if (each) {
      // later: the row of the point after the one at hand; taken: the run
      // the later segments cover (empty while from > to).
      int later = 0, takenFrom = 0, takenTo = -1;
      bool any = false;
      points.forEachSpanReverse(begin, end, [&](int index, const double*, const double* ys, int count) {
        for (int k = count - 1; k >= 0; --k) {
          const int row = toPixel(L.mapY(ys[k]));
          if (!any) {
            any = true;
          } else {
            const int from = std::min(row, later), to = std::max(row, later);
            const int segment = index + k + 1;
            if (takenFrom > takenTo) {
              pieces.push_back({from, to, segment});
              takenFrom = from;
              takenTo = to;
            } else {
              if (from < takenFrom) pieces.push_back({from, takenFrom - 1, segment});
              if (to > takenTo) pieces.push_back({takenTo + 1, to, segment});
              takenFrom = std::min(takenFrom, from);
              takenTo = std::max(takenTo, to);
            }
          }
          later = row;
        }
      });
    }
    columns.push_back({column, toPixel(L.mapY(hi)), toPixel(L.mapY(lo)), toPixel(L.mapY(points.y(begin))),
                       toPixel(L.mapY(points.y(end - 1))), begin, static_cast<int>(pieces.size())});
  });

  std::vector<QLine> lines;
  lines.reserve(columns.size() * 2);
  if (!each) {
    for (auto c = columns.rbegin(); c != columns.rend(); ++c) {
      if (c != columns.rbegin()) lines.emplace_back((c - 1)->x, (c - 1)->exit, c->x, c->entry);
      lines.emplace_back(c->x, c->top, c->x, c->low);
    }
    p.setPen(QPen(lineColor, 0));
    drawLines(p, lines);
  } else {
    // Lines of one colour in a row go to the painter together.
    QRgb penColor = 0;
    auto stroke = [&](const QLine& line, int index) {
      const QRgb rgb = color(index).rgba();
      if (!lines.empty() && rgb != penColor) {
        p.setPen(QPen(QColor::fromRgba(penColor), 0));
        drawLines(p, lines);
        lines.clear();
      }
      penColor = rgb;
      lines.push_back(line);
    };
    for (auto c = columns.rbegin(); c != columns.rend(); ++c) {
      if (c != columns.rbegin()) stroke(QLine((c - 1)->x, (c - 1)->exit, c->x, c->entry), c->first);
      const int piecesBegin = c + 1 == columns.rend() ? 0 : (c + 1)->piecesEnd;
      for (int i = piecesBegin; i < c->piecesEnd; ++i)
        stroke(QLine(c->x, pieces[size_t(i)].from, c->x, pieces[size_t(i)].to), pieces[size_t(i)].index);
    }
    if (!lines.empty()) {
      p.setPen(QPen(QColor::fromRgba(penColor), 0));
      drawLines(p, lines);
    }
  }
  if (s.pointerVisible()) paintPointers(p, chart, s, L, color);
}
