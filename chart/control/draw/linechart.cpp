#include "linechart.h"

#include "aliasedfill.h"
#include "axismarks.h"
#include "markcoverage.h"
#include "pixelcolumns.h"
#include "pointcolors.h"
#include "vectorstate.h"

#include <QImage>
#include <QRegion>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace {

// A few points to a column: every point's pixel, and with an area or a line
// coloured point by point the colour of each.
void reducePolyline(const PointList& points, const ChartLayout& L, const PointColors& color, int first, int last,
                    LineReduction& out) {
  out.form = LineReduction::Form::Polyline;
  out.polyline.reserve(size_t(last - first));
  points.forEachSpan(first, last, [&](int, const double* xs, const double* ys, int count) {
    for (int k = 0; k < count; ++k) out.polyline.emplace_back(toPixel(L.mapX(xs[k])), toPixel(L.mapY(ys[k])));
  });
  if (out.area || out.colorEachSegment)
    for (int i = first; i < last; ++i) out.pointColors.push_back(color(i).rgba());
}

// Each column of a many-point area shows the band under its centre, in the
// colour of that band's right point, as a filled polygon would. A point
// exactly at the centre rounds half up into the next column, so the band
// that ends at it covers the centre: the band's right point is the first at
// or beyond the centre.
void reduceAreaBands(const PointList& points, const ChartLayout& L, const PointColors& color, int first,
                     LineReduction& out) {
  const QRect& plot = L.plotRect;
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
    if (top < out.bottom) out.bands.push_back({c, top, color(k).rgba()});
  }
}

// A line coloured point by point leaves each pixel the colour of the last
// segment through it. The joins come in the order drawn anyway (each after
// the column before it, before the segments of its own column); within a
// column the segments are vertical and each shares its upper point with the
// next, so from the column's last segment back the rows already taken stay
// one run, and each segment shows only where it reaches beyond that run:
// its pieces, in its colour.
class ColumnPieces {
 public:
  ColumnPieces(const PointColors& color, std::vector<LinePiece>& pieces) : m_color(color), m_pieces(pieces) {}

  // The point at index, on row, comes before those taken so far.
  void take(int index, int row) {
    if (m_any) {
      const int from = std::min(row, m_later), to = std::max(row, m_later);
      if (m_takenFrom > m_takenTo) {
        add(from, to, index + 1);
        m_takenFrom = from;
        m_takenTo = to;
      } else {
        if (from < m_takenFrom) add(from, m_takenFrom - 1, index + 1);
        if (to > m_takenTo) add(m_takenTo + 1, to, index + 1);
        m_takenFrom = std::min(m_takenFrom, from);
        m_takenTo = std::max(m_takenTo, to);
      }
    }
    m_any = true;
    m_later = row;
  }

 private:
  void add(int from, int to, int segment) { m_pieces.push_back({from, to, m_color(segment).rgba()}); }

  const PointColors& m_color;
  std::vector<LinePiece>& m_pieces;
  bool m_any = false;
  int m_later = 0;  // the row of the point after the one at hand
  int m_takenFrom = 0, m_takenTo = -1;  // the rows the later segments cover (none while from > to)
};

// Walks the columns of a many-point line from the right, each column's run
// of points into a LineColumn.
struct ColumnReducer {
  const PointList& points;
  const ChartLayout& L;
  const PointColors& color;
  AxisMarks* marks;  // when the marks take the runs over
  LineReduction& out;

  void operator()(int begin, int end, int column) {
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    if (marks) std::tie(lo, hi) = marks->column(begin, end, column);
    if (out.colorEachSegment) {
      ColumnPieces pieces(color, out.pieces);
      points.forEachSpanReverse(begin, end, [&](int index, const double*, const double* ys, int count) {
        for (int k = count - 1; k >= 0; --k) {
          lo = std::min(lo, ys[k]);
          hi = std::max(hi, ys[k]);
          pieces.take(index + k, toPixel(L.mapY(ys[k])));
        }
      });
    } else if (!marks) {
      // A column of many points holds whole blocks, whose extremes the list
      // keeps: only the column's ends are read.
      const PointList::MinMax range = points.yRange(begin, end);
      lo = range.min;
      hi = range.max;
    }
    const QRgb entryColor = out.colorEachSegment ? color(begin).rgba() : 0;
    out.columns.push_back({column, toPixel(L.mapY(hi)), toPixel(L.mapY(lo)), toPixel(L.mapY(points.y(begin))),
                           toPixel(L.mapY(points.y(end - 1))), begin, static_cast<int>(out.pieces.size()), entryColor});
  }
};

