#include "piechart.h"

#include "aliasedfill.h"
#include "markplacer.h"
#include "pointcolors.h"
#include "vectorstate.h"

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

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
void paintPie(QPainter& p, const Chart& chart, const ChartLayout& L, int si, MarkChoice choice, MarkBuffers& cache,
              PieBuffers&) {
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
