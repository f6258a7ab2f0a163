#include "chartpainter.h"
#include "chartstages.h"

#include "charthittest.h"

#include <QImage>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

const QRect kBounds(0, 0, 528, 453);

// Draws the chart as the snapshot would and gives the picture and the
// layout it was drawn by.
struct Picture {
  QImage image{kBounds.size(), QImage::Format_RGB32};
  ChartLayout layout;
  explicit Picture(const Chart& chart) {
    QPainter p(&image);
    layout = layoutFor(p, kBounds, chart);
    paintChart(p, chart, layout);
  }
  QColor at(QPoint p) const { return image.pixelColor(p); }
};

TEST(ChartPainter, BarsWearTheirLegendSwatchColours) {
  Chart chart;
  chart.setLocale(QLocale::c());
  ChartSeries& bars = chart.addSeries(SeriesKind::Bar);
  bars.setColorEachPoint(true);
  bars.setMarksVisible(true);
  for (int i = 0; i < 17; ++i) bars.addPoint(i, 10 + i);
  const Picture pic(chart);
  for (int i : {0, 1, 3, 16}) {
    SCOPED_TRACE(i);
    const QRect r = pic.layout.barRect(0, i, 10 + i);
    EXPECT_EQ(pic.at(QPoint(r.center().x(), r.bottom() - 2)), chart.legendRow(i).color);
  }
}

TEST(ChartPainter, MarksStandOnAnArrowAboveTheBarAlsoInAnOffsetRectangle) {
  Chart chart;
  ChartSeries& bars = chart.addSeries(SeriesKind::Bar);
  bars.setMarksVisible(true);
  bars.setColorEachPoint(true);
  bars.addPoint(1, 10);
  bars.addPoint(2, 20);
  const QRect bounds(200, 100, 528, 453);
  QImage image(900, 700, QImage::Format_RGB32);
  QPainter p(&image);
  const ChartLayout L = layoutFor(p, bounds, chart);
  paintChart(p, chart, L);
  p.end();
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const QRect bar = L.barRect(0, bars.points().x(i), bars.points().y(i));
    const int x = bar.left() + bar.width() / 2;
    EXPECT_EQ(image.pixelColor(x, bar.top() - 4), QColor(Qt::black));                     // the arrow
    EXPECT_EQ(image.pixelColor(x, bar.top() - 8), QColor(Qt::black));                     // the box's bottom edge
    EXPECT_EQ(image.pixelColor(x, bar.top() - 8 - L.markHeight + 1), QColor(Qt::black));  // its top edge
    EXPECT_EQ(image.pixelColor(x, bar.top() - 8 - L.markHeight - 1), QColor(Qt::white));  // the plot above
  }
}

// Marks are not clipped to the plot: the first and last area marks, centred
// on the plot's edges, show whole over the axis and the margin.
TEST(ChartPainter, MarksReachBeyondThePlotWithinTheChart) {
  for (SeriesKind kind : {SeriesKind::Area, SeriesKind::Line}) {
    SCOPED_TRACE(int(kind));
    Chart chart;
    chart.setLocale(QLocale::c());
    ChartSeries& s = chart.addSeries(kind);
    s.setMarksVisible(true);
    s.setMarksArrowLength(8);
    s.addPoint(0, 1000);
    s.addPoint(1, 5);
    s.addPoint(2, 1000);
    const Picture pic(chart);
    const ChartLayout& L = pic.layout;
    for (int i : {0, 2}) {
      SCOPED_TRACE(i);
      const QPoint anchor = L.pixel(s.points().x(i), 1000);
      const int top = anchor.y() - 8 - L.markHeight + 1;  // the box's top edge
      const int outside = i == 0 ? L.plotRect.left() - 3 : L.plotRect.right() + 3;
      EXPECT_EQ(pic.at(QPoint(outside, top)), QColor(Qt::black));
      EXPECT_EQ(pic.at(QPoint(anchor.x(), top)), QColor(Qt::black));
    }
  }
}