// Point markers: a square of 5 x 5 pixels framed in black around each
// point, in the point's colour, drawn over the line first to last. Judged
// from the last back, a marker whose square lies wholly under later ones
// (or wholly outside the clip) is left out: the picture is the same, and a
// long series keeps a few markers per pixel column instead of all of them.
void reduceMarkers(const Chart& chart, const ChartSeries& s, const ChartLayout& L, const PointColors& color,
                   LineReduction& out) {
  const PointList& points = s.points();
  // A marker reaches two pixels either way from its point.
  const auto [first, last] = visibleIndexes(points, L, 3 / L.xScale());
  const bool clipped = chart.clipPoints();
  const QRect area = clipped ? L.plotRect : L.bounds;
  if (area.isEmpty() || last <= first) return;
  // The pixels of area that kept markers cover.
  MarkCoverage covered(area);
  points.forEachSpanReverse(first, last, [&](int index, const double* xs, const double* ys, int count) {
    for (int k = count - 1; k >= 0; --k) {
      const QPoint at(toPixel(L.mapX(xs[k])), toPixel(L.mapY(ys[k])));
      const QRect square(at - QPoint(2, 2), QSize(5, 5));
      const QRect shown = square & area;
      bool open = !clipped && shown != square;
      if (!shown.isEmpty()) covered.takeOpen(shown, [&](int, int, quint64) { open = true; });
      if (open) out.markers.push_back({at, color(index + k).rgba()});
    }
  });
  std::reverse(out.markers.begin(), out.markers.end());
}

void clear(LineReduction& r) {
  r.form = LineReduction::Form::Nothing;
  r.area = false;
  r.colorEachSegment = false;
  r.polyline.clear();
  r.pointColors.clear();
  r.columns.clear();
  r.pieces.clear();
  r.bands.clear();
  r.markers.clear();
}

// Hairlines of one colour in a row go to the painter together.
class ColouredLines {
 public:
  ColouredLines(QPainter& p, std::vector<QLine>& lines) : m_p(p), m_lines(lines) { m_lines.clear(); }
  void add(const QLine& line, QRgb color) {
    if (!m_lines.empty() && color != m_color) flush();
    m_color = color;
    m_lines.push_back(line);
  }
  void flush() {
    if (m_lines.empty()) return;
    m_p.setPen(QPen(QColor::fromRgba(m_color), 0));
    drawLines(m_p, m_lines);
    m_lines.clear();
  }

 private:
  QPainter& m_p;
  std::vector<QLine>& m_lines;
  QRgb m_color = 0;
};

void drawPolyline(QPainter& p, const LineReduction& r) {
  const std::vector<QPoint>& px = r.polyline;
  if (r.area) {
    p.setPen(Qt::NoPen);
    for (size_t k = 1; k < px.size(); ++k) {
      const QPoint band[4] = {px[k - 1], px[k], QPoint(px[k].x(), r.bottom), QPoint(px[k - 1].x(), r.bottom)};
      p.setBrush(QColor::fromRgba(r.pointColors[k]));
      p.drawConvexPolygon(band, 4);
    }
    p.setBrush(Qt::NoBrush);
  }
  if (r.colorEachSegment) {
    for (size_t k = 1; k < px.size(); ++k) {
      p.setPen(QColor::fromRgba(r.pointColors[k]));
      p.drawLine(px[k - 1], px[k]);
    }
    return;
  }
  p.setPen(QPen(r.lineColor, 0));
  for (size_t k = 0; k + 1 < px.size(); k += kLinesPerCall)
    p.drawPolyline(px.data() + k, static_cast<int>(std::min<size_t>(kLinesPerCall + 1, px.size() - k)));
}

