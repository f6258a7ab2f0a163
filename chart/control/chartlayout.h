#pragma once

// Where everything of a chart goes inside a rectangle, and the mapping
// between data and pixels. The painter draws by it and the hit test reads
// it, so a press is judged against exactly what was drawn.
//
// bounds -> margins -> title lines on top -> legend at the right -> axis
// labels left and below -> the plot area (or, without axes, the pie).

#include "chartmodel.h"

#include <QFontMetrics>
#include <QPointF>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <vector>

// Mapped coordinates are kept within this many pixels either way. Rounding
// adds it before truncating, so the number truncated is positive and its
// truncation is its floor: the sum v + kPixelBias + 0.5, truncated, less
// kPixelBias, is v rounded half up. Every path that rounds a mapped
// coordinate (toPixel and the painter's vector loops) adds the same bias.
constexpr int kPixelBias = 10000000;
constexpr double kPixelBiasAndHalf = kPixelBias + 0.5;

// A pixel coordinate from a mapped one, kept inside int range.
inline int toPixel(double v) {
  if (!(v > -double(kPixelBias))) return -kPixelBias;
  if (v > double(kPixelBias)) return kPixelBias;
  return static_cast<int>(v + kPixelBiasAndHalf) - kPixelBias;
}

// The height of a mark's box: a line of its font and a pixel of frame above
// and below.
inline int markBoxHeight(const QFontMetrics& fm) { return fm.height() + 2; }

// The rectangle with corners a and b, both inside, whichever way they lie
// (QRect::normalized() would pull the far edges in by a pixel).
inline QRect spanning(QPoint a, QPoint b) {
  return {QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())), QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y()))};
}

// 1, 2 or 5 times a power of ten, at least rough.
double niceStep(double rough);

struct ChartLayout {
  QRect bounds;
  QRect inner;  // bounds less the margins
  QRect titleRect;
  QRect legendRect;  // empty when no legend is drawn
  int legendRows = 0;  // the rows that fit
  int legendRowHeight = 0;
  QRect plotRect;  // the plot area (the pie's square area when without axes)
  bool axesVisible = true;
  AxisRanges axes;
  double xStep = 1;
  double yStep = 1;
  int markHeight = 0;
  QPointF pieCentre;
  double pieRadius = 0;
  std::vector<double> barWidth;  // per series, in X units (0 for other kinds)

  bool hasPlot() const { return plotRect.width() > 0 && plotRect.height() > 0; }

  // A distance wider than the doubles hold (from near the least to near the
  // greatest double) is measured in halves.
  double mapX(double x) const { return plotRect.left() + offset(x, axes.xMin, xScale()); }
  double mapY(double y) const { return plotRect.top() + offset(axes.yMax, y, yScale()); }
  double unmapX(double px) const { return shifted(axes.xMin, (px - plotRect.left()), xScale()); }
  double unmapY(double py) const { return shifted(axes.yMax, -(py - plotRect.top()), yScale()); }
  // Pixels per data unit. The axis ends fall on the plot's first and last
  // pixel columns and rows. Kept, not computed per point: updateScales()
  // after plotRect or axes change.
  double xScale() const { return m_xScale; }
  double yScale() const { return m_yScale; }
  void updateScales() {
    m_xScale = scaleFor(plotRect.width(), axes.xMin, axes.xMax);
    m_yScale = scaleFor(plotRect.height(), axes.yMin, axes.yMax);
  }
  QPoint pixel(double x, double y) const { return {toPixel(mapX(x)), toPixel(mapY(y))}; }

  std::vector<int> barPixels;  // per series, the bars' drawn width
  int basePixel = 0;             // where Y = 0 maps

  // A bar's drawn rectangle: its width centred on X, from 0 to Y; at least
  // one pixel wide.
  QRect barRect(int seriesIndex, double x, double y) const {
    const int width = barPixels[seriesIndex];
    const int left = toPixel(mapX(x) - width / 2.0);
    const int top = toPixel(mapY(y));
    return QRect(QPoint(left, std::min(top, basePixel)), QPoint(left + width - 1, std::max(top, basePixel)));
  }
  int barPixelWidth(int seriesIndex) const { return barPixels[seriesIndex]; }

 private:
  static double offset(double to, double from, double scale) {
    const double d = to - from;
    return std::isfinite(d) ? d * scale : (to / 2 - from / 2) * scale * 2;
  }
  static double shifted(double from, double pixels, double scale) {
    const double d = pixels / scale;
    return std::isfinite(d) ? from + d : 2 * (from / 2 + pixels / (scale * 2));
  }

  // Pixels per unit over a range; a range wider than the doubles hold (from
  // near the least to near the greatest double) is measured in halves.
  static double scaleFor(int pixels, double min, double max) {
    const double steps = std::max(1, pixels - 1);
    const double span = max - min;
    return std::isfinite(span) ? steps / span : steps / 2 / (max / 2 - min / 2);
  }

  double m_xScale = 1;
  double m_yScale = 1;
};

ChartLayout layoutChart(const Chart& chart, const QRect& bounds, const QFontMetrics& metrics);

// The automatic axis ranges for a plot of the given size: the data span,
// widened where it has no width, with room for bars at the sides and for
// marks above (and below, for negative values).
AxisRanges automaticAxes(const Chart& chart, QSize plot, int markHeight, std::vector<double>* barWidth);
