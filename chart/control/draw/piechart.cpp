#include "piechart.h"

#include "aliasedfill.h"
#include "markplacer.h"
#include "pointcolors.h"
#include "vectorkernels.h"
#include "vectorstate.h"

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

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

namespace {

// The running sums of the sizes, in order, as angles[1] to angles[n]: each
// slice's end as summing the sizes one by one gives it. Returns the last,
// the total.
double sumSizes(const PointList& points, std::vector<double>& angles) {
  const int n = points.size();
  angles.resize(size_t(n) + 1);
  angles[0] = 0;
  double sum = 0;
  points.forEachSpan(0, n, [&](int index, const double*, const double* ys, int count) {
    double* const ends = angles.data() + index + 1;
    for (int k = 0; k < count; ++k) ends[k] = sum += std::fabs(ys[k]);
  });
  return sum;
}

// The running sums turned into angles, sum / total * 2 * pi, in a pass of
// their own that keeps the divisions out of the other loops' way and does
// them two at a time. Doubling is exact, so multiplying by 2 * pi at once
// rounds as multiplying by 2 and then by pi.
void sumsToAngles(std::vector<double>& angles, double total) {
  divideAndScale(angles.data() + 1, static_cast<int>(angles.size()) - 1, total, 2 * std::numbers::pi);
}

// The rasterizer puts a polygon's corners on a grid of 1/64 pixel. A thin
// slice whose two rim points fall on one point of that grid, whichever way
// it rounds them, has no area and fills nothing: it is left out (while
// the painter maps pixels one to one, so that the grid is the pixels').
bool sameGridPoint(double u, double v) {
  u *= 64;
  v *= 64;
  return std::floor(u) == std::floor(v) && std::floor(u + 0.5) == std::floor(v + 0.5) &&
         std::ceil(u - 0.5) == std::ceil(v - 0.5);
}

bool oneGridPoint(QPointF a, QPointF b) {
  return sameGridPoint(a.x(), b.x()) && sameGridPoint(a.y(), b.y());
}

// Builds the wedges into the buffers, in the order they are drawn. A fan of
// thin slices stays open, as the last wedge, while slices of its colour
// follow; its rim points are the last ones added.
class WedgeList {
 public:
  WedgeList(const PieFrame& frame, PieBuffers& out) : m_c(frame.centre), m_r(frame.radius), m_out(out) {}

  QPointF rim(double a) const { return QPointF(m_c.x() + m_r * std::cos(a), m_c.y() - m_r * std::sin(a)); }

  // Slices first to end - 1 as one wedge in color, from the angle from to
  // the angle to: its rim in chords of at most three pixels, outlined from
  // three pixels of rim on.
  void wedge(int first, int end, double from, double to, const QColor& color) {
    closeFan();
    const double arc = (to - from) * m_r;
    const int begin = pointCount();
    m_out.points.push_back(m_c);
    const int steps = std::max(1, static_cast<int>(std::ceil(arc / 3)));
    for (int k = 0; k <= steps; ++k) m_out.points.push_back(rim(from + (to - from) * k / steps));
    m_out.wedges.push_back({first, end, begin, pointCount(), color, arc >= 3});
  }

  // Thin slice i, from the angle from (rim point start) to the angle
  // endAngle (rim point end), in rgb: added to the open fan when that is of
  // its colour, else the first of a fan of its own. Where one slice's rim
  // ends the next one's starts: the point is not repeated.
  void thin(int i, double from, QPointF start, double endAngle, QPointF end, QRgb rgb) {
    if (m_fan < 0 || rgb != m_fanColor) {
      closeFan();
      m_fan = static_cast<int>(m_out.wedges.size());
      m_out.wedges.push_back({i, i + 1, pointCount(), 0, QColor::fromRgba(rgb), false});
      m_out.points.push_back(m_c);
      m_out.points.push_back(start);
      m_fanColor = rgb;
    } else if (from != m_fanEnd) {
      m_out.points.push_back(start);
    }
    m_fanEnd = endAngle;
    m_out.points.push_back(end);
    m_out.wedges[size_t(m_fan)].end = i + 1;
  }

  void closeFan() {
    if (m_fan < 0) return;
    m_out.wedges[size_t(m_fan)].pointsEnd = pointCount();
    m_fan = -1;
  }

 private:
  int pointCount() const { return static_cast<int>(m_out.points.size()); }

  QPointF m_c;
  double m_r;
  PieBuffers& m_out;
  int m_fan = -1;  // the open fan's place in the wedges, -1 for none
  QRgb m_fanColor = 0;
  double m_fanEnd = 0;  // the angle of the fan's last rim point
};

// A rim point worked out once where one slice's rim ends and the next one's
// starts.
class RimPoints {
 public:
  explicit RimPoints(const WedgeList& wedges) : m_wedges(wedges) {}
  QPointF at(double a) {
    if (a != m_angle) {
      m_angle = a;
      m_point = m_wedges.rim(a);
    }
    return m_point;
  }

