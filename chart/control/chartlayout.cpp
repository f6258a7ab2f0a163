/*
 * Divides a rectangle among a chart's title, legend, axis labels and plot, and works out the axis
 * ranges and pixel scales that go with the result. Space is cut from one shrinking rectangle, so
 * each part depends on those placed before it. Automatic ranges depend on the plot's size, while
 * the label column depends on the Y range; with visible axes the ranges are therefore computed
 * twice, first for a provisional size and then for the final one. Both paths through the layout
 * end in the same step, which derives scales, bar pixels and the base line from the settled axes.
 */
#include "chartlayout.h"

#include <algorithm>

namespace {

constexpr int kTickLength = 4;
constexpr int kGap = 4;
constexpr int kLegendPad = 4;
constexpr int kSwatch = 12;
constexpr double kBarShare = 0.7;  // of each bar's slot
// Bounds the measuring loop when the step is tiny compared with the range.
constexpr int kMaxTicks = 200;

int labelWidth(const Chart& chart, const QFontMetrics& fm, double min, double max, double step) {
  int width = 0;
  const double first = std::ceil(min / step) * step;
  int n = 0;
  // Each tick is computed from the first one, so rounding errors do not add up. The small
  // tolerance keeps a last tick that rounding put just past max, and a value that is nearly zero
  // is measured as 0 rather than as a long fraction.
  for (double v = first; v <= max + step * 1e-9 && n < kMaxTicks; v = first + step * ++n)
    width = std::max(width, fm.horizontalAdvance(valueText(std::fabs(v) < step * 1e-9 ? 0 : v, chart.locale())));
  return width;
}

// The scales and the pixel sizes of bars for the final axes.
void finishLayout(ChartLayout& L) {
  makeDrawable(L.axes.xMin, L.axes.xMax);
  makeDrawable(L.axes.yMin, L.axes.yMax);
  // Must follow the last change to the axes and precede the lines below, which convert through the
  // scales.
  L.updateScales();
  L.barPixels.resize(L.barWidth.size());
  for (size_t i = 0; i < L.barWidth.size(); ++i) L.barPixels[i] = std::max(1, toPixel(L.barWidth[i] * L.xScale()));
  L.basePixel = toPixel(L.mapY(0));
}

// The span of a range divided by count, also for a range wider than the
// doubles hold.
double spanOver(double min, double max, double count) {
  const double span = max - min;
  // Halving both ends first keeps the difference finite: for -1.7e308 to 1.7e308 and a count of 10
  // this gives 3.4e307.
  return std::isfinite(span) ? span / count : 2 * ((max / 2 - min / 2) / count);
}

}  // namespace

// Rounds up to 1, 2, 5 or 10 times a power of ten, so ticks never come closer than asked: 37 has
// power 10 and f 3.7, giving 50. Zero, negative, infinite and NaN input gives 1.
double niceStep(double rough) {
  if (!(rough > 0) || !std::isfinite(rough)) return 1;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  const double f = rough / power;
  const double nice = f <= 1 ? 1 : f <= 2 ? 2 : f <= 5 ? 5 : 10;
  return nice * power;
}

AxisRanges automaticAxes(const Chart& chart, QSize plot, int markHeight, std::vector<double>* barWidth) {
  const DataRange data = chart.axisDataRange();
  AxisRanges r;
  if (!data.empty) r = {data.xMin, data.xMax, data.yMin, data.yMax};
  else r = {0, 0, 0, 0};
  widenDegenerate(r.xMin, r.xMax);
  widenDegenerate(r.yMin, r.yMax);

  const double w = std::max(1, plot.width());
  const double h = std::max(1, plot.height());

  // Bars need half a slot beside the first and the last one.
  int most = 0;
  bool marks = false;
  int arrow = 0;
  for (int i = 0; i < chart.seriesCount(); ++i) {
    const ChartSeries& s = chart.series(i);
    if (!s.isActive() || s.kind() == SeriesKind::Pie) continue;
    if (s.kind() == SeriesKind::Bar) most = std::max(most, s.count());
    if (s.marksVisible() && s.count() > 0) {
      marks = true;
      arrow = std::max(arrow, s.marksArrowLength());
    }
  }
  double pixelsPerX = w / (r.xMax - r.xMin);
  if (most > 0) {
    // With w = 500, five bars and X from 0 to 4, the slot is 100 pixels, leaving 400 for the data,
    // or 100 per unit. Half a slot is then 0.5 units, and the range becomes -0.5 to 4.5.
    const double slot = w / most;
    if (w - slot > 0 && data.xMax > data.xMin) {
      pixelsPerX = (w - slot) / (r.xMax - r.xMin);
      r.xMin -= slot / 2 / pixelsPerX;
      r.xMax += slot / 2 / pixelsPerX;
    }
  }
  if (barWidth) {
    barWidth->assign(chart.seriesCount(), 0.0);
    for (int i = 0; i < chart.seriesCount(); ++i) {
      const ChartSeries& s = chart.series(i);
      // Stored in axis units, not pixels, so that bars widen and narrow with the axes when manual
      // ranges replace the automatic ones.
      if (s.kind() == SeriesKind::Bar && s.count() > 0) (*barWidth)[i] = kBarShare * (w / s.count()) / pixelsPerX;
    }
  }

  if (marks) {
    const double top = arrow + markHeight + 2;
    // Marks need room below only when there are negative values. This is read before yMin is
    // moved.
    const double bottom = r.yMin < 0 ? top : 0;
    if (h - top - bottom > 0) {
      // For h = 200, top = 30 and Y from 0 to 85, k is 2 pixels per unit, so yMax grows by 15 to
      // 100.
      const double k = (h - top - bottom) / (r.yMax - r.yMin);
      r.yMax += top / k;
      r.yMin -= bottom / k;
    }
  }
  return r;
}