// Vertical runs of opaque colours written straight into the image the
// painter draws on, where that is the same picture: a painter on a 32-bit
// image that maps by a whole-pixel translation alone, without antialiasing
// or opacity, with the usual composition and at most a rectangular clip of
// its own and of the system's.
// There the painter's hairline from row top to row low, like its fill of
// the one-pixel-wide rectangle from top to low, is exactly the pixels of its
// column from top to low, both included, that lie in the clip; it spends
// most of its time on those pixels one by one.
class StraightRuns {
 public:
  explicit StraightRuns(QPainter& p) {
    const QImage* image = directImage(p, m_window);
    if (!image) return;
    const QTransform t = p.deviceTransform();
    if (!wholePixelTranslation(t) || std::fabs(t.dx()) > 1e6 || std::fabs(t.dy()) > 1e6) return;
    m_dx = int(t.dx());
    m_dy = int(t.dy());
    if (p.hasClipping()) {
      const QRegion clip = p.clipRegion();
      if (clip.rectCount() != 1) return;
      m_window &= clip.boundingRect().translated(m_dx, m_dy);
    }
    m_bits = const_cast<uchar*>(image->constBits());
    m_stride = image->bytesPerLine();
  }

  // Whether a run of color can be written straight.
  bool takes(QRgb color) const { return m_bits && qAlpha(color) == 255; }

  void run(int x, int top, int low, QRgb color) {
    x += m_dx;
    if (x < m_window.left() || x > m_window.right()) return;
    const int from = std::max(top + m_dy, m_window.top()), to = std::min(low + m_dy, m_window.bottom());
    if (from > to) return;
    uchar* at = m_bits + qsizetype(from) * m_stride + qsizetype(x) * 4;
    for (int y = from; y <= to; ++y, at += m_stride) *reinterpret_cast<QRgb*>(at) = color;
  }

  // Whether the hairline from (x, a) to (x + 1, b) can be written straight:
  // both its ends lie in the window, so no clip cuts it.
  bool takesJoin(int x, int a, int b, QRgb color) const {
    return takes(color) && m_window.contains(x + m_dx, a + m_dy) && m_window.contains(x + 1 + m_dx, b + m_dy);
  }

  // The painter's hairline from (x, a) to (x + 1, b), pixel for pixel: one
  // pixel a row from the upper end down, its column stepped in 16.16 fixed
  // point by the slope truncated toward zero, starting half a step past the
  // upper end's pixel (the square cap reaches half a pixel out, and the
  // first row is sampled half a pixel in). The truncated slope falls short
  // on long joins, leaving the lower end's pixel in the upper end's column
  // now and then, so the rows are stepped as the painter steps them rather
  // than split in halves. Ends at most one row apart are just the two ends.
  void join(int x, int a, int b, QRgb color) {
    x += m_dx;
    a += m_dy;
    b += m_dy;
    if (std::abs(b - a) <= 1) {
      put(x, a, color);
      put(x + 1, b, color);
      return;
    }
    const bool down = b > a;
    const int top = down ? a : b, low = down ? b : a;
    const qint64 step = (qint64(down ? 1 : -1) << 16) / (low - top);
    const int half = step > 0 ? 32 : 0;
    qint64 column = (qint64(down ? x : x + 1) << 16) - (step >> 1) + ((qint64(half + 32) * step) >> 6);
    for (int y = top; y <= low; ++y, column += step) put(int(column >> 16), y, color);
  }

 private:
  void put(int x, int y, QRgb color) {
    *reinterpret_cast<QRgb*>(m_bits + qsizetype(y) * m_stride + qsizetype(x) * 4) = color;
  }

  uchar* m_bits = nullptr;
  qsizetype m_stride = 0;
  int m_dx = 0, m_dy = 0;
  QRect m_window;  // the pixels that may be written, in the image's coordinates
};

