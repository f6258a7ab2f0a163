/*
 * Checks which point of a chart a mouse press reports, for bars, lines, areas and pies. A test
 * fills a Chart, has layoutOf turn it into a ChartLayout, derives press pixels from that layout
 * and compares the ChartHit, a series index and a point index, with the expected one. The layout
 * is a result computed once, so it has to be made again after points or active flags change. The
 * plain segment rule is tested first without a chart, since the line and area expectations rest on
 * it.
 */
#include "charthittest.h"

#include <QFont>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace {

const QRect kBounds(0, 0, 528, 453);

// QFontMetrics needs a running QGuiApplication, so the test program must create one before a test
// lays out a chart.
ChartLayout layoutOf(const Chart& chart) { return layoutChart(chart, kBounds, QFontMetrics(QFont())); }

struct SegmentCase {
  const char* name;
  QPoint a, b, press;
  bool on;
};

class SegmentRule : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(SegmentRule, JudgesThePress) {
  const SegmentCase& c = GetParam();
  EXPECT_EQ(onSegment(c.a, c.b, c.press), c.on);
  EXPECT_EQ(onSegment(c.b, c.a, c.press), c.on);  // either direction
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentRule,
    ::testing::Values(
        SegmentCase{"horizontal_on", {0, 10}, {100, 10}, {50, 10}, true},
        SegmentCase{"horizontal_one_below", {0, 10}, {100, 10}, {50, 11}, false},
        SegmentCase{"end_point_included", {0, 10}, {100, 10}, {100, 10}, true},
        SegmentCase{"beyond_the_end", {0, 10}, {100, 10}, {101, 10}, false},
        // wide: measured vertically; the line is at y = 10 + 40 * 0.5 = 30 at x = 50
        SegmentCase{"shallow_on_line", {0, 10}, {100, 50}, {50, 30}, true},
        SegmentCase{"shallow_half_away_vertically", {0, 10}, {100, 50}, {51, 30}, true},  // line at 30.4
        SegmentCase{"shallow_a_pixel_away", {0, 10}, {100, 50}, {50, 31}, false},
        // steep: measured horizontally; the line is at x = 10 + 40 * 0.5 = 30 at y = 50
        SegmentCase{"steep_on_line", {10, 0}, {50, 100}, {30, 50}, true},
        SegmentCase{"steep_half_away_horizontally", {10, 0}, {50, 100}, {30, 51}, true},  // line at 30.4
        SegmentCase{"steep_a_pixel_away", {10, 0}, {50, 100}, {31, 50}, false},
        // Measured vertically a steep line is far from this press, but
        // horizontally it is within a pixel.
        SegmentCase{"steep_uses_horizontal_distance", {0, 0}, {10, 100}, {5, 48}, true},
        SegmentCase{"diagonal_counts_as_wide", {0, 0}, {100, 100}, {50, 50}, true},
        SegmentCase{"outside_the_rectangle_on_the_line", {0, 0}, {100, 100}, {101, 101}, false},
        SegmentCase{"single_pixel_segment", {5, 5}, {5, 5}, {5, 5}, true},
        SegmentCase{"single_pixel_segment_missed", {5, 5}, {5, 5}, {5, 6}, false}),
    [](const auto& info) { return std::string(info.param.name); });

class BarHit : public ::testing::Test {
 protected:
  BarHit() {
    bars.setColorEachPoint(true);
    // Gives X 1 to 4 with the heights 10, -5, 20 and 0, so index and X order agree.
    for (double y : {10.0, -5.0, 20.0, 0.0}) bars.addPoint(bars.count() + 1, y);
    L = layoutOf(chart);
  }
  Chart chart;
  // Refers into chart, which must therefore be declared first: members are initialised in the
  // order they stand.
  ChartSeries& bars = chart.addSeries(SeriesKind::Bar);
  ChartLayout L;
};

TEST_F(BarHit, ReportsTheBarWhoseRectangleHoldsThePress) {
  // Stops before index 3, whose value 0 gives a bar without height to aim at.
  for (int i = 0; i < 3; ++i) {
    const QRect r = L.barRect(0, bars.points().x(i), bars.points().y(i));
    SCOPED_TRACE(i);
    EXPECT_EQ(hitTest(chart, L, r.center()), (ChartHit{0, i}));
    EXPECT_EQ(hitTest(chart, L, r.topLeft()), (ChartHit{0, i}));
    // QRect's bottom right is the last pixel inside, so the edge pixels on all sides belong to the
    // bar.
    EXPECT_EQ(hitTest(chart, L, r.bottomRight()), (ChartHit{0, i}));
    EXPECT_FALSE(hitTest(chart, L, r.topLeft() - QPoint(1, 0)));
  }
  const QRect first = L.barRect(0, 1, 10);
  EXPECT_FALSE(hitTest(chart, L, QPoint(first.center().x(), first.top() - 3)));  // above the bar
  // A negative bar hangs down from 0, so the free space past its end is below its bottom.
  const QRect negative = L.barRect(0, 2, -5);
  EXPECT_FALSE(hitTest(chart, L, QPoint(negative.center().x(), negative.bottom() + 3)));
}

