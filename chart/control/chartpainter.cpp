// The drawing of a chart: the panel, the plot, the axes, each series and
// the legend. The machinery that decides which marks show lives in units
// of its own (axismarks, markplacer and what they use); the helpers shared
// with it for walking pixel columns are in pixelcolumns.

#include "chartpainter.h"

#include "aliasedfill.h"
#include "axismarks.h"
#include "markcoverage.h"
#include "markplacer.h"
#include "pixelcolumns.h"
#include "vectorstate.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>

namespace {

const QColor kGridColor(kChartGridColor);

// A point's colour without a lookup per point while no point has a colour
// of its own (the editors never give one).
class PointColors {
 public:
  explicit PointColors(const ChartSeries& s)
      : m_series(s), m_own(s.points().hasColors()), m_each(s.colorEachPoint()), m_color(s.seriesColor()) {
    for (int i = 0; i < 16; ++i) m_palette[i] = paletteColor(i);
  }
  QColor operator()(int index) const {
    if (m_own) return m_series.pointColor(index);
    return m_each ? m_palette[index % 16] : m_color;
  }

 private:
  const ChartSeries& m_series;
  bool m_own;
  bool m_each;
  QColor m_color;
  std::array<QColor, 16> m_palette;
};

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

// Filled and outlined rectangles (bars, legend swatches) on a device of
// more (or fewer) pixels than logical ones. Scaled by the painter, the fill
// ends at its logical edge while the outline, a pen a logical pixel wide,
// is centred on a line and rounded on its own: at some ratios a device
// column of fill shows beyond the outline. So both are drawn straight in
// device pixels, from the same edges: the logical coordinate v starts at
// the first device pixel whose position, divided by the ratio, is v or
// more, which is where a press there maps back to v.
class DevicePixels {
 public:
  // Whether the painter scales by a ratio the same both ways, the only
  // mapping this draws for; one to one is left to the painter.
  static bool apply(const QPainter& p) { return uniformScale(p) != 1; }

  explicit DevicePixels(QPainter& p) : m_p(p) {
    const QTransform device = p.deviceTransform();
    m_ratio = device.m11();
    m_dx = device.dx();
    m_dy = device.dy();
    m_line = std::max(1, static_cast<int>(m_ratio));
    p.save();
    p.setWorldTransform(device.inverted() * p.worldTransform());
  }
  ~DevicePixels() { m_p.restore(); }
  DevicePixels(const DevicePixels&) = delete;
  DevicePixels& operator=(const DevicePixels&) = delete;

  // The device pixels of the logical rectangle r.
  QRect map(const QRect& r) const {
    const int left = edge(r.left(), m_dx), top = edge(r.top(), m_dy);
    return QRect(left, top, edge(r.right() + 1, m_dx) - left, edge(r.bottom() + 1, m_dy) - top);
  }

  // Fills the logical rectangle fill in color and, when framed, outlines the
  // logical rectangle frame (which holds fill) in black, a logical pixel
  // wide in whole device pixels.
  void fillFramed(const QRect& fill, const QRect& frame, const QColor& color, bool framed) {
    m_p.fillRect(map(fill), color);
    if (framed) outline(frame);
  }

  // Outlines the logical rectangle frame in black, a logical pixel wide in
  // whole device pixels, inside the device pixels of frame.
  void outline(const QRect& frame) {
    const QRect f = map(frame);
    m_p.fillRect(QRect(f.left(), f.top(), f.width(), m_line), Qt::black);
    m_p.fillRect(QRect(f.left(), f.bottom() - m_line + 1, f.width(), m_line), Qt::black);
    m_p.fillRect(QRect(f.left(), f.top(), m_line, f.height()), Qt::black);
    m_p.fillRect(QRect(f.right() - m_line + 1, f.top(), m_line, f.height()), Qt::black);
  }

 private:
  int edge(int v, double offset) const { return static_cast<int>(std::ceil(v * m_ratio + offset - 1e-9)); }

