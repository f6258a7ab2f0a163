// The fast painter against the plain reference renderer: over a table of
// charts, the picture paintChart gives must be the one of drawing every
// bar, band, segment, slice and mark in full, pixel for pixel.

#include "chartpainter.h"
#include "referencepainter.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <numbers>
#include <random>
#include <string>

namespace {

const QRect kBounds(0, 0, 528, 453);

// The points' values: rising steadily; all one value; two values taking
// turns; a low floor with tall spikes; the same below zero; random; random
// below zero; random in the tens of thousands with many decimals (whose
// last shown decimal rounds either way); a slow wave with noise (it crosses
// zero); above and below zero by turns; beyond the thirteen digits that the
// painter's glyphs spell.
enum class Values { Ascending, Equal, Alternating, Spiky, Dips, Random, Negative, Decimals, Wave, Crossing, Huge };
// The points' X: one apart; scattered at random; three points on each X.
enum class Xs { Even, Scattered, Repeated };
// Automatic axes; the middle of the data magnified; only Y magnified (the
// points above and below the plot are cut off); the automatic view moved
// right by two fifths of its width and down by a quarter of its height; so
// close that a handful of points show.
enum class View { Automatic, Zoomed, ZoomedY, Scrolled, Close };

// How many points a row has: a fixed number, or so many per pixel column of
// the plot and a few more (the fast painter changes its ways at such
// counts).
struct Count {
  int fixed = 0;
  int perColumn = 0;
  int extra = 0;
};

struct Row {
  const char* name;
  SeriesKind kind;
  Count count;
  Values values = Values::Random;
  Xs xs = Xs::Even;
  bool marks = false;
  bool legend = true;
  int margin = -1;  // percent on every side; -1 keeps the chart's own
  View view = View::Automatic;
  QRect bounds = kBounds;
  // Anything else the row sets, after the points are in.
  std::function<void(Chart&)> more = {};
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

double valueOf(Values values, int i, std::mt19937& rng) {
  switch (values) {
    case Values::Ascending:
      return 10 + i * 0.75;
    case Values::Equal:
      return 42;
    case Values::Alternating:
      return i % 2 ? 80 : 20;
    case Values::Spiky:
      return i % 53 == 7 ? 900 : 5 + i % 7;
    case Values::Dips:
      return -valueOf(Values::Spiky, i, rng);
    case Values::Random:
      return std::uniform_real_distribution<double>(0, 100)(rng);
    case Values::Negative:
      return -std::uniform_real_distribution<double>(1, 1000)(rng);
    case Values::Decimals:
      return std::round(std::uniform_real_distribution<double>(-200000, 200000)(rng)) / 7 + 0.0004999 * (i % 3);
    case Values::Wave:
      return 100 * std::sin(i * 0.01) + std::uniform_real_distribution<double>(-10, 10)(rng);
    case Values::Crossing:
      return i % 2 ? 60 + i % 5 : -30 - i % 3;
    case Values::Huge:
      return std::uniform_real_distribution<double>(1e13, 9e13)(rng);
  }
  return 0;
}

// Builds the row's chart with n points, as the editors set up charts of
// its kind: bars and areas coloured point by point, lines in red, pies
// without axes, walls, frame or clipping.
void build(Chart& chart, const Row& row, int n) {
  chart.setLocale(QLocale::c());
  chart.setPanelColor(QColor(212, 208, 200));
  ChartSeries& s = chart.addSeries(row.kind);
  s.setSeriesColor(row.kind == SeriesKind::Line ? QColor(Qt::red) : QColor(255, 0, 255));
  s.setColorEachPoint(row.kind != SeriesKind::Line);
  s.setMarksVisible(row.marks);
  s.setTitle(QStringLiteral("Series"));
  if (row.kind == SeriesKind::Pie) {
    chart.setAxesVisible(false);
    chart.setBackWallFilled(false);
    chart.setBackWallBorder(false);
    chart.setFrameVisible(false);
    chart.setClipPoints(false);
  }
  chart.setLegendVisible(row.legend);
  if (row.margin >= 0)
    for (MarginSide side : {MarginSide::Left, MarginSide::Top, MarginSide::Right, MarginSide::Bottom})
      chart.setMargin(side, row.margin);
  std::mt19937 rng(11);
  std::vector<double> xs(size_t(std::max(0, n)));
  for (int i = 0; i < n; ++i)
    xs[size_t(i)] = row.xs == Xs::Even       ? i
                    : row.xs == Xs::Repeated ? i / 3
                                             : std::uniform_real_distribution<double>(0, n)(rng);
  for (int i = 0; i < n; ++i) s.addPoint(xs[size_t(i)], valueOf(row.values, i, rng));
  if (row.more) row.more(chart);
}

ChartLayout layoutOf(const Chart& chart, const QRect& bounds) {
  QImage probe(1, 1, QImage::Format_RGB32);
  QPainter p(&probe);
  return layoutFor(p, bounds, chart);
}

// The views other than the automatic one, from the automatic axes.
void setView(Chart& chart, const Row& row) {
  if (row.view == View::Automatic) return;
  const AxisRanges a = layoutOf(chart, row.bounds).axes;
  const double w = a.xMax - a.xMin, h = a.yMax - a.yMin;
  switch (row.view) {
    case View::Automatic:
      break;
    case View::Zoomed:
      chart.setAxisRanges({a.xMin + 0.3 * w, a.xMin + 0.55 * w, a.yMin + 0.2 * h, a.yMin + 0.8 * h});
      break;
    case View::ZoomedY:
      chart.setAxisRanges({a.xMin, a.xMax, a.yMin + 0.2 * h, a.yMin + 0.8 * h});
      break;
    case View::Scrolled:
      chart.setAxisRanges({a.xMin + 0.4 * w, a.xMax + 0.4 * w, a.yMin - 0.25 * h, a.yMax - 0.25 * h});
      break;
    case View::Close: {
      const double x = a.xMin + 0.5 * w;
      chart.setAxisRanges({x - 2.5, x + 2.5, a.yMin, a.yMax});
      break;
    }
  }
}

// The row's point count: a count per plot column is settled by laying the
// chart out until the plot's width stays (the legend and the axis labels
// it leaves room for depend a little on the points).
int pointCount(const Row& row) {
  if (row.count.perColumn == 0) return row.count.fixed;
  int n = row.count.extra;
  for (int round = 0; round < 8; ++round) {
    Chart chart;
    build(chart, row, n);
    const int next = row.count.perColumn * layoutOf(chart, row.bounds).plotRect.width() + row.count.extra;
    if (next == n) return n;
    n = next;
  }
  ADD_FAILURE() << "the plot's width does not settle";
  return n;
}

// A picture of the chart in its bounds, on a ground that shows anything
// drawn beyond them; layout, when given, receives the layout it was drawn
// by.
template <typename Draw>
QImage picture(const Chart& chart, const QRect& bounds, Draw draw, ChartLayout* layout = nullptr) {
  QImage image(bounds.right() + 21, bounds.bottom() + 21, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  QPainter p(&image);
  const ChartLayout L = layoutFor(p, bounds, chart);
  draw(p, L);
  if (layout) *layout = L;
  return image;
}

// Per plot column, where the fast painter starts each many-point area's
// fill: it takes the band under the column's centre from the points' exact
// values, where the band's polygon runs through their rounded pixels, so
// the polygon may start a row higher or lower. The top is that of the
// straight line between the two points around the centre, rounded as
// pixels are; the colour that of the band's right point, the first point at
// or beyond the centre (a point exactly at the centre rounds half up into
// the next column, so the band that ends at it covers the centre).
struct BandTop {
  int top;
  QRgb color;
};

std::vector<std::vector<BandTop>> exactBandTops(const Chart& chart, const ChartLayout& L) {
  std::vector<std::vector<BandTop>> columns(size_t(std::max(0, L.plotRect.width())));
  for (int si = 0; si < chart.seriesCount(); ++si) {
    const ChartSeries& s = chart.series(si);
    if (!s.isActive() || s.kind() != SeriesKind::Area || s.count() <= 2 * L.plotRect.width()) continue;
    std::vector<double> xs;
    for (int i = 0; i < s.count(); ++i) xs.push_back(s.points().x(i));
    for (int c = 0; c < L.plotRect.width(); ++c) {
      const double x = L.unmapX(L.plotRect.left() + c + 0.5);
      const int k = int(std::lower_bound(xs.begin(), xs.end(), x) - xs.begin());
      if (k == 0 || k == s.count()) continue;
      const double x0 = xs[size_t(k) - 1], x1 = xs[size_t(k)];
      const double y0 = s.points().y(k - 1), y1 = s.points().y(k);
      const double y = x1 > x0 ? y0 + (y1 - y0) * (x - x0) / (x1 - x0) : y1;
      columns[size_t(c)].push_back({toPixel(L.mapY(y)), s.pointColor(k).rgb()});
    }
  }
  return columns;
}

// The slices of a dense pie (see kDenseSlicesPerRimPixel), for the rule
// that lets a pixel inside it take a neighbouring slice's colour; empty for
// any other chart.
struct DensePie {
  QPointF centre;
  double radius = 0;
  std::vector<double> angles;  // slice i runs from angles[i] to angles[i + 1]
  std::vector<QRgb> colors;
  bool empty() const { return colors.empty(); }

  // Whether a slice of this colour comes within tolerance (radians) of the
  // angle a, in [0, 2 pi).
  bool hasColourNear(double a, double tolerance, QRgb color) const {
    const double full = 2 * std::numbers::pi;
    for (double shift : {-full, 0.0, full}) {
      const double low = a - tolerance + shift, high = a + tolerance + shift;
      auto first = std::upper_bound(angles.begin(), angles.end(), low);
      size_t i = first == angles.begin() ? 0 : size_t(first - angles.begin()) - 1;
      for (; i < colors.size() && angles[i] <= high; ++i)
        if (angles[i + 1] > angles[i] && colors[i] == color) return true;
    }
    return false;
  }
};

DensePie densePie(const Chart& chart, const ChartLayout& L) {
  DensePie pie;
  for (int si = 0; si < chart.seriesCount(); ++si) {
    const ChartSeries& s = chart.series(si);
    if (!s.isActive() || s.kind() != SeriesKind::Pie) continue;
    if (!(s.count() > kDenseSlicesPerRimPixel * 2 * std::numbers::pi * L.pieRadius)) continue;
    double total = 0;
    for (int i = 0; i < s.count(); ++i) total += std::fabs(s.points().y(i));
    pie.centre = L.pieCentre;
    pie.radius = L.pieRadius;
    pie.angles = {0};
    double sum = 0;
    for (int i = 0; i < s.count(); ++i) {
      sum += std::fabs(s.points().y(i));
      pie.angles.push_back(sum / total * 2 * std::numbers::pi);
      pie.colors.push_back(s.pointColor(i).rgb());
    }
  }
  return pie;
}

// How the fast painter's picture differs from the reference's: all the
// pixels that differ, those that a known rule allows, and the first of the
// others.
struct Comparison {
  qsizetype differing = 0;
  qsizetype polylineJoins = 0;
  qsizetype bandTops = 0;
  qsizetype densePie = 0;
  qsizetype unexplained = 0;
  QPoint first{-1, -1};
  QImage diff;  // unexplained pixels red, allowed ones orange, on a faded copy of the reference
};

// Two differences of the fast painter are known and allowed, each only at
// the pixels its rule explains:
// - Polyline joins. The fast painter hands a line of one colour with few
//   points to Qt as polylines, its reduced lines as separate segments. Both
//   draw every segment, but Qt's cosmetic stroker sets a pixel at some joins
//   of a polyline (beside the end of a steep segment that a flat one
//   follows) that the segments drawn one by one leave out. A pixel is
//   allowed where the fast picture has what the reference drawn with
//   polylines has (drawn only once some pixel differs).
// - Band tops. A many-point area is filled column by column from the band's
//   top at the column's centre, taken from the points' exact values; the
//   band's polygon runs through their rounded pixels. Where the outline
//   leaves it showing, the fill may start a row higher or lower. A pixel is
//   allowed on the exact top when the fast picture wears the band's colour
//   there, and just above it when the reference does.
// - Dense pies. With more slices than kDenseSlicesPerRimPixel to a pixel
//   of rim, the fast painter draws runs of thin slices (up to two pixels of
//   rim) in one of their colours. A pixel inside the pie, or within a pixel
//   and a half of its rim, is allowed when the fast picture shows the
//   colour of a slice that passes within the run's width and a pixel and a
//   half of it, or, at the rim, the ground just outside the pie.
Comparison compare(const QImage& fast, const QImage& reference, const std::function<QImage()>& drawPolyline,
                   const std::vector<std::vector<BandTop>>& bandTops, const QRect& plot, const DensePie& pie) {
  Comparison c;
  QImage polyline;
  c.diff = QImage(reference.size(), QImage::Format_RGB32);
  for (int y = 0; y < reference.height(); ++y) {
    const QRgb* f = reinterpret_cast<const QRgb*>(fast.constScanLine(y));
    const QRgb* r = reinterpret_cast<const QRgb*>(reference.constScanLine(y));
    QRgb* d = reinterpret_cast<QRgb*>(c.diff.scanLine(y));
    for (int x = 0; x < reference.width(); ++x) {
      d[x] = qRgb(191 + qRed(r[x]) / 4, 191 + qGreen(r[x]) / 4, 191 + qBlue(r[x]) / 4);
      if (f[x] == r[x]) continue;
      ++c.differing;
      d[x] = qRgb(255, 160, 0);
      if (polyline.isNull()) polyline = drawPolyline();
      if (f[x] == polyline.pixel(x, y)) {
        ++c.polylineJoins;
        continue;
      }
      bool bandTop = false;
      if (plot.contains(x, y))
        for (const BandTop& b : bandTops[size_t(x - plot.left())])
          bandTop |= (y == b.top && f[x] == b.color) || (y == b.top - 1 && r[x] == b.color);
      if (bandTop) {
        ++c.bandTops;
        continue;
      }
      if (!pie.empty()) {
        const double dx = x + 0.5 - pie.centre.x(), dy = pie.centre.y() - (y + 0.5);
        const double d = std::hypot(dx, dy);
        if (d <= pie.radius + 1.5) {
          double a = std::atan2(dy, dx);
          if (a < 0) a += 2 * std::numbers::pi;
          const double tolerance = 2 / pie.radius + 1.5 / std::max(d, 0.5);
          bool allowed = pie.hasColourNear(a, tolerance, f[x]);
          if (!allowed && d >= pie.radius - 1.5) {
            const int gx = int(std::floor(pie.centre.x() + (pie.radius + 3) * std::cos(a)));
            const int gy = int(std::floor(pie.centre.y() - (pie.radius + 3) * std::sin(a)));
            allowed = reference.rect().contains(gx, gy) && f[x] == reference.pixel(gx, gy);
          }
          if (allowed) {
            ++c.densePie;
            continue;
          }
        }
      }
      d[x] = qRgb(255, 0, 0);
      if (c.unexplained++ == 0) c.first = QPoint(x, y);
    }
  }
  return c;
}

// Saves both pictures and the one of where they differ to a temporary
// folder; gives their paths.
QString save(const std::string& name, const QImage& fast, const QImage& reference, const QImage& diff) {
  const QString dir = QDir::temp().filePath(QStringLiteral("chartreference"));
  QDir().mkpath(dir);
  const QString base = dir + u'/' + QString::fromStdString(name);
  fast.save(base + QStringLiteral("-painter.png"));
  reference.save(base + QStringLiteral("-reference.png"));
  diff.save(base + QStringLiteral("-diff.png"));
  return base + QStringLiteral("-{painter,reference,diff}.png");
}

class ChartReference : public testing::TestWithParam<Row> {};

TEST_P(ChartReference, FastPainterDrawsWhatDrawingEverythingDraws) {
  const Row& row = GetParam();
  Chart chart;
  build(chart, row, pointCount(row));
  setView(chart, row);
  ChartLayout L;
  const QImage fast = picture(
      chart, row.bounds, [&](QPainter& p, const ChartLayout& L) { paintChart(p, chart, L); }, &L);
  const QImage reference =
      picture(chart, row.bounds, [&](QPainter& p, const ChartLayout& L) { paintReference(p, chart, L); });
  const Comparison c = compare(
      fast, reference,
      [&] {
        return picture(chart, row.bounds,
                       [&](QPainter& p, const ChartLayout& L) { paintReference(p, chart, L, LineStrokes::Polyline); });
      },
      exactBandTops(chart, L), L.plotRect, densePie(chart, L));
  if (c.differing > c.unexplained)
    std::cout << "explained by the known rules: " << c.polylineJoins << " pixels at polyline joins, " << c.bandTops
              << " at band tops, " << c.densePie << " inside a dense pie\n";
  if (c.unexplained == 0) return;
  const QString saved = save(row.name, fast, reference, c.diff);
  ADD_FAILURE() << chart.series(0).count() << " points: " << c.unexplained << " pixels differ (and " << c.polylineJoins
                << " at polyline joins, " << c.bandTops << " at band tops), the first at " << c.first.x() << ","
                << c.first.y() << " (painter " << std::hex << fast.pixel(c.first) << ", reference "
                << reference.pixel(c.first) << std::dec << "); pictures in " << saved.toStdString();
}

// The counts around the fast painter's switches: a line or an area is
// reduced column by column above two points per plot column, bars of one
// pixel above one bar per column, and marks are judged column by column
// above two per column.
constexpr Count kPlot{0, 1, 0}, kPlotAndOne{0, 1, 1}, kTwicePlot{0, 2, 0}, kTwicePlotAndOne{0, 2, 1};

// Values with a label on every fifth point.
void labelEveryFifth(Chart& c) {
  ChartSeries& s = c.series(0);
  std::vector<std::pair<double, double>> points;
  for (int i = 0; i < s.count(); ++i) points.emplace_back(s.points().x(i), s.points().y(i));
  s.clear();
  for (size_t i = 0; i < points.size(); ++i)
    s.addPoint(points[i].first, points[i].second, i % 5 == 0 ? QStringLiteral("Точка %1").arg(i) : QString());
}

// The bounds of the row whose X range puts points on column centres: small,
// so that its plot has few columns.
const QRect kCentredBounds(0, 0, 300, 200);

// An X range of two units per plot column from 0, so that every odd X
// (the points are one apart) maps to a column's centre exactly; Y keeps
// its automatic range. The plot's width is settled by laying the chart out
// again (the axis labels it leaves room for depend on the range).
void oddXsOnColumnCentres(Chart& c) {
  const AxisRanges a = layoutOf(c, kCentredBounds).axes;
  int width = layoutOf(c, kCentredBounds).plotRect.width();
  for (int round = 0; round < 8; ++round) {
    c.setAxisRanges({0, 2.0 * (width - 1), a.yMin, a.yMax});
    const int next = layoutOf(c, kCentredBounds).plotRect.width();
    if (next == width) return;
    width = next;
  }
  ADD_FAILURE() << "the plot's width does not settle";
}

using enum SeriesKind;
using enum Values;
using enum Xs;
using enum View;

INSTANTIATE_TEST_SUITE_P(
    Rows, ChartReference,
    testing::Values(
        // Bars: the bars' outline from four pixels wide; one-pixel bars
        // reduced per column beyond one bar per column.
        Row{.name = "BarsNone", .kind = Bar, .count = {0}, .marks = true},
        Row{.name = "BarsOne", .kind = Bar, .count = {1}, .marks = true},
        Row{.name = "BarsTwoNegative", .kind = Bar, .count = {2}, .values = Negative, .marks = true},
        Row{.name = "BarsThreeEqual", .kind = Bar, .count = {3}, .values = Equal, .marks = true},
        Row{.name = "BarsTenSpikyNoLegend", .kind = Bar, .count = {10}, .values = Spiky, .marks = true,
            .legend = false},
        Row{.name = "BarsTenCrossing", .kind = Bar, .count = {10}, .values = Crossing, .marks = true},
        Row{.name = "BarsTenDecimalsInRussian", .kind = Bar, .count = {10}, .values = Decimals, .marks = true,
            .more = [](Chart& c) { c.setLocale(QLocale(QLocale::Russian, QLocale::Russia)); }},
        Row{.name = "BarsFourPixelsWideOutlined", .kind = Bar, .count = {80}, .values = Crossing},
        Row{.name = "BarsThreePixelsWide", .kind = Bar, .count = {100}, .values = Crossing},
        Row{.name = "BarsThousandAlternating", .kind = Bar, .count = {1000}, .values = Alternating},
        Row{.name = "BarsThousandSpikyMarks", .kind = Bar, .count = {1000}, .values = Spiky, .marks = true},
        Row{.name = "BarsOnePerColumn", .kind = Bar, .count = kPlot, .legend = false},
        Row{.name = "BarsOnePerColumnAndOne", .kind = Bar, .count = kPlotAndOne, .legend = false},
        Row{.name = "BarsTwicePlotMarks", .kind = Bar, .count = kTwicePlot, .values = Spiky, .marks = true,
            .legend = false},
        Row{.name = "BarsTwicePlotAndOneMarks", .kind = Bar, .count = kTwicePlotAndOne, .values = Spiky,
            .marks = true, .legend = false},
        Row{.name = "BarsTwicePlotAndOneNegativeMarks", .kind = Bar, .count = kTwicePlotAndOne, .values = Negative,
            .marks = true},
        Row{.name = "BarsHundredThousandRandomX", .kind = Bar, .count = {100000}, .xs = Scattered},
        Row{.name = "BarsHundredThousandDipsMarks", .kind = Bar, .count = {100000}, .values = Dips, .marks = true},
        Row{.name = "BarsRepeatedXZoomedY", .kind = Bar, .count = {3000}, .xs = Repeated, .marks = true,
            .view = ZoomedY},
        Row{.name = "BarsScrolledMarginsZero", .kind = Bar, .count = {40}, .values = Decimals, .margin = 0,
            .view = Scrolled},
        Row{.name = "BarsCloseInAnOffsetRectangle", .kind = Bar, .count = {200}, .values = Spiky, .marks = true,
            .view = Close, .bounds = QRect(37, 21, 400, 300)},
        Row{.name = "BarsSmall", .kind = Bar, .count = {25}, .values = Crossing, .marks = true,
            .bounds = QRect(0, 0, 300, 200)},
        Row{.name = "BarsTwicePlotAndOneNoArrows", .kind = Bar, .count = kTwicePlotAndOne, .values = Ascending,
            .marks = true, .more = [](Chart& c) { c.series(0).setMarksArrowLength(0); }},
        Row{.name = "BarsCrossingOnePixel", .kind = Bar, .count = kTwicePlot, .values = Crossing, .legend = false},

        // Lines: reduced per column beyond two points per column.
        Row{.name = "LineNone", .kind = Line, .count = {0}, .marks = true},
        Row{.name = "LineOne", .kind = Line, .count = {1}, .marks = true},
        Row{.name = "LineTwoEqual", .kind = Line, .count = {2}, .values = Equal, .marks = true},
        Row{.name = "LineThreeNegative", .kind = Line, .count = {3}, .values = Negative, .marks = true},
        Row{.name = "LineTenAscending", .kind = Line, .count = {10}, .values = Ascending, .marks = true},
        Row{.name = "LineTenDecimalsNoLegend", .kind = Line, .count = {10}, .values = Decimals, .marks = true,
            .legend = false},
        Row{.name = "LineThousandAlternating", .kind = Line, .count = {1000}, .values = Alternating},
        Row{.name = "LineThousandRandomMarks", .kind = Line, .count = {1000}, .marks = true},
        Row{.name = "LineTwicePlot", .kind = Line, .count = kTwicePlot, .values = Spiky, .legend = false},
        Row{.name = "LineTwicePlotAndOne", .kind = Line, .count = kTwicePlotAndOne, .values = Spiky, .legend = false},
        Row{.name = "LineTwicePlotAndOneRandomX", .kind = Line, .count = kTwicePlotAndOne, .xs = Scattered,
            .legend = false},
        Row{.name = "LineTwicePlotMarks", .kind = Line, .count = kTwicePlot, .values = Wave, .marks = true,
            .legend = false},
        Row{.name = "LineTwicePlotAndOneMarks", .kind = Line, .count = kTwicePlotAndOne, .values = Wave,
            .marks = true, .legend = false},
        Row{.name = "LineTwicePlotAndOneDecimalsMarksInRussian", .kind = Line, .count = kTwicePlotAndOne,
            .values = Decimals, .marks = true,
            .more = [](Chart& c) { c.setLocale(QLocale(QLocale::Russian, QLocale::Russia)); }},
        Row{.name = "LineHundredThousandSpiky", .kind = Line, .count = {100000}, .values = Spiky},
        Row{.name = "LineHundredThousandRandomMarks", .kind = Line, .count = {100000}, .marks = true, .legend = false},
        Row{.name = "LineRepeatedXCrossing", .kind = Line, .count = {3000}, .values = Crossing, .xs = Repeated},
        Row{.name = "LineZoomedYDecimalsMarks", .kind = Line, .count = {5000}, .values = Decimals, .marks = true,
            .view = ZoomedY},
        Row{.name = "LineZoomed", .kind = Line, .count = {5000}, .values = Wave, .view = Zoomed},
        Row{.name = "LineScrolledLarge", .kind = Line, .count = {1000}, .values = Wave, .view = Scrolled,
            .bounds = QRect(0, 0, 1000, 700)},
        Row{.name = "LineColourEachPoint", .kind = Line, .count = {10}, .marks = true,
            .more = [](Chart& c) { c.series(0).setColorEachPoint(true); }},
        Row{.name = "LineColourEachPointTwicePlot", .kind = Line, .count = kTwicePlot, .legend = false,
            .more = [](Chart& c) { c.series(0).setColorEachPoint(true); }},
        Row{.name = "LineColourEachPointTwicePlotAndOne", .kind = Line, .count = kTwicePlotAndOne, .legend = false,
            .more = [](Chart& c) { c.series(0).setColorEachPoint(true); }},
        Row{.name = "LinePointers", .kind = Line, .count = {10}, .values = Crossing,
            .more = [](Chart& c) { c.series(0).setPointerVisible(true); }},
        Row{.name = "LinePointersTwicePlotAndOne", .kind = Line, .count = kTwicePlotAndOne, .legend = false,
            .more = [](Chart& c) { c.series(0).setPointerVisible(true); }},
        Row{.name = "LinePointersZoomed", .kind = Line, .count = {5000}, .values = Wave, .view = Zoomed,
            .more = [](Chart& c) { c.series(0).setPointerVisible(true); }},
        Row{.name = "LineColourEachPointPointersHundredThousandZoomedY", .kind = Line, .count = {100000},
            .values = Wave, .view = ZoomedY,
            .more =
                [](Chart& c) {
                  c.series(0).setColorEachPoint(true);
                  c.series(0).setPointerVisible(true);
                }},
        Row{.name = "LineScrolledMarks", .kind = Line, .count = {300}, .values = Wave, .marks = true, .view = Scrolled},
        Row{.name = "LineZoomedManyMarks", .kind = Line, .count = {40000}, .values = Wave, .marks = true,
            .view = Zoomed},
        Row{.name = "BarsScrolledTwicePlotMarks", .kind = Bar, .count = kTwicePlotAndOne, .values = Spiky,
            .marks = true, .view = Scrolled},

        // Areas: the bands sampled per column beyond two points per column.
        Row{.name = "AreaNone", .kind = Area, .count = {0}, .marks = true},
        Row{.name = "AreaOne", .kind = Area, .count = {1}, .marks = true},
        Row{.name = "AreaTwo", .kind = Area, .count = {2}, .marks = true},
        Row{.name = "AreaThreeAlternating", .kind = Area, .count = {3}, .values = Alternating, .marks = true},
        Row{.name = "AreaTenNegative", .kind = Area, .count = {10}, .values = Negative, .marks = true},
        Row{.name = "AreaTenCrossing", .kind = Area, .count = {10}, .values = Crossing, .marks = true},
        Row{.name = "AreaThousandEqualMarks", .kind = Area, .count = {1000}, .values = Equal, .marks = true},
        Row{.name = "AreaThousandWave", .kind = Area, .count = {1000}, .values = Wave},
        Row{.name = "AreaTwicePlot", .kind = Area, .count = kTwicePlot, .values = Wave, .legend = false},
        Row{.name = "AreaTwicePlotAndOne", .kind = Area, .count = kTwicePlotAndOne, .values = Wave, .legend = false},
        Row{.name = "AreaTwicePlotAndOneMarks", .kind = Area, .count = kTwicePlotAndOne, .values = Ascending,
            .marks = true, .legend = false},
        Row{.name = "AreaHundredThousandRandom", .kind = Area, .count = {100000}},
        Row{.name = "AreaPointersHundredThousandMarks", .kind = Area, .count = {100000}, .values = Wave, .marks = true,
            .legend = false, .more = [](Chart& c) { c.series(0).setPointerVisible(true); }},
        Row{.name = "AreaPointersScrolled", .kind = Area, .count = {3000}, .values = Spiky, .view = Scrolled,
            .more = [](Chart& c) { c.series(0).setPointerVisible(true); }},
        Row{.name = "AreaHundredThousandSpikyMarks", .kind = Area, .count = {100000}, .values = Spiky, .marks = true},
        Row{.name = "AreaRepeatedXCrossing", .kind = Area, .count = {3000}, .values = Crossing, .xs = Repeated},
        Row{.name = "AreaZoomed", .kind = Area, .count = {20000}, .values = Wave, .view = Zoomed},
        Row{.name = "AreaZoomedYMarks", .kind = Area, .count = {20000}, .values = Wave, .marks = true, .view = ZoomedY},
        Row{.name = "AreaCloseLarge", .kind = Area, .count = {1000}, .marks = true, .view = Close,
            .bounds = QRect(0, 0, 1000, 700)},
        Row{.name = "AreaSmallMarginsZero", .kind = Area, .count = {50}, .values = Alternating, .marks = true,
            .margin = 0, .bounds = QRect(0, 0, 300, 200)},
        Row{.name = "AreaLabelledMarks", .kind = Area, .count = {400}, .marks = true, .more = labelEveryFifth},
        Row{.name = "AreaLabelledTwicePlotAndOneMarks", .kind = Area, .count = kTwicePlotAndOne, .values = Wave,
            .marks = true, .legend = false, .more = labelEveryFifth},
        Row{.name = "AreaHugeValuesMarks", .kind = Area, .count = {30}, .values = Huge, .marks = true},
        Row{.name = "AreaHugeValuesTwicePlotAndOneMarks", .kind = Area, .count = kTwicePlotAndOne, .values = Huge,
            .marks = true, .legend = false},
        Row{.name = "AreaOddPointsOnColumnCentres", .kind = Area, .count = kTwicePlotAndOne, .legend = false,
            .bounds = kCentredBounds, .more = oddXsOnColumnCentres},
        Row{.name = "BarsHugeValuesMarksInRussian", .kind = Bar, .count = {12}, .values = Huge, .marks = true,
            .more = [](Chart& c) { c.setLocale(QLocale(QLocale::Russian, QLocale::Russia)); }},
        Row{.name = "PieHugeValuesMarks", .kind = Pie, .count = {8}, .values = Huge, .marks = true},

        // Pies: slices narrower than a pixel at the rim joined.
        Row{.name = "PieNone", .kind = Pie, .count = {0}, .marks = true},
        Row{.name = "PieOne", .kind = Pie, .count = {1}, .marks = true},
        Row{.name = "PieTwo", .kind = Pie, .count = {2}, .marks = true},
        Row{.name = "PieThreeNegative", .kind = Pie, .count = {3}, .values = Negative, .marks = true},
        Row{.name = "PieTenDecimals", .kind = Pie, .count = {10}, .values = Decimals, .marks = true},
        Row{.name = "PieTenEqualNoLegend", .kind = Pie, .count = {10}, .values = Equal, .marks = true, .legend = false},
        Row{.name = "PieFortyAscendingLongArrows", .kind = Pie, .count = {40}, .values = Ascending, .marks = true,
            .more = [](Chart& c) { c.series(0).setMarksArrowLength(30); }},
        Row{.name = "PieLabelledClipped", .kind = Pie, .count = {12}, .values = Spiky, .marks = true,
            .more = [](Chart& c) {
              labelEveryFifth(c);
              c.setClipPoints(true);
              c.setBackWallFilled(true);
              c.setFrameVisible(true);
            }},
        Row{.name = "PieFiveHundredEqualUnoutlined", .kind = Pie, .count = {500}, .values = Equal, .marks = true},
        Row{.name = "PieSmallInAnOffsetRectangle", .kind = Pie, .count = {10}, .values = Spiky, .marks = true,
            .bounds = QRect(37, 21, 300, 200)},
        Row{.name = "PieOneThinSlice", .kind = Pie, .count = {0}, .marks = true,
            .more =
                [](Chart& c) {
                  for (double v : {100.0, 100.0, 0.1, 100.0}) c.series(0).addPoint(0, v);
                }},
        Row{.name = "PieThousandRandom", .kind = Pie, .count = {1000}, .marks = true},
        Row{.name = "PieHundredThousand", .kind = Pie, .count = {100000}},
        // Dense, with a mark at every slice: neighbouring slices share their
        // arrows' pixels in runs.
        Row{.name = "PieDenseMarks", .kind = Pie, .count = {20000}, .values = Wave, .marks = true},
        Row{.name = "PieFourHundredThousandSmall", .kind = Pie, .count = {400000}, .legend = false,
            .bounds = QRect(0, 0, 300, 200)},
        Row{.name = "PieHundredThousandOneColour", .kind = Pie, .count = {100000}, .values = Wave,
            .more = [](Chart& c) { c.series(0).setColorEachPoint(false); }},
        Row{.name = "PieSpikyOneColourWithOwnColours", .kind = Pie, .count = {20000}, .values = Spiky,
            .more =
                [](Chart& c) {
                  ChartSeries& s = c.series(0);
                  s.setColorEachPoint(false);
                  // A slice of a colour of its own now and then breaks the
                  // run of like-coloured thin slices.
                  std::vector<double> values;
                  for (int i = 0; i < s.count(); ++i) values.push_back(s.points().y(i));
                  s.clear();
                  for (size_t i = 0; i < values.size(); ++i)
                    s.addPoint(0, values[i], {}, i % 97 == 5 ? QColor(Qt::darkGreen) : QColor());
                }},

        // Charts of several series, titles and margins.
        Row{.name = "ThreeKindsWithMarks", .kind = Bar, .count = {10}, .values = Crossing, .marks = true,
            .more =
                [](Chart& c) {
                  ChartSeries& area = c.addSeries(SeriesKind::Area);
                  area.setColorEachPoint(true);
                  for (int i = 0; i < 200; ++i) area.addPoint(i * 0.05, 20 + 30 * std::sin(i * 0.1));
                  ChartSeries& line = c.addSeries(SeriesKind::Line);
                  line.setMarksVisible(true);
                  line.setTitle(QStringLiteral("Линия"));
                  for (int i = 0; i < 30; ++i) line.addPoint(i * 0.3, 50 - i);
                }},
        Row{.name = "AreaUnderLineBothWithManyMarks", .kind = Area, .count = {3000}, .marks = true, .legend = false,
            .more =
                [](Chart& c) {
                  ChartSeries& line = c.addSeries(SeriesKind::Line);
                  line.setMarksVisible(true);
                  line.setMarksArrowLength(20);
                  for (int i = 0; i < 3000; ++i) line.addPoint(i + 0.5, 50 + 40 * std::sin(i * 0.005));
                }},
        Row{.name = "InactiveSeriesAndWideTitle", .kind = Line, .count = {50}, .values = Wave, .marks = true,
            .bounds = QRect(0, 0, 300, 200),
            .more =
                [](Chart& c) {
                  c.setTitleLines({QStringLiteral("Первая строка"), QString(60, u'W'), QStringLiteral("третья")});
                  ChartSeries& bars = c.addSeries(SeriesKind::Bar);
                  for (int i = 0; i < 10; ++i) bars.addPoint(i, 1000);
                  bars.setActive(false);
                }},
        Row{.name = "MarginsFiftyLeaveNoRoom", .kind = Line, .count = {300}, .values = Wave, .marks = true,
            .margin = 50},
        Row{.name = "MarginsFiftyLeftAndTop", .kind = Area, .count = {300}, .values = Wave, .marks = true,
            .more =
                [](Chart& c) {
                  c.setMargin(MarginSide::Left, 50);
                  c.setMargin(MarginSide::Top, 50);
                }}),
    [](const testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace
