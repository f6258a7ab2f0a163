/*
 * Narrows a series to the indexes worth drawing and passes hairlines on in batches.
 */
#include "pixelcolumns.h"


void drawLines(QPainter& p, const std::vector<QLine>& lines) {
  // The last batch takes the remainder: 300 lines go as 128, 128, 44.
  for (size_t i = 0; i < lines.size(); i += kLinesPerCall)
    p.drawLines(lines.data() + i, static_cast<int>(std::min<size_t>(kLinesPerCall, lines.size() - i)));
}

std::pair<int, int> visibleIndexes(const PointList& points, const ChartLayout& L, double extraX) {
  extraX += 1 / L.xScale();
  // Clamped, since a lower bound of 0 would give -1.
  const int first = std::max(0, points.lowerBound(L.axes.xMin - extraX) - 1);
  const int last = std::min(points.size(), points.upperBound(L.axes.xMax + extraX) + 1);
  return {first, last};
}