// A title line wider than the plot is centred over it and runs on over the
// axis and the margins; only the chart's edge cuts it.
TEST(ChartPainter, WideTitleIsCutOnlyAtTheChartsEdge) {
  Chart chart;
  chart.setLocale(QLocale::c());
  ChartSeries& s = chart.addSeries(SeriesKind::Line);
  s.addPoint(0, 1);
  s.addPoint(1, 2);
  chart.setTitleLines({QString(60, u'W')});
  const Picture pic(chart);
  const ChartLayout& L = pic.layout;
  const QRect title = L.titleRect;
  auto inkIn = [&](int from, int to) {
    for (int x = from; x <= to; ++x)
      for (int y = title.top(); y <= title.bottom(); ++y)
        if (pic.at(QPoint(x, y)).lightness() < 128) return true;  // text, smoothed or not
    return false;
  };
  // Ink left of the plot (over the axis labels' column) and up to the
  // chart's edges, on both sides.
  EXPECT_TRUE(inkIn(L.bounds.left(), L.plotRect.left() - 1));
  EXPECT_TRUE(inkIn(L.plotRect.right() + 1, L.bounds.right()));
  EXPECT_TRUE(inkIn(L.bounds.left(), L.bounds.left() + 2));
}

// A mark's box is its value's text, as "#,##0.###" spells it, character
// by character, with three pixels each side: measured on the box's outer
// edge, for fonts whose digits share one width (the box counts every digit
// as wide as the widest).
class ChartPainterMarkWidth : public testing::TestWithParam<double> {};

TEST_P(ChartPainterMarkWidth, BoxIsTheValuesTextAndThreePixelsEachSide) {
  const double v = GetParam();
  Chart chart;
  chart.setLocale(QLocale::c());
  ChartSeries& bars = chart.addSeries(SeriesKind::Bar);
  bars.setMarksVisible(true);
  bars.addPoint(1, v);
  bars.addPoint(3, v < 0 ? -4 * std::fabs(v) - 1 : 4 * v + 1);
  const Picture pic(chart);
  QImage probe(1, 1, QImage::Format_RGB32);
  QPainter painter(&probe);
  const QFontMetrics fm(painter.font(), &probe);
  std::set<int> digitWidths;
  for (char c = '0'; c <= '9'; ++c) digitWidths.insert(fm.horizontalAdvance(QLatin1Char(c)));
  if (digitWidths.size() != 1) GTEST_SKIP() << "digits of this font differ in width";

  const QRect bar = pic.layout.barRect(0, 1, v);
  const int x = bar.left() + bar.width() / 2;
  // The box's outer edge away from the bar.
  const int edge = v < 0 ? bar.bottom() + 8 + pic.layout.markHeight - 1 : bar.top() - 8 - pic.layout.markHeight + 1;
  ASSERT_EQ(pic.at(QPoint(x, edge)), QColor(Qt::black));
  int left = x, right = x;
  while (pic.at(QPoint(left - 1, edge)) == QColor(Qt::black)) --left;
  while (pic.at(QPoint(right + 1, edge)) == QColor(Qt::black)) ++right;
  const QString text = valueText(v, QLocale::c());
  int width = 6;
  for (const QChar c : text) width += fm.horizontalAdvance(c);
  EXPECT_EQ(right - left + 1, width) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Values, ChartPainterMarkWidth,
                         testing::Values(0.0, 5, 12.5, 0.25, 0.125, 0.0004, 1234.5, 1000000, 999.9996, 70.07, -7.1,
                                         -0.0004, -1234567.891));

TEST(ChartPainter, PlotIsWhiteOnTheButtonFacePanel) {
  Chart chart;
  chart.setPanelColor(QColor(212, 208, 200));
  chart.addSeries(SeriesKind::Line).addPoint(0, 0);
  const Picture pic(chart);
  EXPECT_EQ(pic.at(QPoint(2, 2)), QColor(212, 208, 200));
  EXPECT_EQ(pic.at(pic.layout.plotRect.center() + QPoint(3, 7)), QColor(Qt::white));
}