ChartLayout layoutChart(const Chart& chart, const QRect& bounds, const QFontMetrics& fm) {
  ChartLayout L;
  L.bounds = bounds;
  L.inner = chart.marginRect(bounds);
  L.axesVisible = chart.axesVisible();
  L.markHeight = markBoxHeight(fm);
  QRect rest = L.inner;

  const QStringList title = chart.titleLines();
  if (!title.isEmpty()) {
    const int h = static_cast<int>(title.size()) * fm.height();
    L.titleRect = QRect(rest.left(), rest.top(), rest.width(), h);
    rest.setTop(rest.top() + h + kGap);
  }

  const int rows = chart.legendVisible() ? chart.legendRowCount() : 0;
  if (rows > 0) {
    L.legendRowHeight = std::max(fm.height(), kSwatch) + 2;
    const int fit = std::max(0, (rest.height() - 2 * kLegendPad) / L.legendRowHeight);
    L.legendRows = std::min(rows, fit);
    if (L.legendRows > 0) {
      // Only the rows that fit are measured: the legend of a million points
      // shows a screenful of them.
      int text = 0;
      for (int i = 0; i < L.legendRows; ++i)
        text = std::max(text, fm.horizontalAdvance(chart.legendRow(i).text));
      text = std::min(text, std::max(0, L.inner.width() / 2));
      const int width = kLegendPad + kSwatch + kLegendPad + text + kLegendPad + 2;
      // QRect's right() is the last column inside, hence the + 1 to end flush with the remaining
      // area.
      L.legendRect = QRect(rest.right() + 1 - width, rest.top(), width,
                           L.legendRows * L.legendRowHeight + 2 * kLegendPad);
      rest.setRight(rest.right() - width - kGap);
    }
  }

  if (!L.axesVisible) {
    L.plotRect = rest.isValid() ? rest : QRect(rest.topLeft(), QSize(0, 0));
    bool marks = false;
    int arrow = 0;
    for (int i = 0; i < chart.seriesCount(); ++i) {
      const ChartSeries& s = chart.series(i);
      if (s.isActive() && s.kind() == SeriesKind::Pie && s.marksVisible()) {
        marks = true;
        arrow = std::max(arrow, s.marksArrowLength());
      }
    }
    const double room = marks ? arrow + L.markHeight + 2 : 2;
    L.pieCentre = QPointF(L.plotRect.left() + L.plotRect.width() / 2.0, L.plotRect.top() + L.plotRect.height() / 2.0);
    L.pieRadius = std::max(0.0, std::min(L.plotRect.width(), L.plotRect.height()) / 2.0 - room);
    // The argument of value_or is evaluated even when manual axes are set, so the bar widths are
    // filled in either way.
    L.axes = chart.manualAxes().value_or(automaticAxes(chart, L.plotRect.size(), L.markHeight, &L.barWidth));
    finishLayout(L);
    return L;
  }

  // Axis labels: the bottom row's height is known at once; the left
  // column's width follows from the Y ticks, which need the height.
  const int bottomRoom = fm.height() + kTickLength + 2;
  const int topRoom = fm.height() / 2;
  const int plotHeight = rest.height() - bottomRoom - topRoom;
  QSize plot(std::max(1, rest.width()), std::max(1, plotHeight));
  // Only the Y range of this pass is used, and it does not depend on the width, which is still
  // unknown here.
  AxisRanges axes = automaticAxes(chart, plot, L.markHeight, nullptr);
  if (chart.manualAxes()) axes = *chart.manualAxes();
  makeDrawable(axes.yMin, axes.yMax);
  const double yStep = niceStep(spanOver(axes.yMin, axes.yMax, std::max(1.0, plotHeight / (2.5 * fm.height()))));
  const int leftRoom = labelWidth(chart, fm, axes.yMin, axes.yMax, yStep) + kTickLength + 4;
  const int rightRoom = fm.height();  // half a label of the last X tick
  L.plotRect = QRect(QPoint(rest.left() + leftRoom, rest.top() + topRoom),
                     QPoint(rest.right() - rightRoom, rest.bottom() - bottomRoom));
  if (!L.plotRect.isValid()) L.plotRect = QRect(L.plotRect.topLeft(), QSize(0, 0));

  // The final ranges for the final size (the bar room depends on it).
  const AxisRanges automatic = automaticAxes(chart, L.plotRect.size(), L.markHeight, &L.barWidth);
  // Manual axes replace the ranges only; the bar widths still come from the automatic pass above.
  L.axes = chart.manualAxes().value_or(automatic);
  makeDrawable(L.axes.xMin, L.axes.xMax);
  makeDrawable(L.axes.yMin, L.axes.yMax);
  L.yStep = niceStep(spanOver(L.axes.yMin, L.axes.yMax, std::max(1.0, L.plotRect.height() / (2.5 * fm.height()))));
  const int xLabel = std::max(fm.horizontalAdvance(valueText(L.axes.xMin, chart.locale())),
                              fm.horizontalAdvance(valueText(L.axes.xMax, chart.locale()))) +
                     3 * fm.averageCharWidth();
  // Allows one interval per label width: 600 pixels and 50-pixel labels give 12, so a range of 100
  // asks for 8.33 and gets a step of 10.
  L.xStep = niceStep(spanOver(L.axes.xMin, L.axes.xMax, std::max(1.0, double(L.plotRect.width()) / xLabel)));
  finishLayout(L);
  return L;
}

