#pragma once

// Which point a mouse press lands on, judged against the layout the chart
// was drawn with.
//
// Active series are tried from the last added to the first; the first that
// reports a point takes the press:
// - bars: the first bar, in index order, whose drawn rectangle holds the press;
// - lines and areas: points in index order; point i is reported for a press
//   on its pixel, point i-1 for a press on the segment from i-1 to i (or, in
//   an area, inside the band under it);
// - pie: the slice that holds the press.

#include "chartlayout.h"

#include <QPoint>

struct ChartHit {
  int series = -1;
  int index = -1;
  explicit operator bool() const { return series >= 0; }
  bool operator==(const ChartHit&) const = default;
};

ChartHit hitTest(const Chart& chart, const ChartLayout& layout, QPoint press);

// The segment rule: inside the rectangle spanned by a and b (edges
// included) and less than a pixel from the line through them, measured
// vertically when the segment is at least as wide as high, horizontally
// otherwise.
bool onSegment(QPoint a, QPoint b, QPoint press);

// The index a series reports, or -1.
int hitSeries(const Chart& chart, const ChartLayout& layout, int series, QPoint press);
