#pragma once

// Helpers that both the series painters and the marks walk with: which
// points can show in the plot's X span, the runs of points that share a
// pixel column, the extremes of a run's values, and hairlines handed to the
// painter in short runs.
//
// A series painter with many points to a column walks the columns with
// forEachColumnFromRight and hands each run to the marks while its points
// are still in the cache, so both sides must cut the points into the very
// same runs: that is why these live in one place.

#include "chartlayout.h"
#include "vectorkernels.h"

#include <QLine>
#include <QPainter>

#include <algorithm>
#include <utility>
#include <vector>

// Hairlines go to the painter in runs of at most this many.
constexpr int kLinesPerCall = 128;

void drawLines(QPainter& p, const std::vector<QLine>& lines);

// The indexes that can show inside the plot's X span, with one more at
// each side for the segments that cross its edges. Points up to half a
// pixel beyond the axis' ends still round into the plot's edge columns: a
// pixel of slack takes them all.
std::pair<int, int> visibleIndexes(const PointList& points, const ChartLayout& L, double extraX = 0);

// The runs of points that share a pixel column, from the rightmost column
// to the leftmost: f(begin, end, column), where a point's column is
// toPixel(mapX(x) - shift). Runs are found by binary search on X, so X is
// read only near their ends; the points beyond the plot's sides, and any
// that rounding puts into a neighbouring run, are split off by their own
// column. Each column comes once.
template <typename F>
void forEachColumnFromRight(const PointList& points, const ChartLayout& L, int first, int last, double shift, F&& f) {
  auto pixel = [&](int i) { return toPixel(L.mapX(points.x(i)) - shift); };
  int pendingFrom = 0, pendingTo = 0, pendingColumn = 0;
  auto push = [&](int from, int to, int column) {
    if (pendingTo > pendingFrom && pendingColumn == column && pendingFrom == to) {
      pendingFrom = from;
      return;
    }
    if (pendingTo > pendingFrom) f(pendingFrom, pendingTo, pendingColumn);
    pendingFrom = from;
    pendingTo = to;
    pendingColumn = column;
  };
  int end = last;
  int width = 0;  // points in the column before: the next one likely holds as many
  for (int c = L.plotRect.right() + 1; c >= L.plotRect.left() - 1 && end > first; --c) {
    const int begin = c == L.plotRect.left() - 1
                          ? first
                          : std::clamp(points.lowerBoundNear(L.unmapX(c - 0.5 + shift), std::max(first, end - width)), first, end);
    width = end - begin;
    points.prefetchX(begin - width);  // where the next column likely starts
    for (int to = end; to > begin;) {
      const int column = pixel(to - 1);
      int from = begin;
      if (pixel(begin) != column) {
        int hi = to - 1;
        while (from < hi) {
          const int mid = from + (hi - from) / 2;
          if (pixel(mid) < column)
            from = mid + 1;
          else
            hi = mid;
        }
      }
      push(from, to, column);
      to = from;
    }
    end = begin;
  }
  if (pendingTo > pendingFrom) f(pendingFrom, pendingTo, pendingColumn);
}