TEST_F(BarHit, OverlappingBarsReportTheFirstInIndexOrder) {
  bars.addPoint(1, 30);  // same X as point 0, taller: index 1
  // The new maximum of 30 changes the vertical scale, so rectangles from the old layout would no
  // longer fit.
  L = layoutOf(chart);
  const QRect r = L.barRect(0, 1, 10);
  // Near the base both bars at X 1 cover the press, and the lower index wins. Just under the top
  // of the taller bar only index 1 is left.
  EXPECT_EQ(hitTest(chart, L, QPoint(r.center().x(), r.bottom() - 1)), (ChartHit{0, 0}));
  const QRect tall = L.barRect(0, 1, 30);
  EXPECT_EQ(hitTest(chart, L, QPoint(tall.center().x(), tall.top() + 1)), (ChartHit{0, 1}));
}

class LineHit : public ::testing::TestWithParam<SeriesKind> {
 protected:
  // Must run before at() and hit(), because L holds no layout of the chart until then.
  void fill(std::initializer_list<std::pair<double, double>> points) {
    for (const auto& [x, y] : points) series.addPoint(x, y);
    L = layoutOf(chart);
  }
  // Takes the place in X order, not the order in which fill() was given the points.
  QPoint at(int i) const { return L.pixel(series.points().x(i), series.points().y(i)); }
  int hit(QPoint p) const {
    const ChartHit h = hitTest(chart, L, p);
    return h ? h.index : -1;
  }
  Chart chart;
  ChartSeries& series = chart.addSeries(GetParam());
  ChartLayout L;
};

TEST_P(LineHit, PointPixelReportsThePointAndSegmentItsLeftEnd) {
  fill({{3, 10}, {1, 0}, {2, 5}});  // joined in X order: 1, 2, 3
  EXPECT_EQ(hit(at(0)), 0);
  EXPECT_EQ(hit(at(1)), 1);
  EXPECT_EQ(hit(at(2)), 2);  // the last point only on its pixel
  // Dividing a QPoint rounds to whole pixels, so the middle may lie up to half a pixel off in each
  // direction and must still count.
  EXPECT_EQ(hit((at(0) + at(1)) / 2), 0);
  EXPECT_EQ(hit((at(1) + at(2)) / 2), 1);
  // Above every segment nothing is hit.
  EXPECT_EQ(hit(QPoint((at(0).x() + at(1).x()) / 2, L.plotRect.top() + 1)), -1);
}

TEST_P(LineHit, SinglePointOnlyOnItsPixel) {
  fill({{4, 4}});
  EXPECT_EQ(hit(at(0)), 0);
  EXPECT_EQ(hit(at(0) + QPoint(1, 0)), -1);
  EXPECT_EQ(hit(at(0) + QPoint(0, -1)), -1);
}

