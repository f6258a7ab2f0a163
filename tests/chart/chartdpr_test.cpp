// The view on a screen of more device pixels than logical ones: what it
// paints there and where a press lands.

#include "chartpainter.h"
#include "chartview.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlack = qRgb(0, 0, 0);

// The view painted into an image of ratio device pixels to a logical one, as
// the window system's backing store of such a screen is.
QImage paintedAt(ChartView& view, double ratio) {
  QImage image(QSize(int(std::ceil(view.width() * ratio)), int(std::ceil(view.height() * ratio))),
               QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::white);
  view.render(&image);
  image.setDevicePixelRatio(1);
  return image;
}

// A view of wide red bars, outlined (they are four pixels and more wide).
class ChartViewRatio : public ::testing::TestWithParam<double> {
 protected:
  ChartViewRatio() {
    view.resize(528, 453);
    bars.setSeriesColor(Qt::red);
    for (int i = 1; i <= 7; ++i) bars.addPoint(i, i * 1234.5);
    view.show();
  }
  ChartView view;
  Chart& chart = view.chart();
  ChartSeries& bars = chart.addSeries(SeriesKind::Bar);
};

// Of the 2 x 2 blocks of device pixels, on the even grid, within area of
// image (area in logical pixels at ratio 2) that hold a pixel of ink,
// the share that hold more than one colour: none for a picture drawn at one
// device pixel to a logical one and magnified.
double finerShare(const QImage& image, const QRect& area, auto ink) {
  int blocks = 0, finer = 0;
  for (int y = area.top() * 2; y + 1 <= area.bottom() * 2 + 1; y += 2)
    for (int x = area.left() * 2; x + 1 <= area.right() * 2 + 1; x += 2) {
      const QRgb a = image.pixel(x, y), b = image.pixel(x + 1, y), c = image.pixel(x, y + 1),
                 d = image.pixel(x + 1, y + 1);
      if (!ink(a) && !ink(b) && !ink(c) && !ink(d)) continue;
      ++blocks;
      if (a != b || a != c || a != d) ++finer;
    }
  return blocks ? double(finer) / blocks : 0;
}

TEST_F(ChartViewRatio, MarksAtTwiceTheRatioAreSetAsFineAsTheAxisLabels) {
  bars.setMarksVisible(true);
  const QImage image = paintedAt(view, 2);
  const ChartLayout L = view.currentLayout();
  // The marks' ink: the grey of black text over the mark ground, which no
  // other pixel of the chart has.
  const double marks = finerShare(image, L.bounds, [](QRgb c) {
    return qRed(c) == qGreen(c) && qBlue(c) < qRed(c) && qRed(c) > 0 && c != kChartMarkGround;
  });
  // The axis labels left of the plot, drawn by the painter itself.
  const QRect labels(QPoint(L.inner.left(), L.plotRect.top()), QPoint(L.plotRect.left() - 6, L.plotRect.bottom()));
  const double axis = finerShare(image, labels, [](QRgb c) { return qGray(c) < 200; });
  ASSERT_GT(axis, 0.3) << "the axis labels are not drawn for the device at all";
  EXPECT_GT(marks, axis / 2);
}

// Every run of bar fill along a row or a column ends at the outline: the
// fill shows nowhere outside it.
TEST_P(ChartViewRatio, BarFillStaysInsideItsOutline) {
  const double ratio = GetParam();
  const QImage image = paintedAt(view, ratio);
  int fill = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) != kRed) continue;
      ++fill;
      const QPoint steps[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
      for (const QPoint step : steps) {
        QPoint p(x, y);
        do p += step;
        while (image.valid(p) && image.pixel(p) == kRed);
        if (!image.valid(p) || image.pixel(p) != kBlack) {
          ADD_FAILURE() << "ratio " << ratio << ": fill at " << x << "," << y << " meets no outline at " << p.x()
                        << "," << p.y();
          return;
        }
      }
    }
  EXPECT_GT(fill, 1000);
}

// A press reports a bar exactly where the bar is painted: on the device
// pixels at each of its edges, and not on those just beyond them. The
// window system hands over a device pixel's position divided by the ratio.
TEST_P(ChartViewRatio, PressesOnTheEdgesOfEachPaintedBarFindIt) {
  const double ratio = GetParam();
  const QImage image = paintedAt(view, ratio);
  const ChartLayout L = view.currentLayout();
  QSignalSpy spy(&view, &ChartView::pointPressed);
  auto press = [&](QPointF device) {
    spy.clear();
    const QPointF pos = device / ratio;
    QMouseEvent down(QEvent::MouseButtonPress, pos, view.mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(&view, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, pos, view.mapToGlobal(pos), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(&view, &up);
    return spy.isEmpty() ? -1 : spy[0][1].toInt();
  };
  // The row a little above the base, which every bar crosses.
  const int row = int(L.basePixel * ratio) - 4;
  std::vector<std::pair<int, int>> painted;  // each bar's first and last device column, outline included
  for (int x = 0; x < image.width(); ++x) {
    if (image.pixel(x, row) != kRed) continue;
    int left = x, right = x;
    while (image.pixel(left - 1, row) == kBlack) --left;
    while (image.pixel(right + 1, row) == kRed) ++right;
    while (image.pixel(right + 1, row) == kBlack) ++right;
    painted.emplace_back(left, right);
    x = right;
  }
  ASSERT_EQ(painted.size(), 7u);
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(testing::Message() << "ratio " << ratio << ", bar " << i);
    const auto [left, right] = painted[size_t(i)];
    EXPECT_EQ(press(QPointF((left + right) / 2, row)), i);
    EXPECT_EQ(press(QPointF(left, row)), i);
    EXPECT_EQ(press(QPointF(right, row)), i);
    EXPECT_EQ(press(QPointF(left - 1, row)), -1);
    EXPECT_EQ(press(QPointF(right + 1, row)), -1);
  }
}

INSTANTIATE_TEST_SUITE_P(Ratios, ChartViewRatio, ::testing::Values(1.0, 1.5, 2.0));

}  // namespace
