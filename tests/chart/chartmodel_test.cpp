/*
 * Checks the chart's data side without drawing: point order and colours, value texts, legend rows,
 * margins, defaults and data ranges. Points are kept in X order, and colours and legend rows are
 * looked up by the place a point has there, so an insert or delete can change what later points
 * show. Which rows the legend has depends on how many series are active. Most rules are tables of
 * cases run through a parameterised test, whose row names become the test names and so must be
 * unique within a table.
 */
#include "chartmodel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct PaletteCase {
  const char* name;
  int index;
  QRgb rgb;
};

class Palette : public ::testing::TestWithParam<PaletteCase> {};

TEST_P(Palette, AutomaticColourComesFromIndexModSixteen) {
  Chart chart;
  ChartSeries& bars = chart.addSeries(SeriesKind::Bar);
  bars.setColorEachPoint(true);
  // Adds one point more than the index, so that the point asked for exists; rising X keeps place
  // and insertion order the same.
  for (int i = 0; i <= GetParam().index; ++i) bars.addPoint(i, 1);
  EXPECT_EQ(bars.pointColor(GetParam().index), QColor(GetParam().rgb));
}

// Indexes past the sixteen colours start over: 16 mod 16 is 0, red, and 33 mod 16 is 1, green.
INSTANTIATE_TEST_SUITE_P(Cases, Palette,
                         ::testing::Values(PaletteCase{"first_red", 0, qRgb(255, 0, 0)},
                                           PaletteCase{"second_green", 1, qRgb(0, 128, 0)},
                                           PaletteCase{"fifth_white", 4, qRgb(255, 255, 255)},
                                           PaletteCase{"silver", 13, qRgb(192, 192, 192)},
                                           PaletteCase{"last_black", 15, qRgb(0, 0, 0)},
                                           PaletteCase{"wraps_to_red", 16, qRgb(255, 0, 0)},
                                           PaletteCase{"wraps_to_green", 33, qRgb(0, 128, 0)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ChartSeries, ColourFollowsThePlaceNotThePoint) {
  Chart chart;
  ChartSeries& bars = chart.addSeries(SeriesKind::Bar);
  bars.setColorEachPoint(true);
  bars.addPoint(5, 50);
  EXPECT_EQ(bars.pointColor(0), paletteColor(0));
  // addPoint returns the place the point got. X 1 sorts before X 5, so the new point takes place 0
  // and the one with value 50 moves to 1.
  EXPECT_EQ(bars.addPoint(1, 10), 0);
  EXPECT_EQ(bars.points().y(1), 50);
  EXPECT_EQ(bars.pointColor(1), paletteColor(1));  // the first point turned green
  bars.deletePoint(0);
  EXPECT_EQ(bars.points().y(0), 50);
  EXPECT_EQ(bars.pointColor(0), paletteColor(0));
}

TEST(ChartSeries, SeriesColourWithoutColourEachPointAndOwnColourFirst) {
  Chart chart;
  ChartSeries& line = chart.addSeries(SeriesKind::Line);
  line.setSeriesColor(Qt::red);
  line.addPoint(1, 1);
  // The third argument is the label, left empty here, and the fourth the point's own colour, which
  // goes before the series colour.
  line.addPoint(2, 2, {}, QColor(Qt::blue));
  line.addPoint(3, 3);
  EXPECT_EQ(line.pointColor(0), QColor(Qt::red));
  EXPECT_EQ(line.pointColor(1), QColor(Qt::blue));
  EXPECT_EQ(line.pointColor(2), QColor(Qt::red));
  line.setColorEachPoint(true);
  // Point 2 has no colour of its own, so the palette now replaces the series' red.
  EXPECT_EQ(line.pointColor(2), paletteColor(2));
}

TEST(ChartSeries, DeletingOutOfRangeDoesNothingAndChangesAreAnnounced) {
  Chart chart;
  ChartSeries& s = chart.addSeries(SeriesKind::Area);
  // Attached after the series was added, so only changes to the points are counted.
  QSignalSpy spy(&chart, &Chart::changed);
  s.addPoint(1, 1);
  s.deletePoint(5);
  s.deletePoint(-1);
  EXPECT_EQ(s.count(), 1);
  s.deletePoint(0);
  EXPECT_EQ(s.count(), 0);
  EXPECT_EQ(spy.count(), 2);  // the insert and the real delete
}

// Value text: rows are written with "," for grouping and "." for decimals
// and turned into each locale's separators.
struct ValueCase {
  const char* name;
  double value;
  const char* text;
};

class ValueText : public ::testing::TestWithParam<std::tuple<ValueCase, QLocale::Language>> {};

TEST_P(ValueText, GroupsThousandsAndKeepsAtMostThreeDecimals) {
  const auto& [c, language] = GetParam();
  const QLocale locale = language == QLocale::C ? QLocale::c() : QLocale(language);
  QString expected = QString::fromUtf8(c.text);
  // Parks the grouping commas on a placeholder. In Russian the decimal point itself becomes a
  // comma, and the last replacement would otherwise turn that comma into a group separator too.
  expected.replace(u',', u'\x1');
  expected.replace(u'.', locale.decimalPoint());
  expected.replace(QChar(1), locale.groupSeparator());
  EXPECT_EQ(valueText(c.value, locale), expected);
}

// Rounding comes before grouping and before the sign: 999.9996 becomes 1000 and only then gets its
// separator, and -0.0004 rounds to 0 and loses its minus.
const ValueCase kValues[] = {
    {"zero", 0, "0"},
    {"whole", 42, "42"},
    {"thousand", 1000, "1,000"},
    {"million_and_fraction", 1234567.891, "1,234,567.891"},
    {"drops_trailing_zeros", 2.5, "2.5"},
    {"rounds_to_three_places", 3.14159, "3.142"},
    {"rounds_up_into_grouping", 999.9996, "1,000"},
    {"tiny_is_zero", 0.0004, "0"},
    {"negative_tiny_is_plain_zero", -0.0004, "0"},
    {"smallest_shown", 0.001, "0.001"},
    {"negative_grouped", -12345.5, "-12,345.5"},
    {"large", 1e15, "1,000,000,000,000,000"},
};

// Combines 12 values with 3 languages into 36 tests.
INSTANTIATE_TEST_SUITE_P(Cases, ValueText,
                         ::testing::Combine(::testing::ValuesIn(kValues),
                                            ::testing::Values(QLocale::C, QLocale::English, QLocale::Russian)),
                         [](const auto& info) {
                           // The language goes into the name, because each value occurs once per
                           // language and the names would clash.
                           const QLocale::Language l = std::get<1>(info.param);
                           return std::string(std::get<0>(info.param).name) +
                                  (l == QLocale::C ? "_c" : l == QLocale::English ? "_english" : "_russian");
                         });

TEST(ValueText, RussianUsesCommaAndABlankForGroups) {
  const QLocale ru(QLocale::Russian);
  const QString text = valueText(12345.5, ru);
  // Counts 12, a blank, 345, a comma and 5, which makes 8 characters. It is an ASSERT so that a
  // shorter text ends the test before text[2] is read.
  ASSERT_EQ(text.size(), 8);
  // Locale data may use a no-break space, a plain one or a narrow no-break one, so all three are
  // accepted.
  EXPECT_TRUE(text[2] == QChar(0xA0) || text[2] == u' ' || text[2] == QChar(0x202F)) << text.toStdString();
  EXPECT_EQ(text.right(2), QStringLiteral(",5"));
}

TEST(Legend, OneActiveSeriesListsItsPointsAndTwoListTheSeries) {
  Chart chart;
  ChartSeries& bars = chart.addSeries(SeriesKind::Bar);
  bars.setColorEachPoint(true);
  bars.setTitle(QStringLiteral("Pie3D"));
  bars.setSeriesColor(Qt::magenta);
  // Fixes the separators, so that the expected 3,000 does not depend on the machine's language.
  chart.setLocale(QLocale::c());
  bars.addPoint(3, 3000);
  bars.addPoint(1, 1.5);
  ASSERT_EQ(chart.legendRowCount(), 2);
  // Row 0 is the point added second, because its X of 1 comes before 3.
  EXPECT_EQ(chart.legendRow(0).text, QStringLiteral("1.5"));
  EXPECT_EQ(chart.legendRow(0).color, paletteColor(0));
  EXPECT_EQ(chart.legendRow(1).text, QStringLiteral("3,000"));
  EXPECT_EQ(chart.legendRow(1).color, paletteColor(1));

  // An inactive series does not count; a second active one switches the rule.
  ChartSeries& line = chart.addSeries(SeriesKind::Line);
  line.setActive(false);
  EXPECT_EQ(chart.legendRowCount(), 2);
  line.setActive(true);
  line.setTitle(QStringLiteral("3d"));
  line.setSeriesColor(Qt::red);
  // The line has no points yet counts as soon as it is active, so the legend changes from the two
  // points to the two series.
  ASSERT_EQ(chart.legendRowCount(), 2);
  EXPECT_EQ(chart.legendRow(0).text, QStringLiteral("Pie3D"));
  EXPECT_EQ(chart.legendRow(0).color, QColor(Qt::magenta));
  EXPECT_EQ(chart.legendRow(1).text, QStringLiteral("3d"));
  EXPECT_EQ(chart.legendRow(1).color, QColor(Qt::red));

  // The pie editor's case: an inactive bar series, an empty line, the pie.
  bars.setActive(false);
  ChartSeries& pie = chart.addSeries(SeriesKind::Pie);
  pie.setTitle(QStringLiteral("Series1"));
  pie.addPoint(0, 1);
  pie.addPoint(0, 2);
  pie.addPoint(0, 3);
  // Line and pie are active, which gives 2 rows. Counting the inactive bars would give 3, and so
  // would passing over the empty line, since the pie would then list its three points.
  ASSERT_EQ(chart.legendRowCount(), 2);
  EXPECT_EQ(chart.legendRow(1).text, QStringLiteral("Series1"));

  line.setActive(false);
  pie.setActive(false);
  EXPECT_EQ(chart.legendRowCount(), 0);
}

TEST(Legend, PointRowsUseTheLabelWhenThereIsOne) {
  Chart chart;
  ChartSeries& s = chart.addSeries(SeriesKind::Line);
  s.addPoint(1, 5, QStringLiteral("five"));
  // The label takes the place of the value's text; the 5 is not shown beside it.
  EXPECT_EQ(chart.legendRow(0).text, QStringLiteral("five"));
}

struct MarginCase {
  const char* name;
  int left, top, right, bottom;
  QRect bounds;
  QRect expected;
};

class Margins : public ::testing::TestWithParam<MarginCase> {};

// Each margin is a percentage of the width or height, cut to whole pixels per side: 15 on both
// sides of 528 leaves 498. With an offset the cut adds to the origin: 10 percent of 200 is 20, so
// left 100 becomes 120. When two opposite margins pass 100 percent the size stops at 0 instead of
// going negative: 70 and 70 of 100 would leave -40.
TEST_P(Margins, CutEachSideByItsShareOfTheSize) {
  const MarginCase& c = GetParam();
  Chart chart;
  chart.setMargin(MarginSide::Left, c.left);
  chart.setMargin(MarginSide::Top, c.top);
  chart.setMargin(MarginSide::Right, c.right);
  chart.setMargin(MarginSide::Bottom, c.bottom);
  EXPECT_EQ(chart.marginRect(c.bounds), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Margins,
    ::testing::Values(
        // 528 * 3 / 100 = 15.84 and 453 * 4 / 100 = 18.12 are cut to 15 and 18.
        MarginCase{"editor_defaults", 3, 4, 3, 4, QRect(0, 0, 528, 453), QRect(15, 18, 498, 417)},
        MarginCase{"none", 0, 0, 0, 0, QRect(0, 0, 528, 453), QRect(0, 0, 528, 453)},
        MarginCase{"offset_bounds", 10, 10, 0, 0, QRect(100, 50, 200, 100), QRect(120, 60, 180, 90)},
        MarginCase{"half_and_half_leaves_nothing", 50, 0, 50, 0, QRect(0, 0, 528, 453), QRect(264, 0, 0, 453)},
        MarginCase{"beyond_fifty_leaves_nothing", 70, 70, 70, 70, QRect(0, 0, 100, 100), QRect(70, 70, 0, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Chart, StartsAsTheEditorsExpect) {
  Chart chart;
  EXPECT_EQ(chart.titleLines(), QStringList{QStringLiteral("TChart")});
  EXPECT_TRUE(chart.legendVisible());
  EXPECT_EQ(chart.margin(MarginSide::Left), 3);
  EXPECT_EQ(chart.margin(MarginSide::Top), 4);
  EXPECT_EQ(chart.margin(MarginSide::Right), 3);
  EXPECT_EQ(chart.margin(MarginSide::Bottom), 4);
  EXPECT_TRUE(chart.axesAutomatic());
  EXPECT_EQ(chart.addSeries(SeriesKind::Bar).marksArrowLength(), 8);
  // A pie colours each point from the start, without a call to setColorEachPoint.
  EXPECT_TRUE(chart.addSeries(SeriesKind::Pie).colorEachPoint());
}

struct RangeCase {
  const char* name;
  SeriesKind kind;
  std::vector<std::pair<double, double>> points;
  // Filled as xMin, xMax, yMin, yMax and then the empty flag.
  DataRange expected;
};

class SeriesRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(SeriesRange, SpansThePoints) {
  const RangeCase& c = GetParam();
  Chart chart;
  ChartSeries& s = chart.addSeries(c.kind);
  for (const auto& [x, y] : c.points) s.addPoint(x, y);
  const DataRange r = seriesDataRange(s);
  EXPECT_EQ(r.empty, c.expected.empty);
  // The limits of an empty range carry no meaning, so they are not compared.
  if (r.empty) return;
  EXPECT_EQ(r.xMin, c.expected.xMin);
  EXPECT_EQ(r.xMax, c.expected.xMax);
  EXPECT_EQ(r.yMin, c.expected.yMin);
  EXPECT_EQ(r.yMax, c.expected.yMax);
}

// Bars are drawn from 0, so their range is stretched to include it: 5 and 9 give 0 to 9, and -5
// and -9 give -9 to 0. Lines and areas keep their own lowest value. A pie counts as empty even
// with points, as it has no extent along the axes.
INSTANTIATE_TEST_SUITE_P(
    Cases, SeriesRange,
    ::testing::Values(RangeCase{"empty", SeriesKind::Line, {}, {0, 0, 0, 0, true}},
                      RangeCase{"line_one_point", SeriesKind::Line, {{2, 5}}, {2, 2, 5, 5, false}},
                      RangeCase{"line_all_equal", SeriesKind::Line, {{1, 3}, {1, 3}}, {1, 1, 3, 3, false}},
                      RangeCase{"line_all_negative", SeriesKind::Line, {{-3, -1}, {-1, -7}}, {-3, -1, -7, -1, false}},
                      RangeCase{"area_keeps_its_lowest", SeriesKind::Area, {{0, 5}, {1, 9}}, {0, 1, 5, 9, false}},
                      RangeCase{"bar_stands_on_zero", SeriesKind::Bar, {{1, 5}, {2, 9}}, {1, 2, 0, 9, false}},
                      RangeCase{"bar_all_negative", SeriesKind::Bar, {{1, -5}, {2, -9}}, {1, 2, -9, 0, false}},
                      RangeCase{"bar_all_zero", SeriesKind::Bar, {{1, 0}, {1, 0}}, {1, 1, 0, 0, false}},
                      RangeCase{"pie_has_no_extent", SeriesKind::Pie, {{0, 1}}, {0, 0, 0, 0, true}}),
    [](const auto& info) { return std::string(info.param.name); });

struct WidenCase {
  const char* name;
  double min, max, wantMin, wantMax;
};

class Widen : public ::testing::TestWithParam<WidenCase> {};

// A span without width would leave nothing to divide by when scaling. Equal ends move apart by a
// tenth of their size, so 50 becomes 45 to 55. The size is taken without its sign, which keeps min
// below max for -50: -55 to -45. A tenth of 0 is still 0, so that case gets -1 to 1.
TEST_P(Widen, GivesEverySpanAWidth) {
  // Copies, because widenDegenerate changes its arguments in place and the parameter is const.
  double min = GetParam().min, max = GetParam().max;
  widenDegenerate(min, max);
  EXPECT_DOUBLE_EQ(min, GetParam().wantMin);
  EXPECT_DOUBLE_EQ(max, GetParam().wantMax);
}

INSTANTIATE_TEST_SUITE_P(Cases, Widen,
                         ::testing::Values(WidenCase{"zero", 0, 0, -1, 1}, WidenCase{"positive", 50, 50, 45, 55},
                                           WidenCase{"negative", -50, -50, -55, -45},
                                           WidenCase{"already_wide", 1, 2, 1, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
