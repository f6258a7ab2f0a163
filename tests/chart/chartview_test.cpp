/*
 * Drives a shown chart view with synthetic mouse events and checks three results: the pointPressed
 * signal, the chart's axes and the painted pixels. The fixture fills one bar series and takes its
 * mouse positions from the view's current layout, so a position holds only until the data or the
 * axes change. A zoom or scroll is recognised by the axes turning from automatic to manual. The
 * pie test stands apart from the fixture and compares screen pixels with a direct paintChart call.
 */
#include "charthittest.h"
#include "chartpainter.h"
#include "chartview.h"

#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A fresh view of the editors' size per test, with a few bars.
class ChartViewMouse : public ::testing::Test {
 protected:
  ChartViewMouse() {
    view.resize(528, 453);
    bars.setColorEachPoint(true);
    for (int i = 1; i <= 4; ++i) bars.addPoint(i, i * 10);
    view.show();
  }
  // Takes a zero-based point index: bar(2) is the bar at x 3 with value 30. The layout is read on
  // each call because deleting a point or zooming moves the bars.
  QPoint bar(int i) const {
    const ChartLayout L = view.currentLayout();
    return L.barRect(0, bars.points().x(i), bars.points().y(i)).center();
  }
  // A spot in the plot that holds no bar.
  QPoint empty() const {
    // The values rise to the right, so the top left corner lies above the shortest bar.
    const ChartLayout L = view.currentLayout();
    return L.plotRect.topLeft() + QPoint(3, 3);
  }
  void drag(Qt::MouseButton button, QPoint from, QPoint to) {
    QTest::mousePress(&view, button, {}, from);
    QTest::mouseMove(&view, (from + to) / 2);
    QTest::mouseMove(&view, to);
    QTest::mouseRelease(&view, button, {}, to);
  }
  ChartView view;
  // Must stay below view and above bars: members are initialised in declaration order, and each of
  // these references comes from the one before.
  Chart& chart = view.chart();
  ChartSeries& bars = chart.addSeries(SeriesKind::Bar);
};

TEST_F(ChartViewMouse, PressOnABarReportsItWithButtonModifiersAndPlace) {
  QSignalSpy spy(&view, &ChartView::pointPressed);
  const QPoint p = bar(2);
  QTest::mousePress(&view, Qt::RightButton, Qt::ShiftModifier, p);
  QTest::mouseRelease(&view, Qt::RightButton, Qt::ShiftModifier, p);
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy[0][0].value<ChartSeries*>(), &bars);
  EXPECT_EQ(spy[0][1].toInt(), 2);
  EXPECT_EQ(spy[0][2].value<Qt::MouseButton>(), Qt::RightButton);
  EXPECT_EQ(spy[0][3].value<Qt::KeyboardModifiers>(), Qt::ShiftModifier);
  EXPECT_EQ(spy[0][4].toPoint(), p);
  // A click off the bars must emit nothing, so the count stays at 1.
  QTest::mouseClick(&view, Qt::LeftButton, {}, empty());
  EXPECT_EQ(spy.count(), 1);
}

TEST_F(ChartViewMouse, DeletingOnPressLetsTheNextBarTakeThePlace) {
  // Sender and receiver live in one thread, so the slot runs inside the press and the point is
  // gone when mousePress returns.
  QObject::connect(&view, &ChartView::pointPressed, &view, [](ChartSeries* s, int index) { s->deletePoint(index); });
  const QPoint p = bar(1);
  // Each press of a double click is a press: two bars go. The bars move
  // when the first goes, so the second press is aimed anew.
  QTest::mousePress(&view, Qt::LeftButton, {}, p);
  QTest::mouseRelease(&view, Qt::LeftButton, {}, p);
  ASSERT_EQ(bars.count(), 3);
  QTest::mouseDClick(&view, Qt::LeftButton, {}, bar(1));
  EXPECT_EQ(bars.count(), 2);
  // Values 10, 20, 30, 40 lose index 1 twice: first 20, then 30, which has moved into its place.
  EXPECT_EQ(bars.points().y(0), 10);
  EXPECT_EQ(bars.points().y(1), 40);
}

TEST_F(ChartViewMouse, PressOnABarStartsNoZoom) {
  const QPoint p = bar(0);
  // 60 pixels each way is more than the 16 a zoom needs, so only the start on a bar holds it back.
  drag(Qt::LeftButton, p, p + QPoint(60, 60));
  EXPECT_TRUE(chart.axesAutomatic());
  drag(Qt::RightButton, p, p + QPoint(60, 60));
  EXPECT_TRUE(chart.axesAutomatic());
}

struct DragCase {
  const char* name;
  QPoint delta;
  bool zooms;
};

class ChartViewZoom : public ChartViewMouse, public ::testing::WithParamInterface<DragCase> {};