 private:
  const WedgeList& m_wedges;
  double m_angle = std::numeric_limits<double>::quiet_NaN();
  QPointF m_point;
};

// Every slice of an ordinary pie on its own: a slice's rim runs in chords
// of at most three pixels, and from three pixels on it is outlined. Below
// that it is one chord, in a fan with its like-coloured neighbours.
void reduceOrdinary(const std::vector<double>& angle, const PointColors& color, const PieFrame& frame,
                    WedgeList& wedges) {
  const int n = static_cast<int>(angle.size()) - 1;
  RimPoints rims(wedges);
  for (int i = 0; i < n; ++i) {
    const double from = angle[size_t(i)], to = angle[size_t(i) + 1];
    const double arc = (to - from) * frame.radius;
    if (arc <= 0) continue;
    if (!(arc < 3)) {
      wedges.wedge(i, i + 1, from, to, color(i));
      continue;
    }
    const QPointF start = rims.at(from);
    // The end as a wedge works out its last rim point (from plus the whole
    // step), which may differ from to in the last bit.
    const double endAngle = from + (to - from);
    const QPointF end = rims.at(endAngle);
    if (frame.oneToOne && arc < 0.1 && oneGridPoint(start, end)) continue;
    wedges.thin(i, from, start, endAngle, end, color(i).rgba());
  }
  wedges.closeFan();
}

// A dense pie's slices: the runs of thin ones that reach a pixel of rim,
// each as one wedge in the colour of its widest slice, and the wide ones
// alone.
void reduceDense(const std::vector<double>& angle, const PointColors& color, double r, WedgeList& wedges) {
  const int n = static_cast<int>(angle.size()) - 1;
  int runFirst = -1, widest = 0;  // the run of thin slices not closed yet
  double runStart = 0, widestArc = 0;
  for (int i = 0; i < n; ++i) {
    const double from = angle[size_t(i)], to = angle[size_t(i) + 1];
    const double arc = (to - from) * r;
    if (!(arc > 0)) continue;
    if (arc >= 1) {
      if (runFirst >= 0) wedges.wedge(runFirst, i, angle[size_t(runFirst)], from, color(widest));
      runFirst = -1;
      wedges.wedge(i, i + 1, from, to, color(i));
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
      wedges.wedge(runFirst, i + 1, angle[size_t(runFirst)], to, color(widest));
      runFirst = -1;
    }
  }
  if (runFirst >= 0) wedges.wedge(runFirst, n, angle[size_t(runFirst)], angle[size_t(n)], color(widest));
}

// Each slice's mark stands on an arrow out from the middle of its own arc,
// the box beside the arrow's end on the side away from the centre.
//
// Where slices are many, neighbouring slices' arrows start and end at the
// same pixels. The middles of the slices grow with their index, and within
// a quarter of the circle the sine and the cosine are monotonic, so when two
// slices of one quarter have their arrows at the same pixels, every slice
// between them has too. The sine and cosine are therefore worked out only
// at the ends of such runs, found by galloping down from the last slice of
// a run and halving back.
class ArrowRuns {
 public:
  ArrowRuns(const std::vector<double>& angles, const PieFrame& frame, double arrowLength)
      : m_angle(angles), m_c(frame.centre), m_r(frame.radius), m_arrow(arrowLength) {}

  PieArrow of(int i) const {
    const double mid = (m_angle[size_t(i)] + m_angle[size_t(i) + 1]) / 2;
    const double cosMid = std::cos(mid), sinMid = std::sin(mid);
    return PieArrow{QPointF(m_c.x() + m_r * cosMid, m_c.y() - m_r * sinMid).toPoint(),
                    QPointF(m_c.x() + (m_r + m_arrow) * cosMid, m_c.y() - (m_r + m_arrow) * sinMid).toPoint(),
                    cosMid >= 0, std::floor(mid / (std::numbers::pi / 2))};
  }

  // The first slice of the run that ends at slice i, whose arrow is arrow;
  // the slices after i are already in runs.
  int firstSharing(int i, const PieArrow& arrow) {
    // The slices from same to i share the arrow; those before low do not.
    // The run before had lastRun slices: this one likely has as many.
    int same = i, low = 0;
    const int guess = i - (m_lastRun - 1);
    if (guess < i && guess >= 0) {
      if (of(guess) == arrow)
        same = guess;
      else
        low = guess + 1;
    }
    if (low == 0) {
      int step = 1;
      while (same - step >= 0 && of(same - step) == arrow) {
        same -= step;
        step *= 2;
      }
      low = std::max(0, same - step + 1);
    }
    while (low < same) {
      const int probe = low + (same - low) / 2;
      if (of(probe) == arrow)
        same = probe;
      else
        low = probe + 1;
    }
    m_lastRun = i - same + 1;
    return same;
  }

