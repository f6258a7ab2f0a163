#include "charthittest.h"

#include "vectorstate.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

int hitBars(const ChartSeries& s, const ChartLayout& L, int si, QPoint press) {
  const PointList& points = s.points();
  // Only bars whose centre lies within a bar's width of the press can hold
  // it; points are in X order, so they are one run of indexes.
  const double reach = L.barPixelWidth(si) + 2;
  const int first = points.lowerBound(L.unmapX(press.x() - reach));
  const int last = points.upperBound(L.unmapX(press.x() + reach));
  int found = -1;
  points.forEachSpan(first, last, [&](int index, const double* xs, const double* ys, int count) {
    for (int k = 0; k < count && found < 0; ++k)
      if (L.barRect(si, xs[k], ys[k]).contains(press)) found = index + k;
  });
  return found;
}

bool underSegment(QPoint a, QPoint b, QPoint press, int bottom) {
  if (a.x() >= b.x() || press.x() < a.x() || press.x() > b.x() || press.y() > bottom) return false;
  const double line = a.y() + double(b.y() - a.y()) * (press.x() - a.x()) / (b.x() - a.x());
  return press.y() >= line;
}

int hitLine(const ChartSeries& s, const ChartLayout& L, QPoint press) {
  const PointList& points = s.points();
  const int n = points.size();
  if (n == 0) return -1;
  const bool area = s.kind() == SeriesKind::Area;
  // Point i and the segment ending at it can only hold the press when point
  // i lies at or right of it and point i-1 at or left of it: a points
  // mapped more than a pixel away on either side cannot.
  const int first = points.lowerBound(L.unmapX(press.x() - 1));
  const int last = std::min(n - 1, points.upperBound(L.unmapX(press.x() + 1)));
  QPoint previous = first > 0 ? L.pixel(points.x(first - 1), points.y(first - 1)) : QPoint();
  for (int i = std::max(0, first); i <= last; ++i) {
    const QPoint here = L.pixel(points.x(i), points.y(i));
    if (here == press) return i;
    if (i > 0) {
      if (onSegment(previous, here, press)) return i - 1;
      if (area && underSegment(previous, here, press, L.plotRect.bottom())) return i - 1;
    }
    previous = here;
  }
  return -1;
}

int hitPie(const ChartSeries& s, const ChartLayout& L, QPoint press) {
  const PointList& points = s.points();
  const double total = points.absSum();
  const double dx = press.x() - L.pieCentre.x();
  const double dy = L.pieCentre.y() - press.y();
  if (!(total > 0) || std::hypot(dx, dy) > L.pieRadius) return -1;
  double angle = std::atan2(dy, dx);
  if (angle < 0) angle += 2 * std::numbers::pi;
  const int index = points.indexAtAbsSum(angle / (2 * std::numbers::pi) * total);
  return index < points.size() ? index : -1;
}

}  // namespace

bool onSegment(QPoint a, QPoint b, QPoint p) {
  if (p.x() < std::min(a.x(), b.x()) || p.x() > std::max(a.x(), b.x()) || p.y() < std::min(a.y(), b.y()) ||
      p.y() > std::max(a.y(), b.y()))
    return false;
  const int dx = b.x() - a.x();
  const int dy = b.y() - a.y();
  if (dx == 0 && dy == 0) return p == a;
  if (std::abs(dx) >= std::abs(dy)) {
    const double y = a.y() + double(dy) * (p.x() - a.x()) / dx;
    return std::fabs(p.y() - y) < 1;
  }
  const double x = a.x() + double(dx) * (p.y() - a.y()) / dy;
  return std::fabs(p.x() - x) < 1;
}

int hitSeries(const Chart& chart, const ChartLayout& L, int si, QPoint press) {
  const ChartSeries& s = chart.series(si);
  if (!s.isActive() || s.count() == 0 || !L.hasPlot()) return -1;
  if (s.kind() == SeriesKind::Pie) return hitPie(s, L, press);
  if (!L.axesVisible) return -1;  // not drawn
  if (chart.clipPoints() && !L.plotRect.contains(press)) return -1;
  // No default: a new kind of series must say here how it is hit.
  switch (s.kind()) {
    case SeriesKind::Bar:
      return hitBars(s, L, si, press);
    case SeriesKind::Line:
    case SeriesKind::Area:
      return hitLine(s, L, press);
    case SeriesKind::Pie:
      return hitPie(s, L, press);
  }
  return -1;
}

ChartHit hitTest(const Chart& chart, const ChartLayout& L, QPoint press) {
  const CleanVectorState clean;
  for (int si = chart.seriesCount() - 1; si >= 0; --si) {
    const int index = hitSeries(chart, L, si, press);
    if (index >= 0) return {si, index};
  }
  return {};
}
