// The drawing of a chart: the panel, the plot, the axes, each series and
// the legend. The machinery that decides which marks show lives in units
// of its own (axismarks, markplacer and what they use); the helpers shared
// with it for walking pixel columns are in pixelcolumns.

#include "chartpainter.h"

#include "axismarks.h"
#include "barchart.h"
#include "chartstages.h"
#include "devicepixels.h"
#include "linechart.h"
#include "piechart.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>

namespace {

const QColor kGridColor(kChartGridColor);

void paintAxes(QPainter& p, const Chart& chart, const ChartLayout& L) {
  const QRect& plot = L.plotRect;
  const QFontMetrics fm = p.fontMetrics();
  const QLocale locale = chart.locale();
  QPen grid(kGridColor, 0, Qt::DotLine);
  auto ticks = [](double min, double max, double step, auto f) {
    const double first = std::ceil(min / step) * step;
    for (int n = 0; n < 200; ++n) {
      double v = first + step * n;
      if (v > max + step * 1e-9) break;
      if (std::fabs(v) < step * 1e-9) v = 0;
      f(v);
    }
  };
  ticks(L.axes.yMin, L.axes.yMax, L.yStep, [&](double v) {
    const int y = toPixel(L.mapY(v));
    p.setPen(grid);
    p.drawLine(plot.left(), y, plot.right(), y);
    p.setPen(Qt::black);
    p.drawLine(plot.left() - 4, y, plot.left() - 1, y);
    const QString text = valueText(v, locale);
    p.drawText(QRect(L.inner.left(), y - fm.height() / 2, plot.left() - 6 - L.inner.left(), fm.height()),
               Qt::AlignRight | Qt::AlignVCenter, text);
  });
  ticks(L.axes.xMin, L.axes.xMax, L.xStep, [&](double v) {
    const int x = toPixel(L.mapX(v));
    p.setPen(grid);
    p.drawLine(x, plot.top(), x, plot.bottom());
    p.setPen(Qt::black);
    p.drawLine(x, plot.bottom() + 1, x, plot.bottom() + 4);
    const QString text = valueText(v, locale);
    const int w = fm.horizontalAdvance(text);
    p.drawText(QRect(x - w / 2 - 1, plot.bottom() + 5, w + 2, fm.height()), Qt::AlignCenter, text);
  });
}

void paintLegend(QPainter& p, const Chart& chart, const ChartLayout& L) {
  if (L.legendRect.isEmpty()) return;
  const QRect& box = L.legendRect;
  p.fillRect(box, Qt::white);
  p.setPen(Qt::black);
  p.drawRect(box.adjusted(0, 0, -1, -1));
  const int h = L.legendRowHeight;
  for (int i = 0; i < L.legendRows; ++i) {
    const LegendRow row = chart.legendRow(i);
    const int top = box.top() + 4 + i * h;
    const QRect swatch(box.left() + 4, top + (h - 10) / 2, 12, 10);
    if (DevicePixels::apply(p)) {
      DevicePixels(p).fillFramed(swatch, swatch, row.color, true);
    } else {
      p.fillRect(swatch, row.color);
      p.drawRect(swatch.adjusted(0, 0, -1, -1));
    }
    p.drawText(QRect(swatch.right() + 5, top, box.right() - swatch.right() - 8, h), Qt::AlignLeft | Qt::AlignVCenter,
               row.text);
  }
}

}  // namespace

ChartLayout layoutFor(QPainter& painter, const QRect& bounds, const Chart& chart) {
  return layoutChart(chart, bounds, QFontMetrics(painter.font(), painter.device()));
}

ChartRenderer::ChartRenderer() : m_buffers(std::make_unique<RenderBuffers>()) {}
ChartRenderer::~ChartRenderer() = default;

void ChartRenderer::paint(QPainter& painter, const QRect& bounds, const Chart& chart) {
  paint(painter, chart, layoutFor(painter, bounds, chart));
}

void ChartRenderer::paint(QPainter& painter, const Chart& chart, const ChartLayout& layout) {
  paintChartStages(painter, chart, layout, MarkChoice::Visible, *m_buffers);
}

void paintChart(QPainter& painter, const QRect& bounds, const Chart& chart) { ChartRenderer().paint(painter, bounds, chart); }