 private:
  const std::vector<double>& m_angle;
  QPointF m_c;
  double m_r, m_arrow;
  int m_lastRun = 1;
};

void reduceArrows(const PieFrame& frame, double arrowLength, PieBuffers& out) {
  ArrowRuns runs(out.angles, frame, arrowLength);
  for (int i = static_cast<int>(out.angles.size()) - 2; i >= 0;) {
    const PieArrow arrow = runs.of(i);
    const int first = runs.firstSharing(i, arrow);
    out.arrows.push_back({first, i, arrow});
    i = first - 1;
  }
}

// Within a run of slices whose arrows share their pixels, every box stands
// on the same side of the same point, so a box no wider than one offered
// before it (for a later slice) lies inside that one. The later mark, or
// what covers it, then hides this mark's box and arrow wholly: it is not
// offered at all. Without labels, the bound on the box width tells most of
// these apart before the box is worked out.
class MarkPruner {
 public:
  MarkPruner(const MarkPlacer& marks, MarkChoice choice, PieBuffers& out)
      : m_marks(marks), m_hiding(choice == MarkChoice::Visible), m_bounded(!marks.hasLabels()),
        m_run(out.arrows.data()), m_out(out.marks) {}

  // The mark of slice i, the slices after it taken already.
  void take(int i, double value) {
    if (i < m_run->first) {
      ++m_run;
      m_widestInRun = -1;
    }
    if (m_hiding && m_bounded && m_marks.upper(value) <= m_widestInRun) return;
    const QSize size = m_marks.size(value, m_marks.label(i));
    if (m_hiding && size.width() <= m_widestInRun) return;
    m_widestInRun = std::max(m_widestInRun, size.width());
    const PieArrow& a = m_run->arrow;
    const QRect box(QPoint(a.right ? a.end.x() : a.end.x() - size.width() + 1, a.end.y() - size.height() / 2), size);
    m_out.push_back({box, a.anchor, a.end, i, value});
  }

 private:
  const MarkPlacer& m_marks;
  bool m_hiding, m_bounded;
  const PieArrowRun* m_run;  // the run of the slice in hand
  int m_widestInRun = -1;
  std::vector<PieMark>& m_out;
};

void reduceMarks(const PointList& points, const MarkPlacer& marks, MarkChoice choice, PieBuffers& out) {
  MarkPruner pruner(marks, choice, out);
  points.forEachSpanReverse(0, points.size(), [&](int index, const double*, const double* ys, int count) {
    for (int k = count - 1; k >= 0; --k) pruner.take(index + k, ys[k]);
  });
}

// The wedges filled, each outlined in black where it says so: an outline
// lies over the wedges filled before it and under those after it.
void drawWedges(QPainter& p, const PieFrame& frame, const PieBuffers& in) {
  const QPointF c = frame.centre;
  const double r = frame.radius;
  // The slices' pixels go straight into the image where the painter
  // allows it; their outlines are always the painter's.
  AliasedFill fill(p, QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r));
  for (const PieWedge& w : in.wedges) {
    const QPointF* const polygon = in.points.data() + w.pointsBegin;
    const int count = w.pointsEnd - w.pointsBegin;
    fill.fill(polygon, count, w.color);
    if (!w.outlined) continue;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 0));
    p.drawPolygon(polygon, count);
  }
  p.setBrush(Qt::NoBrush);
}

void drawMarks(QPainter& p, const ChartLayout& L, MarkPlacer& marks, const PieBuffers& in) {
  for (const PieMark& m : in.marks) marks.offer(m.box, m.anchor, m.end, m.index, m.value);
  // As with the other kinds, the marks may reach beyond the plot.
  p.setClipRect(L.bounds);
  marks.draw();
}

}  // namespace

bool reducePie(const ChartSeries& s, const PieFrame& frame, const MarkPlacer* marks, MarkChoice choice,
               PieBuffers& out) {
  // What ran before (the panel, the series before this one) ran Qt's raster
  // code: see vectorstate.h.
  clearVectorUpperState();
  // Emptied first: the stages below only add.
  out.points.clear();
  out.wedges.clear();
  out.arrows.clear();
  out.marks.clear();
  const double r = frame.radius;
  if (r <= 0) return false;
  const double total = sumSizes(s.points(), out.angles);
  if (!(total > 0)) return false;
  sumsToAngles(out.angles, total);

  const PointColors color(s);
  WedgeList wedges(frame, out);
  if (s.points().size() > kDenseSlicesPerRimPixel * 2 * std::numbers::pi * r)
    reduceDense(out.angles, color, r, wedges);
  else
    reduceOrdinary(out.angles, color, frame, wedges);
  if (!marks) return true;
  reduceArrows(frame, s.marksArrowLength(), out);
  reduceMarks(s.points(), *marks, choice, out);
  return true;
}

void paintPie(QPainter& p, const Chart& chart, const ChartLayout& L, int si, MarkChoice choice, MarkBuffers& cache,
              PieBuffers& buffers) {
  const ChartSeries& s = chart.series(si);
  const PieFrame frame{L.pieCentre, L.pieRadius, wholePixelTranslation(p.deviceTransform())};
  // The placer is made first: the reduce stage asks it the sizes of the
  // marks' boxes (the painter's font), then it judges and draws the marks.
  std::optional<MarkPlacer> marks;
  if (s.marksVisible()) marks.emplace(p, chart, s, L.bounds, choice, cache);
  if (!reducePie(s, frame, marks ? &*marks : nullptr, choice, buffers)) return;
  drawWedges(p, frame, buffers);
  if (marks) drawMarks(p, L, *marks, buffers);
}