TEST(ChartPainter, AreaBandTakesTheColourOfItsRightPoint) {
  Chart chart;
  ChartSeries& area = chart.addSeries(SeriesKind::Area);
  area.setColorEachPoint(true);
  for (int x : {1, 2, 3}) area.addPoint(x, 10);
  const Picture pic(chart);
  const int y = pic.layout.plotRect.bottom() - 3;
  const int mid01 = (pic.layout.pixel(1, 10).x() + pic.layout.pixel(2, 10).x()) / 2;
  const int mid12 = (pic.layout.pixel(2, 10).x() + pic.layout.pixel(3, 10).x()) / 2;
  EXPECT_EQ(pic.at(QPoint(mid01, y)), paletteColor(1));  // green
  EXPECT_EQ(pic.at(QPoint(mid12, y)), paletteColor(2));  // yellow
}

TEST(ChartPainter, ManyPointAreaSamplesEachColumnLikeFewPoints) {
  // Two bands drawn as polygons, and the same outline cut into ten
  // thousand points, fill each column to the same height.
  auto outline = [](double x) { return x <= 5000 ? 1 + 4 * x / 5000 : 5 - 3 * (x - 5000) / 5000; };
  Chart few, many;
  ChartSeries& a = few.addSeries(SeriesKind::Area);
  ChartSeries& b = many.addSeries(SeriesKind::Area);
  for (int x : {0, 5000, 10000}) a.addPoint(x, outline(x));
  for (int x = 0; x <= 10000; ++x) b.addPoint(x, outline(x));
  few.setLegendVisible(false);
  many.setLegendVisible(false);
  const Picture p1(few), p2(many);
  ASSERT_EQ(p1.layout.plotRect, p2.layout.plotRect);
  const QRect& plot = p1.layout.plotRect;
  auto top = [&](const Picture& pic, int x) {
    for (int y = plot.top(); y <= plot.bottom(); ++y)
      if (pic.at(QPoint(x, y)) == a.seriesColor()) return y;
    return -1;
  };
  for (int x = plot.left() + 2; x < plot.right() - 2; x += 7) {
    SCOPED_TRACE(x);
    ASSERT_GE(top(p1, x), 0);
    EXPECT_NEAR(top(p1, x), top(p2, x), 2);  // the outline pens differ by a pixel or so
  }
}

TEST(ChartPainter, ReducedLineKeepsEveryColumnsHighestAndLowestPoint) {
  Chart chart;
  chart.setLegendVisible(false);
  ChartSeries& line = chart.addSeries(SeriesKind::Line);
  line.setSeriesColor(Qt::red);
  for (int i = 0; i < 100000; ++i) line.addPoint(i, i == 50001 ? 100 : i == 70003 ? -100 : 0);
  const Picture pic(chart);
  const ChartLayout& L = pic.layout;
  EXPECT_EQ(pic.at(L.pixel(50001, 100)), QColor(Qt::red));
  EXPECT_EQ(pic.at(L.pixel(70003, -100)), QColor(Qt::red));
  EXPECT_EQ(pic.at(L.pixel(20000, 0)), QColor(Qt::red));
  EXPECT_NE(pic.at(L.pixel(20000, 0) - QPoint(0, 5)), QColor(Qt::red));
}

TEST(ChartPainter, OnePixelBarsShowTheLaterBarOnTop) {
  Chart chart;
  chart.setLegendVisible(false);
  ChartSeries& bars = chart.addSeries(SeriesKind::Bar);
  bars.setColorEachPoint(true);
  // Thousands of bars, a dozen to a column: each group of three at one X,
  // a tall red one (index 3k... varies), a shorter later one in front.
  for (int i = 0; i < 6000; ++i) bars.addPoint(i / 3, i % 3 == 0 ? 100 : i % 3 == 1 ? 50 : 10);
  const Picture pic(chart);
  const ChartLayout& L = pic.layout;
  ASSERT_EQ(L.barPixelWidth(0), 1);
  const int col = L.barRect(0, 1000, 10).left();
  // The last bar of the column (the last at X 1000 or nearby) wears its colour
  // at its own height; what it does not cover shows the taller earlier bars.
  int last = -1;
  for (int i = 0; i < bars.count(); ++i)
    if (L.barRect(0, bars.points().x(i), 10).left() == col) last = i;
  ASSERT_GE(last, 0);
  const int y = L.barRect(0, 1000, 10).bottom() - 1;
  EXPECT_EQ(pic.at(QPoint(col, y)), bars.pointColor(last));
  int tallest = -1;
  for (int i = 0; i < bars.count(); ++i)
    if (L.barRect(0, bars.points().x(i), 10).left() == col && bars.points().y(i) == 100) tallest = i;
  ASSERT_GE(tallest, 0);
  EXPECT_EQ(pic.at(QPoint(col, L.barRect(0, 0, 100).top() + 1)), bars.pointColor(tallest));
}