TEST_P(LineHit, SteepSegmentIsMeasuredAcross) {
  fill({{0, 0}, {0.01, 100}, {10, 100}});
  const QPoint a = at(0), b = at(1);
  // Makes sure the segment really is steep: 0.01 of an X span of 10 is a thousandth of the plot's
  // width, less than a pixel. The max with 1 keeps the bound above zero when both ends share a
  // column.
  ASSERT_GT(std::abs(b.y() - a.y()), 10 * std::max(1, std::abs(b.x() - a.x())));
  EXPECT_EQ(hit(QPoint(a.x(), (a.y() + b.y()) / 2)), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, LineHit, ::testing::Values(SeriesKind::Line, SeriesKind::Area),
                         [](const auto& info) { return std::string(info.param == SeriesKind::Line ? "line" : "area"); });

TEST(AreaHit, BandUnderASegmentReportsItsLeftPoint) {
  Chart chart;
  ChartSeries& area = chart.addSeries(SeriesKind::Area);
  area.setColorEachPoint(true);
  for (int x : {1, 2, 3}) area.addPoint(x, x == 2 ? 10 : 5);
  const ChartLayout L = layoutOf(chart);
  const QPoint p0 = L.pixel(1, 5), p1 = L.pixel(2, 10), p2 = L.pixel(3, 5);
  const int low = L.plotRect.bottom();
  EXPECT_EQ(hitTest(chart, L, QPoint((p0.x() + p1.x()) / 2, low)), (ChartHit{0, 0}));
  EXPECT_EQ(hitTest(chart, L, QPoint((p1.x() + p2.x()) / 2, low - 2)), (ChartHit{0, 1}));
  EXPECT_FALSE(hitTest(chart, L, QPoint((p1.x() + p2.x()) / 2, L.plotRect.top() + 1)));  // above the line
  EXPECT_FALSE(hitTest(chart, L, QPoint(p2.x() + 5, low)));  // right of the last point

  // The same presses on a line series find nothing below the line.
  Chart lines;
  ChartSeries& line = lines.addSeries(SeriesKind::Line);
  for (int x : {1, 2, 3}) line.addPoint(x, x == 2 ? 10 : 5);
  // Reuses the press from the area chart's layout, which works because both charts have the same
  // bounds and points.
  EXPECT_FALSE(hitTest(lines, layoutOf(lines), QPoint((p0.x() + p1.x()) / 2, low)));
}

// The narrowing to a few candidates must find what trying every point in
// index order finds.
int everyPoint(const ChartSeries& s, const ChartLayout& L, QPoint press) {
  const PointList& pts = s.points();
  QPoint previous;
  for (int i = 0; i < pts.size(); ++i) {
    const QPoint here = L.pixel(pts.x(i), pts.y(i));
    // Tested before the segment: a press on point i is also the right end of segment i - 1 and
    // would otherwise report i - 1.
    if (here == press) return i;
    if (i > 0 && onSegment(previous, here, press)) return i - 1;
    previous = here;
  }
  return -1;
}

TEST(LineHit, ManyPointsFindTheSameAsTryingEveryPoint) {
  Chart chart;
  ChartSeries& line = chart.addSeries(SeriesKind::Line);
  std::mt19937 rng(7);
  // About 3000 possible X values for 20000 points give six or seven points to each X, so
  // duplicates and crowded columns are covered.
  for (int i = 0; i < 20000; ++i) line.addPoint(std::uniform_int_distribution<int>(0, 3000)(rng), std::sin(i * 0.01) * 100);
  const ChartLayout L = layoutOf(chart);
  int hits = 0;
  for (int k = 0; k < 300; ++k) {
    const int i = std::uniform_int_distribution<int>(0, line.count() - 1)(rng);
    // Shifts the press by -1 to 1 across and -2 to 2 down, so that near misses are compared as
    // well as direct hits.
    QPoint p = L.pixel(line.points().x(i), line.points().y(i)) + QPoint(k % 3 - 1, k % 5 - 2);
    if (!L.plotRect.contains(p)) continue;
    const int expected = everyPoint(line, L, p);
    ASSERT_EQ(hitSeries(chart, L, 0, p), expected) << p.x() << "," << p.y();
    hits += expected >= 0;
  }
  // Without this the test could pass with both searches finding nothing.
  EXPECT_GT(hits, 50);
}

class PieHit : public ::testing::Test {
 protected:
  PieHit() {
    chart.setAxesVisible(false);
    // Runs after the member initialisers, so the pie is already in the chart and its reference has
    // to outlive this second addSeries.
    chart.addSeries(SeriesKind::Line).setTitle(QStringLiteral("3d"));
    for (double v : {1.0, 0.0, 1.0, -2.0}) pie.addPoint(0, v);
    L = layoutOf(chart);
  }
  // The press at a share of the whole turn, half way out.
  QPoint at(double turn) const {
    // Turns run anticlockwise from three o'clock; the sine is subtracted below because pixel rows
    // grow downwards, so 0.25 is at the top.
    const double a = turn * 2 * std::numbers::pi;
    return QPoint(qRound(L.pieCentre.x() + L.pieRadius / 2 * std::cos(a)),
                  qRound(L.pieCentre.y() - L.pieRadius / 2 * std::sin(a)));
  }
  Chart chart;
  ChartSeries& pie = chart.addSeries(SeriesKind::Pie);
  ChartLayout L;
};

TEST_F(PieHit, ReportsTheSliceByAbsoluteShare) {
  // Shares 1/4, 0, 1/4, 1/2 (the -2 counts by its size).
  const int si = chart.indexOf(&pie);
  // The slices end at 0.25, 0.25, 0.5 and 1 of the turn, and each press aims at the middle of one;
  // the empty slice 1 can't be hit.
  EXPECT_EQ(hitTest(chart, L, at(0.125)), (ChartHit{si, 0}));
  EXPECT_EQ(hitTest(chart, L, at(0.375)), (ChartHit{si, 2}));
  EXPECT_EQ(hitTest(chart, L, at(0.75)), (ChartHit{si, 3}));
  EXPECT_FALSE(hitTest(chart, L, QPoint(qRound(L.pieCentre.x()), qRound(L.pieCentre.y() - L.pieRadius - 3))));
}

TEST(HitOrder, LastAddedActiveSeriesTakesThePress) {
  Chart chart;
  ChartSeries& first = chart.addSeries(SeriesKind::Bar);
  ChartSeries& second = chart.addSeries(SeriesKind::Bar);
  first.addPoint(1, 10);
  second.addPoint(1, 10);
  ChartLayout L = layoutOf(chart);
  const QPoint p = L.barRect(1, 1, 10).center();
  EXPECT_EQ(hitTest(chart, L, p), (ChartHit{1, 0}));
  second.setActive(false);
  // Laid out again because the inactive series no longer counts, and the press now comes from
  // series 0's own bar.
  L = layoutOf(chart);
  EXPECT_EQ(hitTest(chart, L, L.barRect(0, 1, 10).center()), (ChartHit{0, 0}));
  first.setActive(false);
  EXPECT_FALSE(hitTest(chart, layoutOf(chart), p));
}

}  // namespace