// The columns left to right: an area's bands, then each column's join from
// the one before it and its run (or its pieces).
void drawColumns(QPainter& p, const LineReduction& r, std::vector<QLine>& lines) {
  StraightRuns straight(p);
  for (const AreaBand& band : r.bands) {
    if (straight.takes(band.color))
      straight.run(band.x, band.top, r.bottom - 1, band.color);
    else
      p.fillRect(QRect(band.x, band.top, 1, r.bottom - band.top), QColor::fromRgba(band.color));
  }
  const auto& columns = r.columns;
  if (!r.colorEachSegment) {
    // One colour: the runs and joins written straight may go before those
    // left to the painter.
    const QRgb color = r.lineColor.rgba();
    const bool direct = straight.takes(color);
    lines.clear();
    for (auto c = columns.rbegin(); c != columns.rend(); ++c) {
      if (c != columns.rbegin()) {
        const LineColumn& before = *(c - 1);
        if (c->x == before.x + 1 && straight.takesJoin(before.x, before.exit, c->entry, color))
          straight.join(before.x, before.exit, c->entry, color);
        else
          lines.emplace_back(before.x, before.exit, c->x, c->entry);
      }
      if (direct)
        straight.run(c->x, c->top, c->low, color);
      else
        lines.emplace_back(c->x, c->top, c->x, c->low);
    }
    p.setPen(QPen(r.lineColor, 0));
    drawLines(p, lines);
    return;
  }
  ColouredLines stroke(p, lines);
  for (auto c = columns.rbegin(); c != columns.rend(); ++c) {
    if (c != columns.rbegin()) stroke.add(QLine((c - 1)->x, (c - 1)->exit, c->x, c->entry), c->entryColor);
    const int piecesBegin = c + 1 == columns.rend() ? 0 : (c + 1)->piecesEnd;
    for (int i = piecesBegin; i < c->piecesEnd; ++i) {
      const LinePiece& piece = r.pieces[size_t(i)];
      stroke.add(QLine(c->x, piece.from, c->x, piece.to), piece.color);
    }
  }
  stroke.flush();
}

void drawMarkers(QPainter& p, const std::vector<LineMarker>& markers) {
  if (markers.empty()) return;
  p.setPen(Qt::black);
  for (const LineMarker& m : markers) {
    p.setBrush(QColor::fromRgba(m.color));
    p.drawRect(QRect(m.at - QPoint(2, 2), QSize(4, 4)));
  }
  p.setBrush(Qt::NoBrush);
}

}  // namespace

void reduceLineOrArea(const Chart& chart, const ChartLayout& L, int si, AxisMarks* marks, LineBuffers& buffers) {
  // The painter's raster code ran just before: see vectorstate.h.
  clearVectorUpperState();
  LineReduction& out = buffers.reduced;
  clear(out);
  const ChartSeries& s = chart.series(si);
  const PointList& points = s.points();
  // Whether the series fills the band under its line. No default: a new
  // kind drawn here must say so.
  switch (s.kind()) {
    case SeriesKind::Area:
      out.area = true;
      break;
    case SeriesKind::Line:
      break;
    case SeriesKind::Bar:
    case SeriesKind::Pie:
      return;  // reduced by reduceBars and reducePie
  }
  const auto [first, last] = visibleIndexes(points, L);
  if (last - first < 1) return;
  out.colorEachSegment = s.colorEachPoint() && !out.area;
  out.lineColor = out.area ? QColor(Qt::black) : s.seriesColor();
  out.bottom = L.plotRect.bottom() + 1;
  const PointColors color(s);
  if (last - first <= 2 * L.plotRect.width()) {
    reducePolyline(points, L, color, first, last, out);
  } else {
    out.form = LineReduction::Form::Columns;
    if (out.area) reduceAreaBands(points, L, color, first, out);
    const bool handOver = marks && marks->takesColumnsOf(first, last);
    forEachColumnFromRight(points, L, first, last, 0, ColumnReducer{points, L, color, handOver ? marks : nullptr, out});
  }
  if (s.pointerVisible()) reduceMarkers(chart, s, L, color, out);
}

void drawLineOrArea(QPainter& p, const LineReduction& reduced, std::vector<QLine>& lines) {
  switch (reduced.form) {
    case LineReduction::Form::Nothing:
      return;
    case LineReduction::Form::Polyline:
      drawPolyline(p, reduced);
      break;
    case LineReduction::Form::Columns:
      drawColumns(p, reduced, lines);
      break;
  }
  drawMarkers(p, reduced.markers);
}

void paintLineOrArea(QPainter& p, const Chart& chart, const ChartLayout& L, int si, AxisMarks* marks,
                     LineBuffers& buffers) {
  reduceLineOrArea(chart, L, si, marks, buffers);
  drawLineOrArea(p, buffers.reduced, buffers.lines);
}