TEST(ChartPainter, PieSlicesArePaletteColouredInInsertionOrder) {
  Chart chart;
  chart.setAxesVisible(false);
  chart.setBackWallFilled(false);
  ChartSeries& pie = chart.addSeries(SeriesKind::Pie);
  for (double v : {1.0, 1.0, 2.0}) pie.addPoint(0, v);
  const Picture pic(chart);
  auto at = [&](double turn) {
    const double a = turn * 2 * std::numbers::pi;
    const ChartLayout& L = pic.layout;
    return pic.at(QPoint(qRound(L.pieCentre.x() + L.pieRadius / 2 * std::cos(a)),
                         qRound(L.pieCentre.y() - L.pieRadius / 2 * std::sin(a))));
  };
  EXPECT_EQ(at(0.125), paletteColor(0));
  EXPECT_EQ(at(0.375), paletteColor(1));
  EXPECT_EQ(at(0.75), paletteColor(2));
}

TEST(ChartPainter, ZeroSizeAndEmptyChartsDrawWithoutFault) {
  Chart chart;
  for (SeriesKind k : {SeriesKind::Bar, SeriesKind::Line, SeriesKind::Area, SeriesKind::Pie}) {
    ChartSeries& s = chart.addSeries(k);
    s.setMarksVisible(true);
    s.addPoint(1, 0);
  }
  QImage image(10, 10, QImage::Format_RGB32);
  QPainter p(&image);
  paintChart(p, QRect(0, 0, 0, 0), chart);
  paintChart(p, QRect(0, 0, 10, 10), chart);
  chart.setMargin(MarginSide::Left, 80);
  paintChart(p, QRect(0, 0, 10, 10), chart);
  SUCCEED();
}

// Marks are judged from the last to the first and drawn only where they
// show; the picture must be that of drawing every mark in full, first to
// last. Each row builds a chart where marks crowd each other.
struct MarkPictureCase {
  const char* name;
  std::function<void(Chart&)> build;
  QRect bounds = kBounds;
};

void PrintTo(const MarkPictureCase& c, std::ostream* os) { *os << c.name; }

class ChartPainterMarks : public testing::TestWithParam<MarkPictureCase> {};