void paintChart(QPainter& painter, const Chart& chart, const ChartLayout& layout) {
  ChartRenderer().paint(painter, chart, layout);
}

namespace {

// The panel, the plot's ground, the axes and the frame around the plot.
void paintFrame(QPainter& p, const Chart& chart, const ChartLayout& L) {
  const QColor panel = chart.panelColor().isValid() ? chart.panelColor() : QGuiApplication::palette().color(QPalette::Button);
  p.fillRect(L.bounds, panel);
  if (!L.hasPlot()) return;
  if (chart.backWallFilled()) p.fillRect(L.plotRect, Qt::white);
  if (L.axesVisible) paintAxes(p, chart, L);
  if (chart.backWallBorder() || chart.frameVisible()) {
    // Around the plot, on the pixels next to it: scaled, the bars that
    // reach the plot's edges meet it.
    if (DevicePixels::apply(p)) {
      DevicePixels(p).outline(L.plotRect.adjusted(-1, -1, 1, 1));
    } else {
      p.setPen(QPen(Qt::black, 0));
      p.drawRect(L.plotRect.adjusted(-1, -1, 0, 0));
    }
  }
}

// One series and its marks, which go on top of it. Those of bars, lines
// and areas are judged while the series is reduced (its pixel columns are
// handed over on the way); a pie judges its own. Bars, lines and areas need
// the axes: without them they are not drawn at all. No default: a new kind
// must say here how it is drawn.
void paintSeries(QPainter& p, const Chart& chart, const ChartLayout& L, int si, MarkChoice choice,
                 RenderBuffers& buffers) {
  const ChartSeries& s = chart.series(si);
  std::optional<AxisMarks> marks;
  auto axisMarks = [&]() -> AxisMarks* {
    if (s.marksVisible()) marks.emplace(p, chart, L, si, choice, buffers.marks);
    return marks ? &*marks : nullptr;
  };
  switch (s.kind()) {
    case SeriesKind::Bar:
      if (!L.axesVisible) break;
      reduceBars(chart, L, si, axisMarks(), buffers.bars);
      drawBars(p, s, buffers.bars);
      break;
    case SeriesKind::Line:
    case SeriesKind::Area:
      if (L.axesVisible) paintLineOrArea(p, chart, L, si, axisMarks(), buffers.lines);
      break;
    case SeriesKind::Pie:
      paintPie(p, chart, L, si, choice, buffers.marks, buffers.pies);
      break;
  }
  if (!marks) return;
  marks->finish();
  // Marks are not held to the plot: they may stand over the axes and the
  // margins, within the chart's own bounds.
  p.setClipRect(L.bounds);
  marks->draw();
}

// Centred over the plot; a line wider than the plot runs on over the axes
// and margins and is cut only at the chart's edge.
void paintTitle(QPainter& p, const Chart& chart, const ChartLayout& L) {
  const QStringList title = chart.titleLines();
  if (title.isEmpty()) return;
  p.setPen(Qt::black);
  const int h = QFontMetrics(p.font(), p.device()).height();
  const int left = L.hasPlot() ? L.plotRect.left() : L.inner.left();
  const int width = L.hasPlot() ? L.plotRect.width() : L.inner.width();
  p.save();
  p.setClipRect(L.bounds);
  for (qsizetype i = 0; i < title.size(); ++i)
    p.drawText(QRect(left, L.titleRect.top() + static_cast<int>(i) * h, width, h),
               Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextDontClip, title[i]);
  p.restore();
}

}  // namespace

void paintChartStages(QPainter& p, const Chart& chart, const ChartLayout& L, MarkChoice choice, RenderBuffers& buffers) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  paintFrame(p, chart, L);
  for (int si = 0; L.hasPlot() && si < chart.seriesCount(); ++si) {
    const ChartSeries& s = chart.series(si);
    if (!s.isActive() || s.count() == 0) continue;
    p.save();
    if (chart.clipPoints()) p.setClipRect(L.plotRect);
    paintSeries(p, chart, L, si, choice, buffers);
    p.restore();
  }
  paintTitle(p, chart, L);
  paintLegend(p, chart, L);
  p.restore();
}

double uniformScale(const QPainter& p) {
  const QTransform t = p.deviceTransform();
  return t.type() == QTransform::TxScale && t.m11() == t.m22() && t.m11() > 0 ? t.m11() : 1.0;
}