  QPainter& m_p;
  double m_ratio = 1, m_dx = 0, m_dy = 0;
  int m_line = 1;  // a logical pixel's outline, in whole device pixels
};

void paintBars(QPainter& p, const Chart& chart, const ChartLayout& L, int si, AxisMarks* marks) {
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

void paintLineOrArea(QPainter& p, const Chart& chart, const ChartLayout& L, int si, AxisMarks* marks) {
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

// Every slice is drawn, however thin: which pixels a slice narrower than a
// pixel takes is settled by the rasterizer's rounding at its edges alone,
// so no slice can be left out or stand in for its neighbours. Slices that
// share an edge never share a pixel, but an outline lies over the slices
// drawn before it and under those drawn after, so the slices go in order.
// Thin slices of one colour in a row (unoutlined, each one chord) are
// filled as one fan through all their rim points, which fills the pixels
// that they fill one by one. The fills go through AliasedFill, which
// writes the painter's own choice of pixels straight into the image where
// it may: the painter spends about a microsecond on every thin slice.
//
// A dense pie, with more slices than kDenseSlicesPerRimPixel to a pixel of
// its rim on average, is the exception. Each slice costs work in every
// pixel row it crosses however few pixels it fills, and which of the many
// slices that share a pixel colours it is rounding noise. So its thin
// slices (less than a pixel of rim each) are drawn in runs that reach a
// pixel of rim, each run as one wedge in the colour of its widest slice;
// a slice of a pixel or more is drawn on its own, as in any pie. The ground
// the pie covers and its outlines are the same as drawing every slice; the
// colour of a pixel inside may be that of another slice whose wedge passes
// within a pixel of it. Marks stay at their own slices.
void paintPie(QPainter& p, const Chart& chart, const ChartLayout& L, int si, MarkChoice choice, ChartPaintCache& cache) {
  clearVectorUpperState();
  const ChartSeries& s = chart.series(si);
  const PointList& points = s.points();
  const int n = points.size();
  const double r = L.pieRadius;
  // The sizes summed in order, so that each slice's angles come out as
  // summing them one by one gives them.
  double total = 0;
  points.forEachSpan(0, n, [&](int, const double*, const double* ys, int count) {
    for (int k = 0; k < count; ++k) total += std::fabs(ys[k]);
  });
  if (r <= 0 || !(total > 0)) return;
  const QPointF c = L.pieCentre;
  auto rim = [&](double a, double radius) { return QPointF(c.x() + radius * std::cos(a), c.y() - radius * std::sin(a)); };

  // The rasterizer puts a polygon's corners on a grid of 1/64 pixel. A thin
  // slice whose two rim points fall on one point of that grid, whichever way
  // it rounds them, has no area and fills nothing: it is left out (while
  // the painter maps pixels one to one, so that the grid is the pixels').
  const QTransform t = p.deviceTransform();
  const bool onGrid = t.type() <= QTransform::TxTranslate && t.dx() == std::round(t.dx()) && t.dy() == std::round(t.dy());
  auto oneGridPoint = [](QPointF a, QPointF b) {
    auto same = [](double u, double v) {
      u *= 64;
      v *= 64;
      return std::floor(u) == std::floor(v) && std::floor(u + 0.5) == std::floor(v + 0.5) &&
             std::ceil(u - 0.5) == std::ceil(v - 0.5);
    };
    return same(a.x(), b.x()) && same(a.y(), b.y());
  };
  // Where one slice's rim ends the next one's starts: the point is kept.
  double lastAngle = std::numeric_limits<double>::quiet_NaN();
  QPointF lastRim;
  auto rimAt = [&](double a) {
    if (a != lastAngle) {
      lastAngle = a;
      lastRim = rim(a, r);
    }
    return lastRim;
  };

  const PointColors color(s);
  std::vector<QPointF> fan, wide;
  QRgb fanColor = 0;
  double fanEnd = 0;  // the angle of the fan's last rim point
  // The slices' pixels go straight into the image where the painter
  // allows it; their outlines are always the painter's.
  AliasedFill fill(p, QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r));
  auto drawFan = [&] {
    if (fan.size() >= 3) fill.fill(fan.data(), static_cast<int>(fan.size()), QColor::fromRgba(fanColor));
    fan.clear();
  };
  // A wedge from the angle from to the angle to: its rim in chords of at
  // most three pixels, outlined from three pixels of rim on.
  auto drawWedge = [&](double from, double to, const QColor& color) {
    const double arc = (to - from) * r;
    wide.clear();
    wide.push_back(c);
    const int steps = std::max(1, static_cast<int>(std::ceil(arc / 3)));
    for (int k = 0; k <= steps; ++k) wide.push_back(rim(from + (to - from) * k / steps, r));
    fill.fill(wide.data(), static_cast<int>(wide.size()), color);
    if (arc >= 3) {
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(Qt::black, 0));
      p.drawPolygon(wide.data(), static_cast<int>(wide.size()));
    }
  };
  // angle[i] and angle[i + 1]: where slice i starts and ends, in radians
  // counter-clockwise from three o'clock, the sizes before it summed in
  // order. Worked out in a pass of their own, which keeps the divisions out
  // of the drawing loops' way.
  std::unique_ptr<double[]> angle(new double[size_t(n) + 1]);
  angle[0] = 0;
  double sum = 0;
  points.forEachSpan(0, n, [&](int index, const double*, const double* ys, int count) {
    for (int k = 0; k < count; ++k) {
      sum += std::fabs(ys[k]);
      angle[size_t(index + k) + 1] = sum / total * 2 * std::numbers::pi;
    }
  });
  if (n > kDenseSlicesPerRimPixel * 2 * std::numbers::pi * r) {
    // The wedges are found first, in a loop of plain arithmetic, and drawn
    // after: slices first to end-1 as one wedge in the colour of widest.
    struct Wedge {
      int first, end, widest;
    };
    std::vector<Wedge> wedges;
    int runFirst = -1, widest = 0;  // the run of thin slices not closed yet
    double runStart = 0, widestArc = 0;
    for (int i = 0; i < n; ++i) {
      const double from = angle[size_t(i)], to = angle[size_t(i) + 1];
      const double arc = (to - from) * r;
      if (!(arc > 0)) continue;
      if (arc >= 1) {
        if (runFirst >= 0) wedges.push_back({runFirst, i, widest});
        runFirst = -1;
        wedges.push_back({i, i + 1, i});
        continue;
      }
      if (runFirst < 0) {
        runFirst = i;
        runStart = from;
        widestArc = -1;
      }
      if (arc > widestArc) {
        widestArc = arc;
        widest = i;
      }
      if ((to - runStart) * r >= 1) {
        wedges.push_back({runFirst, i + 1, widest});
        runFirst = -1;
      }
    }
    if (runFirst >= 0) wedges.push_back({runFirst, n, widest});
    for (const Wedge& w : wedges) drawWedge(angle[size_t(w.first)], angle[size_t(w.end)], color(w.widest));
  } else {
    for (int i = 0; i < n; ++i) {
      const double from = angle[size_t(i)], to = angle[size_t(i) + 1];
      const double arc = (to - from) * r;
      if (arc <= 0) continue;
      // A slice's rim runs in chords of at most three pixels; from three
      // pixels on it is outlined.
      if (arc < 3) {
        const QPointF start = rimAt(from);
        // The end as drawWedge works out its last rim point (from plus the
        // whole step), which may differ from to in the last bit.
        const double endAngle = from + (to - from);
        const QPointF end = rimAt(endAngle);
        if (onGrid && arc < 0.1 && oneGridPoint(start, end)) continue;
        const QRgb rgb = color(i).rgba();
        if (fan.empty() || rgb != fanColor) {
          drawFan();
          fan.push_back(c);
          fan.push_back(start);
          fanColor = rgb;
        } else if (from != fanEnd) {
          fan.push_back(start);
        }
        fanEnd = endAngle;
        fan.push_back(end);
        continue;
      }
      drawFan();
      drawWedge(from, to, color(i));
    }
  }
  drawFan();
  p.setBrush(Qt::NoBrush);

  if (!s.marksVisible()) return;
  // Each slice's mark stands on an arrow out from the middle of its own
  // arc, the box beside the arrow's end on the side away from the centre.
  //
  // Where slices are many, neighbouring slices' arrows start and end at
  // the same pixels. The middles of the slices grow with their index, and
  // within a quarter of the circle the sine and the cosine are monotonic,
  // so when two slices of one quarter have their arrows at the same pixels,
  // every slice between them has too. The sine and cosine are therefore
  // worked out only at the ends of such runs, found by galloping down from
  // the last slice of a run and halving back.
  MarkPlacer marks(p, chart, s, L.bounds, choice, cache);
  const double arrow = s.marksArrowLength();
  struct Arrow {
    QPoint anchor, end;
    bool right;
    double quarter;
    bool operator==(const Arrow&) const = default;
  };
  auto arrowOf = [&](int i) {
    const double mid = (angle[size_t(i)] + angle[size_t(i) + 1]) / 2;
    const double cosMid = std::cos(mid), sinMid = std::sin(mid);
    return Arrow{QPointF(c.x() + r * cosMid, c.y() - r * sinMid).toPoint(),
                 QPointF(c.x() + (r + arrow) * cosMid, c.y() - (r + arrow) * sinMid).toPoint(), cosMid >= 0,
                 std::floor(mid / (std::numbers::pi / 2))};
  };
  Arrow current{};
  int currentFrom = n;  // the slices from currentFrom to the one in hand share current
  int lastRun = 1;      // how many slices the run before had: the next likely has as many
  auto arrowFor = [&](int i) -> const Arrow& {
    if (i >= currentFrom) return current;
    current = arrowOf(i);
    // The slices from same to i share current; those before low do not.
    int same = i, low = 0;
    const int guess = i - (lastRun - 1);
    if (guess < i && guess >= 0) {
      if (arrowOf(guess) == current)
        same = guess;
      else
        low = guess + 1;
    }
    if (low == 0) {
      int step = 1;
      while (same - step >= 0 && arrowOf(same - step) == current) {
        same -= step;
        step *= 2;
      }
      low = std::max(0, same - step + 1);
    }
    while (low < same) {
      const int probe = low + (same - low) / 2;
      if (arrowOf(probe) == current)
        same = probe;
      else
        low = probe + 1;
    }
    currentFrom = same;
    lastRun = i - same + 1;
    return current;
  };
  // Within a run of slices whose arrows share their pixels, every box
  // stands on the same side of the same point, so a box no wider than one
  // offered before it (for a later slice) lies inside that one. The later
  // mark, or what covers it, then hides this mark's box and arrow wholly:
  // it is not offered at all. Without labels, the bound on the box width
  // tells most of these apart before the box is worked out.
  const bool hiding = choice == MarkChoice::Visible;
  const bool bounded = !marks.hasLabels();
  int runFrom = -1;  // the run that widestInRun is for
  int widestInRun = -1;
  points.forEachSpanReverse(0, n, [&](int index, const double*, const double* ys, int count) {
    for (int k = count - 1; k >= 0; --k) {
      const int i = index + k;
      const Arrow& a = arrowFor(i);
      if (currentFrom != runFrom) {
        runFrom = currentFrom;
        widestInRun = -1;
      }
      if (hiding && bounded && marks.upper(ys[k]) <= widestInRun) continue;
      const QSize size = marks.size(ys[k], marks.label(i));
      if (hiding && size.width() <= widestInRun) continue;
      widestInRun = std::max(widestInRun, size.width());
      const QRect box(QPoint(a.right ? a.end.x() : a.end.x() - size.width() + 1, a.end.y() - size.height() / 2), size);
      marks.offer(box, a.anchor, a.end, i, ys[k]);
    }
  });
  // As with the other kinds, the marks may reach beyond the plot.
  p.setClipRect(L.bounds);
  marks.draw();
}

void paintAxes(QPainter& p, const Chart& chart, const ChartLayout& L) {
  const QRect& plot = L.plotRect;
  const QFontMetrics fm = p.fontMetrics();
  const QLocale locale = chart.locale();
  QPen grid(kGridColor, 0, Qt::DotLine);
  auto ticks = [](double min, double max, double step, auto f) {
    const double first = std::ceil(min / step) * step;
    for (int n = 0; n < 200; ++n) {
      double v = first + step * n;
      if (v > max + step * 1e-9) break;
      if (std::fabs(v) < step * 1e-9) v = 0;
      f(v);
    }
  };
  ticks(L.axes.yMin, L.axes.yMax, L.yStep, [&](double v) {
    const int y = toPixel(L.mapY(v));
    p.setPen(grid);
    p.drawLine(plot.left(), y, plot.right(), y);
    p.setPen(Qt::black);
    p.drawLine(plot.left() - 4, y, plot.left() - 1, y);
    const QString text = valueText(v, locale);
    p.drawText(QRect(L.inner.left(), y - fm.height() / 2, plot.left() - 6 - L.inner.left(), fm.height()),
               Qt::AlignRight | Qt::AlignVCenter, text);
  });
  ticks(L.axes.xMin, L.axes.xMax, L.xStep, [&](double v) {
    const int x = toPixel(L.mapX(v));
    p.setPen(grid);
    p.drawLine(x, plot.top(), x, plot.bottom());
    p.setPen(Qt::black);
    p.drawLine(x, plot.bottom() + 1, x, plot.bottom() + 4);
    const QString text = valueText(v, locale);
    const int w = fm.horizontalAdvance(text);
    p.drawText(QRect(x - w / 2 - 1, plot.bottom() + 5, w + 2, fm.height()), Qt::AlignCenter, text);
  });
}

void paintLegend(QPainter& p, const Chart& chart, const ChartLayout& L) {
  if (L.legendRect.isEmpty()) return;
  const QRect& box = L.legendRect;
  p.fillRect(box, Qt::white);
  p.setPen(Qt::black);
  p.drawRect(box.adjusted(0, 0, -1, -1));
  const int h = L.legendRowHeight;
  for (int i = 0; i < L.legendRows; ++i) {
    const LegendRow row = chart.legendRow(i);
    const int top = box.top() + 4 + i * h;
    const QRect swatch(box.left() + 4, top + (h - 10) / 2, 12, 10);
    if (DevicePixels::apply(p)) {
      DevicePixels(p).fillFramed(swatch, swatch, row.color, true);
    } else {
      p.fillRect(swatch, row.color);
      p.drawRect(swatch.adjusted(0, 0, -1, -1));
    }
    p.drawText(QRect(swatch.right() + 5, top, box.right() - swatch.right() - 8, h), Qt::AlignLeft | Qt::AlignVCenter,
               row.text);
  }
}

}  // namespace

