#include "barchart.h"

#include "axismarks.h"
#include "devicepixels.h"
#include "pixelcolumns.h"
#include "pointcolors.h"

#include <limits>

void paintBars(QPainter& p, const Chart& chart, const ChartLayout& L, int si, AxisMarks* marks, BarBuffers&) {
  const ChartSeries& s = chart.series(si);
  const PointList& points = s.points();
  const auto [first, last] = visibleIndexes(points, L, L.barWidth[si]);
  const int width = L.barPixelWidth(si);
  const QRect& plot = L.plotRect;
  const PointColors color(s);

  if (width > 1 || last - first <= plot.width()) {
    if (DevicePixels::apply(p)) {
      // As at one to one, the outline takes in the row under the bar.
      DevicePixels device(p);
      points.forEachSpan(first, last, [&](int index, const double* xs, const double* ys, int count) {
        for (int k = 0; k < count; ++k) {
          const QRect r = L.barRect(si, xs[k], ys[k]);
          device.fillFramed(r, r.adjusted(0, 0, 0, 1), color(index + k), width >= 4);
        }
      });
      return;
    }
    p.setPen(Qt::black);
    points.forEachSpan(first, last, [&](int index, const double* xs, const double* ys, int count) {
      for (int k = 0; k < count; ++k) {
        const QRect r = L.barRect(si, xs[k], ys[k]);
        p.fillRect(r, color(index + k));
        if (width >= 4) p.drawRect(r.adjusted(0, 0, -1, 0));
      }
    });
    return;
  }

  // One-pixel bars, many to a column: in each column a later bar hides the
  // earlier ones on its side of the base that it does not outgrow, so from
  // the last bar back only a bar taller than every later one on its side
  // shows, and only beyond the part already drawn. Every bar covers the
  // base row, so it shows the last bar of the column, whichever side that
  // bar stands on: the side met first from the back takes it.
  const int base = L.basePixel;
  const bool handOver = marks && marks->takesColumnsOf(first, last);
  forEachColumnFromRight(points, L, first, last, width / 2.0, [&](int begin, int end, int column) {
    if (handOver) marks->column(begin, end, column);
    if (column < plot.left() || column > plot.right()) return;
    double highest = -std::numeric_limits<double>::infinity(), lowest = 0;
    // The rows already drawn end at fromUp and fromDown (the base row
    // counts as drawn once either side took it).
    int fromUp = base + 1, fromDown = base - 1;
    points.forEachSpanReverse(begin, end, [&](int index, const double*, const double* ys, int count) {
      for (int k = count - 1; k >= 0; --k) {
        const double y = ys[k];
        if (y >= 0) {
          if (!(y > highest)) continue;
          highest = y;
          const int top = toPixel(L.mapY(y));
          if (top >= fromUp) continue;
          p.fillRect(QRect(QPoint(column, top), QPoint(column, fromUp - 1)), color(index + k));
          fromUp = top;
          fromDown = std::max(fromDown, base);
        } else {
          if (!(y < lowest)) continue;
          lowest = y;
          const int bottom = toPixel(L.mapY(y));
          if (bottom <= fromDown) continue;
          p.fillRect(QRect(QPoint(column, fromDown + 1), QPoint(column, bottom)), color(index + k));
          fromDown = bottom;
          fromUp = std::min(fromUp, base);
        }
      }
    });
  });
}
