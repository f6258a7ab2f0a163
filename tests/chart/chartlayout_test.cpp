/*
 * Checks how a chart's rectangle is divided between margins, title, legend and plot, and how data
 * values become pixels inside the plot. Each test sets up a Chart, passes it through layoutOf and
 * compares parts of the resulting ChartLayout, mostly by their relation to each other, since exact
 * sizes depend on the font. Changing the chart does not alter a layout already made, which lets
 * one test hold the old and new results side by side. The axis step rounding is tested apart from
 * any chart.
 */
#include "chartlayout.h"

#include <QFont>

#include <gtest/gtest.h>

namespace {

const QRect kBounds(0, 0, 528, 453);

ChartLayout layoutOf(const Chart& chart) { return layoutChart(chart, kBounds, QFontMetrics(QFont())); }

TEST(ChartLayout, PlotLiesInsideTheMarginsBelowTheTitleAndLeftOfTheLegend) {
  Chart chart;
  ChartSeries& s = chart.addSeries(SeriesKind::Bar);
  s.addPoint(1, 10);
  s.addPoint(2, 20);
  const ChartLayout L = layoutOf(chart);
  ASSERT_TRUE(L.hasPlot());
  EXPECT_TRUE(L.inner.contains(L.plotRect));
  EXPECT_LT(L.titleRect.bottom(), L.plotRect.top());
  // One active series lists its points, hence a row for each of the two.
  EXPECT_EQ(L.legendRows, 2);
  EXPECT_LT(L.plotRect.right(), L.legendRect.left());

  // Without the legend and the title the plot takes their room back.
  chart.setLegendVisible(false);
  chart.setTitleLines({});
  const ChartLayout bare = layoutOf(chart);
  EXPECT_TRUE(bare.legendRect.isEmpty());
  EXPECT_GT(bare.plotRect.width(), L.plotRect.width());
  EXPECT_LT(bare.plotRect.top(), L.plotRect.top());

  // Two title lines stand taller than one.
  chart.setTitleLines({QStringLiteral("a"), QString()});
  // The empty second line still takes a full line's height.
  EXPECT_EQ(layoutOf(chart).titleRect.height(), 2 * QFontMetrics(QFont()).height());
}

TEST(ChartLayout, LegendKeepsOnlyTheRowsThatFit) {
  Chart chart;
  ChartSeries& s = chart.addSeries(SeriesKind::Line);
  for (int i = 0; i < 10000; ++i) s.addPoint(i, i);
  const ChartLayout L = layoutOf(chart);
  // The default margins leave 417 of the 453 pixels in height, far too few for 10000 rows, so the
  // count has to be cut to what fits.
  EXPECT_GT(L.legendRows, 5);
  EXPECT_LT(L.legendRows, 100);
  EXPECT_LE(L.legendRect.bottom(), L.inner.bottom());
}

TEST(ChartLayout, DataMapsToPixelsAndBack) {
  Chart chart;
  ChartSeries& s = chart.addSeries(SeriesKind::Line);
  s.addPoint(-3, 7);
  s.addPoint(12, -2);
  const ChartLayout L = layoutOf(chart);
  // The data's ends lie on the plot's edges: nothing is drawn outside it.
  EXPECT_EQ(L.pixel(-3, 7), L.plotRect.topLeft());
  EXPECT_EQ(L.pixel(12, -2), L.plotRect.bottomRight());
  // mapX and mapY keep the fraction of a pixel; a rounded position could not be turned back this
  // exactly.
  EXPECT_NEAR(L.unmapX(L.mapX(4.25)), 4.25, 1e-9);
  EXPECT_NEAR(L.unmapY(L.mapY(1.5)), 1.5, 1e-9);
}

TEST(ChartLayout, BarsKeepRoomAtTheSidesAndForMarks) {
  Chart chart;
  ChartSeries& s = chart.addSeries(SeriesKind::Bar);
  s.setMarksVisible(true);
  s.addPoint(1, 10);
  s.addPoint(2, -10);
  const ChartLayout L = layoutOf(chart);
  const QRect first = L.barRect(0, 1, 10);
  const QRect second = L.barRect(0, 2, -10);
  EXPECT_TRUE(L.plotRect.contains(first));
  EXPECT_TRUE(L.plotRect.contains(second));
  // 8 is the default arrow length; the mark stands beyond it, and 2 pixels are allowed for
  // rounding.
  EXPECT_GT(first.top() - L.plotRect.top(), 8 + L.markHeight - 2);
  EXPECT_GT(L.plotRect.bottom() - second.bottom(), 8 + L.markHeight - 2);
  EXPECT_EQ(first.bottom(), second.top());  // both stand on 0
}

TEST(ChartLayout, ManualAxesOverrideTheData) {
  Chart chart;
  chart.addSeries(SeriesKind::Line).addPoint(0, 0);
  // The order is X from 10 to 20, then Y from 30 to 40. The only point, (0, 0), lies outside both,
  // so a range merely stretched to hold the data would fail.
  chart.setAxisRanges({10, 20, 30, 40});
  EXPECT_EQ(layoutOf(chart).axes, (AxisRanges{10, 20, 30, 40}));
  chart.restoreAutomaticAxes();
  EXPECT_NE(layoutOf(chart).axes, (AxisRanges{10, 20, 30, 40}));
}

TEST(ChartLayout, PieSitsInsideThePlotWithRoomForMarks) {
  Chart chart;
  chart.setAxesVisible(false);
  ChartSeries& pie = chart.addSeries(SeriesKind::Pie);
  pie.setMarksVisible(true);
  pie.addPoint(0, 1);
  const ChartLayout L = layoutOf(chart);
  EXPECT_GT(L.pieRadius, 50);
  // The mark below the pie needs the arrow of 8 and its own height; the 1 is there because QRect's
  // bottom is the last row inside.
  EXPECT_LE(L.pieCentre.y() + L.pieRadius + 8 + L.markHeight, L.plotRect.bottom() + 1);
}

TEST(ChartLayout, MarginsThatLeaveNoRoomLeaveNoPlot) {
  Chart chart;
  chart.addSeries(SeriesKind::Line).addPoint(0, 0);
  // Margins are percentages, so 50 on the left and 50 on the right use up the whole width.
  chart.setMargin(MarginSide::Left, 50);
  chart.setMargin(MarginSide::Right, 50);
  EXPECT_FALSE(layoutOf(chart).hasPlot());
}

struct StepCase {
  const char* name;
  double rough, nice;
};
class NiceStep : public ::testing::TestWithParam<StepCase> {};
// The result is 1, 2 or 5 times a power of ten and not below the input: 0.0031 becomes 0.005, and
// 7 goes past 5 to 10. Zero has no such power and gives 1.
TEST_P(NiceStep, RoundsUpToOneTwoOrFive) { EXPECT_DOUBLE_EQ(niceStep(GetParam().rough), GetParam().nice); }
INSTANTIATE_TEST_SUITE_P(Cases, NiceStep,
                         ::testing::Values(StepCase{"one", 1, 1}, StepCase{"to_two", 1.3, 2}, StepCase{"to_five", 3, 5},
                                           StepCase{"to_ten", 7, 10}, StepCase{"small", 0.0031, 0.005},
                                           StepCase{"large", 2.2e6, 5e6}, StepCase{"zero_gives_one", 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