ChartLayout layoutFor(QPainter& painter, const QRect& bounds, const Chart& chart) {
  return layoutChart(chart, bounds, QFontMetrics(painter.font(), painter.device()));
}

void paintChart(QPainter& painter, const QRect& bounds, const Chart& chart, ChartPaintCache* cache) {
  paintChart(painter, chart, layoutFor(painter, bounds, chart), MarkChoice::Visible, cache);
}

void paintChart(QPainter& p, const Chart& chart, const ChartLayout& L, MarkChoice choice, ChartPaintCache* given) {
  const CleanVectorState clean;
  ChartPaintCache temporary;
  ChartPaintCache& cache = given ? *given : temporary;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  const QColor panel = chart.panelColor().isValid() ? chart.panelColor() : QGuiApplication::palette().color(QPalette::Button);
  p.fillRect(L.bounds, panel);

  if (L.hasPlot()) {
    if (chart.backWallFilled()) p.fillRect(L.plotRect, Qt::white);
    if (L.axesVisible) paintAxes(p, chart, L);
    if (chart.backWallBorder() || chart.frameVisible()) {
      // Around the plot, on the pixels next to it: scaled, the bars that
      // reach the plot's edges meet it.
      if (DevicePixels::apply(p)) {
        DevicePixels(p).outline(L.plotRect.adjusted(-1, -1, 1, 1));
      } else {
        p.setPen(QPen(Qt::black, 0));
        p.drawRect(L.plotRect.adjusted(-1, -1, 0, 0));
      }
    }

    for (int si = 0; si < chart.seriesCount(); ++si) {
      const ChartSeries& s = chart.series(si);
      if (!s.isActive() || s.count() == 0) continue;
      p.save();
      if (chart.clipPoints()) p.setClipRect(L.plotRect);
      // Marks go on top of their own series; those of bars, lines and
      // areas are chosen while the series is drawn. Bars, lines and areas
      // need the axes: without them they are not drawn at all. No default:
      // a new kind must say here how it is drawn.
      std::optional<AxisMarks> marks;
      auto axisMarks = [&]() -> AxisMarks* {
        if (s.marksVisible()) marks.emplace(p, chart, L, si, choice, cache);
        return marks ? &*marks : nullptr;
      };
      switch (s.kind()) {
        case SeriesKind::Bar:
          if (L.axesVisible) paintBars(p, chart, L, si, axisMarks());
          break;
        case SeriesKind::Line:
        case SeriesKind::Area:
          if (L.axesVisible) paintLineOrArea(p, chart, L, si, axisMarks());
          break;
        case SeriesKind::Pie:
          paintPie(p, chart, L, si, choice, cache);
          break;
      }
      // Marks are not held to the plot: they may stand over the axes and
      // the margins, within the chart's own bounds.
      if (marks) {
        p.setClipRect(L.bounds);
        marks->draw();
      }
      p.restore();
    }
  }

  const QStringList title = chart.titleLines();
  if (!title.isEmpty()) {
    p.setPen(Qt::black);
    const int h = QFontMetrics(p.font(), p.device()).height();
    const int left = L.hasPlot() ? L.plotRect.left() : L.inner.left();
    const int width = L.hasPlot() ? L.plotRect.width() : L.inner.width();
    // Centred over the plot; a line wider than the plot runs on over the
    // axes and margins and is cut only at the chart's edge.
    p.save();
    p.setClipRect(L.bounds);
    for (qsizetype i = 0; i < title.size(); ++i)
      p.drawText(QRect(left, L.titleRect.top() + static_cast<int>(i) * h, width, h),
                 Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextDontClip, title[i]);
    p.restore();
  }
  paintLegend(p, chart, L);
  p.restore();
}

double uniformScale(const QPainter& p) {
  const QTransform t = p.deviceTransform();
  return t.type() == QTransform::TxScale && t.m11() == t.m22() && t.m11() > 0 ? t.m11() : 1.0;
}