TEST_P(ChartViewZoom, LeftDragDownRightZoomsOtherDirectionsRestore) {
  const QPoint from = empty();
  // Taken before the drag, since the zoom changes the mapping from pixels to values that the
  // expected ranges rest on.
  const ChartLayout before = view.currentLayout();
  drag(Qt::LeftButton, from, from + GetParam().delta);
  if (GetParam().zooms) {
    ASSERT_FALSE(chart.axesAutomatic());
    const AxisRanges r = *chart.manualAxes();
    EXPECT_NEAR(r.xMin, before.unmapX(from.x()), 1e-9);
    // Pixel rows grow downwards, so the start of the drag gives the highest y and its end the
    // lowest.
    EXPECT_NEAR(r.yMax, before.unmapY(from.y()), 1e-9);
    EXPECT_NEAR(r.xMax, before.unmapX(from.x() + GetParam().delta.x()), 1e-9);
    EXPECT_NEAR(r.yMin, before.unmapY(from.y() + GetParam().delta.y()), 1e-9);
    return;
  }
  EXPECT_TRUE(chart.axesAutomatic());
  // From a zoomed state the same drag restores the automatic axes, unless
  // it is too short to count.
  chart.setAxisRanges({0, 1, 0, 1});
  // Starting from the centre gives the upward and leftward drags room, which the corner would not.
  const QPoint centre = view.currentLayout().plotRect.center();
  drag(Qt::LeftButton, centre, centre + GetParam().delta);
  // Either side at 16 or less is enough: {16, 100} leaves the manual axes in place, while {-100,
  // -80} restores the automatic ones.
  const bool tooShort = std::abs(GetParam().delta.x()) <= 16 || std::abs(GetParam().delta.y()) <= 16;
  EXPECT_EQ(chart.axesAutomatic(), !tooShort);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChartViewZoom,
                         ::testing::Values(DragCase{"down_right", {100, 80}, true},
                                           DragCase{"just_over_sixteen", {17, 17}, true},
                                           DragCase{"sixteen_is_too_short", {16, 100}, false},
                                           DragCase{"up_left", {-100, -80}, false},
                                           DragCase{"up_right", {100, -80}, false},
                                           DragCase{"down_left", {-100, 80}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChartViewMouse, AfterAZoomPressesFindTheBarsWhereTheyAreNowDrawn) {
  QSignalSpy spy(&view, &ChartView::pointPressed);
  const ChartLayout L = view.currentLayout();
  const QRect second = L.barRect(0, 2, 20);
  // Zoom onto the second bar's upper half: it fills most of the plot.
  drag(Qt::LeftButton, QPoint(second.left() - 20, second.top() - 30), QPoint(second.right() + 20, second.center().y()));
  ASSERT_FALSE(chart.axesAutomatic());
  EXPECT_EQ(spy.count(), 0);
  const QRect zoomed = view.currentLayout().barRect(0, 2, 20);
  EXPECT_GT(zoomed.width(), second.width());
  // The zoom ended at the bar's middle row, so the centre of the enlarged bar falls at the plot's
  // lower edge. Five pixels under its top is well in view.
  QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(zoomed.center().x(), zoomed.top() + 5));
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy[0][1].toInt(), 1);
}

TEST_F(ChartViewMouse, RightDragScrollsTheAxesWithTheMouse) {
  const ChartLayout before = view.currentLayout();
  // Begins 40 pixels lower so that the 20 pixel move upwards ends inside the plot.
  const QPoint from = empty() + QPoint(0, 40);
  drag(Qt::RightButton, from, from + QPoint(30, -20));
  ASSERT_FALSE(chart.axesAutomatic());
  const AxisRanges r = *chart.manualAxes();
  EXPECT_NEAR(r.xMax - r.xMin, before.axes.xMax - before.axes.xMin, 1e-9);  // moved, not scaled
  // The scales are pixels per unit. Dragging 30 pixels right brings smaller x values into view,
  // and dragging 20 up brings smaller y values, so both minimums fall.
  EXPECT_NEAR(r.xMin, before.axes.xMin - 30 / before.xScale(), 1e-9);
  EXPECT_NEAR(r.yMin, before.axes.yMin - 20 / before.yScale(), 1e-9);
}

TEST_F(ChartViewMouse, PieSettingsAllowNeitherZoomNorScroll) {
  chart.setAllowZoom(false);
  chart.setAllowPanning(false);
  chart.setAxesVisible(false);
  bars.setActive(false);
  const QPoint from = empty();
  drag(Qt::LeftButton, from, from + QPoint(100, 100));
  drag(Qt::RightButton, from, from + QPoint(100, 100));
  EXPECT_TRUE(chart.axesAutomatic());
}

TEST_F(ChartViewMouse, ChangesRepaintAndGrabShowsTheChart) {
  QImage before = view.grab().toImage();
  bars.deletePoint(3);
  QImage after = view.grab().toImage();
  EXPECT_NE(before, after);
  // A grabbed pixmap is measured in device pixels, so this equals the widget's size only at a
  // device pixel ratio of 1.
  EXPECT_EQ(after.size(), QSize(528, 453));
}

// A shown view paints into the window's backing store, at the view's place
// in the window; its pie is the one the painter draws into an image of its
// own.
TEST(ChartViewPie, OnScreenAsInAnImage) {
  QWidget window;
  window.resize(600, 520);
  ChartView view(&window);
  view.setGeometry(37, 21, 528, 453);
  Chart& chart = view.chart();
  chart.setAxesVisible(false);
  ChartSeries& pie = chart.addSeries(SeriesKind::Pie);
  pie.setColorEachPoint(true);
  // Gives values from 1 to 97, never zero: i = 1 gives 63, i = 2 gives 28.
  for (int i = 0; i < 1000; ++i) pie.addPoint(0, 1 + (i * 7919) % 97);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // The image starts with undefined pixels, so the comparison holds only if paintChart covers all
  // of it.
  QImage expected(view.size(), QImage::Format_RGB32);
  {
    QPainter p(&expected);
    // A painter on an image does not take up the widget's font by itself.
    p.setFont(view.font());
    paintChart(p, chart, view.currentLayout());
  }
  // Paints at once instead of waiting for the event loop, so the grab reads a finished picture.
  view.repaint();
  const QImage shown = window.windowHandle()->screen()->grabWindow(window.winId()).toImage();
  // Images of different formats can compare unequal, hence the conversion. The view's geometry is
  // relative to the window, as is the grabbed picture.
  EXPECT_EQ(shown.copy(view.geometry()).convertToFormat(QImage::Format_RGB32), expected);
}

}  // namespace