TEST_P(ChartPainterMarks, LeavingOutHiddenMarksKeepsThePicture) {
  const MarkPictureCase& c = GetParam();
  Chart chart;
  chart.setLocale(QLocale::c());
  c.build(chart);
  auto draw = [&](MarkChoice choice) {
    QImage image(c.bounds.right() + 20, c.bounds.bottom() + 20, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QPainter p(&image);
    p.setClipRect(c.bounds);
    RenderBuffers buffers;
    paintChartStages(p, chart, layoutFor(p, c.bounds, chart), choice, buffers);
    return image;
  };
  const QImage visible = draw(MarkChoice::Visible), every = draw(MarkChoice::Every);
  ASSERT_EQ(visible.size(), every.size());
  for (int y = 0; y < every.height(); ++y)
    for (int x = 0; x < every.width(); ++x)
      ASSERT_EQ(visible.pixel(x, y), every.pixel(x, y)) << "first difference at " << x << "," << y;
}

// Values with 0 to 3 decimals and a wavy run with noise, so that boxes of
// several widths crowd each column.
double crowdedValue(int i, std::mt19937& rng, double scale) {
  const double v = scale * std::sin(i * 0.002) + std::uniform_real_distribution<double>(-scale / 4, scale / 4)(rng);
  const double step = std::array<double, 4>{1, 0.1, 0.01, 0.001}[i % 4];
  return std::round(v / step) * step;
}

void crowded(Chart& chart, SeriesKind kind, int n, double scale, bool positive = false) {
  ChartSeries& s = chart.addSeries(kind);
  s.setMarksVisible(true);
  s.setColorEachPoint(true);
  std::mt19937 rng(7);
  for (int i = 0; i < n; ++i) {
    const double v = crowdedValue(i, rng, scale);
    s.addPoint(i, positive ? std::fabs(v) + 1 : v);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ChartPainterMarks,
    testing::Values(
        MarkPictureCase{"ManyAreaPointsToAColumn", [](Chart& c) { crowded(c, SeriesKind::Area, 30000, 100, true); }},
        MarkPictureCase{"ManyOnePixelBarsBothWays", [](Chart& c) { crowded(c, SeriesKind::Bar, 30000, 1000); }},
        MarkPictureCase{"ManyLinePointsWithLargeValues", [](Chart& c) { crowded(c, SeriesKind::Line, 20000, 2e6); }},
        MarkPictureCase{"ManyPointsWithValuesBeyondTheGlyphs", [](Chart& c) { crowded(c, SeriesKind::Area, 20000, 3e13, true); }},
        MarkPictureCase{"FewPointsOverlapping", [](Chart& c) { crowded(c, SeriesKind::Line, 700, 50); }},
        MarkPictureCase{"SeveralPointsAtOneX",
                        [](Chart& c) {
                          ChartSeries& s = c.addSeries(SeriesKind::Bar);
                          s.setMarksVisible(true);
                          for (double v : {50.123, 50.1, 50.124, 49.5, 50.0, 7.25, 50.1239}) s.addPoint(2, v);
                          s.addPoint(0, 0);
                          s.addPoint(4, 100);
                        }},
        MarkPictureCase{"LabelsOnSomePoints",
                        [](Chart& c) {
                          ChartSeries& s = c.addSeries(SeriesKind::Area);
                          s.setMarksVisible(true);
                          std::mt19937 rng(3);
                          for (int i = 0; i < 5000; ++i)
                            s.addPoint(i, crowdedValue(i, rng, 40), i % 7 == 0 ? QStringLiteral("p%1").arg(i) : QString());
                        }},
        MarkPictureCase{"LongAndNoArrows",
                        [](Chart& c) {
                          crowded(c, SeriesKind::Area, 8000, 100, true);
                          c.series(0).setMarksArrowLength(70);
                          crowded(c, SeriesKind::Bar, 8000, 100);
                          c.series(1).setMarksArrowLength(0);
                        }},
        MarkPictureCase{"ZoomedSoMarksCrossTheEdges",
                        [](Chart& c) {
                          crowded(c, SeriesKind::Area, 20000, 100, true);
                          c.setAxisRanges({3000, 9000, 20, 90});
                        }},
        MarkPictureCase{"BoxesOfManyWidthsOnOneRow",
                        [](Chart& c) {
                          // One huge value squeezes the rest onto a row or
                          // two, where a column of them, judged from its
                          // last point, has boxes growing ever wider (each
                          // value a character longer than the one before).
                          std::vector<double> widening;
                          for (double v : {1.0, 1.5, 1.25, 1.125}) widening.insert(widening.end(), {v, -v});
                          for (double v = 10; v < 2e9; v *= 10) widening.insert(widening.end(), {v + 0.125, -v - 0.125});
                          ChartSeries& s = c.addSeries(SeriesKind::Area);
                          s.setMarksVisible(true);
                          s.addPoint(0, 1);
                          s.addPoint(100, 1e12);
                          for (int i = 3000; i > 0; --i) s.addPoint(50, widening[i % widening.size()]);
                        }},
        MarkPictureCase{"ManyPieSlices",
                        [](Chart& c) {
                          c.setAxesVisible(false);
                          ChartSeries& s = c.addSeries(SeriesKind::Pie);
                          s.setMarksVisible(true);
                          std::mt19937 rng(5);
                          for (int i = 0; i < 3000; ++i) s.addPoint(0, std::fabs(crowdedValue(i, rng, 10)) + (i % 50 == 0 ? 500 : 0));
                        }},
        MarkPictureCase{"ChartInAnOffsetRectangle",
                        [](Chart& c) { crowded(c, SeriesKind::Bar, 20000, 100, true); }, QRect(37, 21, 400, 300)}),
    [](const testing::TestParamInfo<MarkPictureCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Values up to the largest doubles and down to the smallest: the plot is
// still drawn (axes, the series' colour inside the plot), every point can
// be found by a press on its pixel, and the axis and legend texts stay
// short.
struct ExtremeCase {
  const char* name;
  SeriesKind kind;
  std::vector<std::pair<double, double>> points;
};

class ChartPainterExtremes : public ::testing::TestWithParam<ExtremeCase> {};

TEST_P(ChartPainterExtremes, PlotStillDrawsAndPointsStayClickable) {
  const ExtremeCase& c = GetParam();
  Chart chart;
  chart.setLocale(QLocale(QLocale::Russian, QLocale::Russia));
  ChartSeries& s = chart.addSeries(c.kind);
  s.setColorEachPoint(true);
  s.setMarksVisible(true);
  for (const auto& [x, y] : c.points) s.addPoint(x, y);
  chart.setAxesVisible(c.kind != SeriesKind::Pie);  // as the pie editor shows it
  const Picture pic(chart);
  const ChartLayout& L = pic.layout;
  ASSERT_TRUE(L.hasPlot());
  for (double v : {L.axes.xMin, L.axes.xMax, L.axes.yMin, L.axes.yMax, L.xScale(), L.yScale()})
    EXPECT_TRUE(std::isfinite(v)) << v;
  EXPECT_GT(L.xScale(), 0);
  EXPECT_GT(L.yScale(), 0);
  // The plot is not blank: some pixel inside it has a series colour.
  bool coloured = false;
  for (int y = L.plotRect.top(); y <= L.plotRect.bottom() && !coloured; ++y)
    for (int x = L.plotRect.left(); x <= L.plotRect.right() && !coloured; ++x) {
      const QColor px = pic.at(QPoint(x, y));
      for (int i = 0; i < s.count(); ++i) coloured |= px == chart.legendRow(i).color;
    }
  EXPECT_TRUE(coloured);
  for (int i = 0; i < s.count(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_LE(chart.legendRow(i).text.size(), 24) << chart.legendRow(i).text.toStdString();
    if (c.kind == SeriesKind::Pie) continue;
    // A press on the point's own pixel (on the plot's edge where the point
    // maps beyond it) finds the series.
    const double px = s.points().x(i), py = s.points().y(i);
    QPoint at = L.pixel(px, py);
    at.setX(std::clamp(at.x(), L.plotRect.left(), L.plotRect.right()));
    at.setY(std::clamp(at.y(), L.plotRect.top(), L.plotRect.bottom()));
    if (c.kind == SeriesKind::Bar) {
      // A bar lower than a pixel has nothing to press.
      const QRect bar = L.barRect(0, px, py) & L.plotRect;
      if (bar.height() < 1) continue;
      at = bar.center();
    }
    EXPECT_TRUE(hitTest(chart, L, at)) << at.x() << "," << at.y();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Values, ChartPainterExtremes,
    ::testing::Values(
        ExtremeCase{"area_1e300", SeriesKind::Area, {{0, 1}, {1, 1e300}, {2, 3}}},
        ExtremeCase{"bar_1e300", SeriesKind::Bar, {{0, 1}, {1, 1e300}, {2, 3}}},
        ExtremeCase{"line_largest", SeriesKind::Line, {{0, 1}, {1, std::numeric_limits<double>::max()}, {2, 3}}},
        ExtremeCase{"area_both_largest", SeriesKind::Area,
                    {{0, -std::numeric_limits<double>::max()}, {1, std::numeric_limits<double>::max()}}},
        ExtremeCase{"line_x_largest", SeriesKind::Line,
                    {{-std::numeric_limits<double>::max(), 1}, {std::numeric_limits<double>::max(), 2}}},
        ExtremeCase{"area_smallest", SeriesKind::Area,
                    {{0, std::numeric_limits<double>::denorm_min()}, {1, 2 * std::numeric_limits<double>::denorm_min()}}},
        ExtremeCase{"line_tiny_steps", SeriesKind::Line, {{0, 1}, {1e-300, 2}, {2e-300, 3}}},
        ExtremeCase{"pie_1e300", SeriesKind::Pie, {{0, 1}, {1, 1e300}, {2, 3}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
