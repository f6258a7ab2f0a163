#include "referencepainter.h"

#include "chartpainter.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// The ticks of an axis: the multiples of step from the first at or above
// min up to max (with a hair of slack for rounding), a tick that misses 0
// by a hair counted as 0, at most 200 of them.
template <typename F>
void forEachTick(double min, double max, double step, F f) {
  const double first = std::ceil(min / step) * step;
  for (int n = 0; n < 200; ++n) {
    double v = first + step * n;
    if (v > max + step * 1e-9) break;
    if (std::fabs(v) < step * 1e-9) v = 0;
    f(v);
  }
}

void drawAxes(QPainter& p, const Chart& chart, const ChartLayout& L) {
  const QRect& plot = L.plotRect;
  const QFontMetrics fm(p.font(), p.device());
  const QPen grid(QColor(kChartGridColor), 0, Qt::DotLine);
  // Y: a dotted grid line across the plot, a four pixel tick left of it and
  // the value right-aligned in the column left of the tick.
  forEachTick(L.axes.yMin, L.axes.yMax, L.yStep, [&](double v) {
    const int y = toPixel(L.mapY(v));
    p.setPen(grid);
    p.drawLine(plot.left(), y, plot.right(), y);
    p.setPen(Qt::black);
    p.drawLine(plot.left() - 4, y, plot.left() - 1, y);
    p.drawText(QRect(L.inner.left(), y - fm.height() / 2, plot.left() - 6 - L.inner.left(), fm.height()),
               Qt::AlignRight | Qt::AlignVCenter, valueText(v, chart.locale()));
  });
  // X: a dotted grid line down the plot, a four pixel tick below it and the
  // value centred under the tick.
  forEachTick(L.axes.xMin, L.axes.xMax, L.xStep, [&](double v) {
    const int x = toPixel(L.mapX(v));
    p.setPen(grid);
    p.drawLine(x, plot.top(), x, plot.bottom());
    p.setPen(Qt::black);
    p.drawLine(x, plot.bottom() + 1, x, plot.bottom() + 4);
    const QString text = valueText(v, chart.locale());
    const int w = fm.horizontalAdvance(text);
    p.drawText(QRect(x - w / 2 - 1, plot.bottom() + 5, w + 2, fm.height()), Qt::AlignCenter, text);
  });
}

// How a mark's text is set. A value's text goes character by character,
// each character centred in a cell of its own rounded advance, every digit
// in a cell as wide as the widest digit (so that values of as many digits
// take boxes of one width); a label goes as one run of text.
struct MarkText {
  QString text;
  bool value;
};

class MarkFont {
 public:
  explicit MarkFont(const QPainter& p) : m_fm(p.fontMetrics()) {
    for (char d = '0'; d <= '9'; ++d) m_digit = std::max(m_digit, m_fm.horizontalAdvance(QLatin1Char(d)));
  }

  const QFontMetrics& metrics() const { return m_fm; }
  int cellWidth(QChar c) const { return c.isDigit() ? m_digit : m_fm.horizontalAdvance(c); }
  int textWidth(const MarkText& t) const {
    if (!t.value) return m_fm.horizontalAdvance(t.text);
    int width = 0;
    for (const QChar c : t.text) width += cellWidth(c);
    return width;
  }

 private:
  QFontMetrics m_fm;
  int m_digit = 0;
};

MarkText markText(const ChartSeries& s, int i) {
  const QString label = s.points().label(i);
  return label.isEmpty() ? MarkText{s.pointText(i), true} : MarkText{label, false};
}

// A mark's box: the text's width and three pixels each side.
QSize markSize(const MarkFont& font, const ChartLayout& L, const MarkText& text) {
  return {font.textWidth(text) + 6, L.markHeight};
}

// One mark in full: the arrow from the anchor to its end, the box framed in
// black on the mark ground, the text inside from the box's left plus three
// and its top plus one.
void drawMark(QPainter& p, const MarkFont& font, const QRect& box, QPoint anchor, QPoint end, const MarkText& text) {
  p.setPen(Qt::black);
  p.drawLine(anchor, end);
  p.fillRect(box, Qt::black);
  p.fillRect(box.adjusted(1, 1, -1, -1), QColor(kChartMarkGround));
  const QFontMetrics& fm = font.metrics();
  if (!text.value) {
    p.drawText(QPoint(box.left() + 3, box.top() + 1 + fm.ascent()), text.text);
    return;
  }
  int x = box.left() + 3;
  for (const QChar c : text.text) {
    const int w = font.cellWidth(c);
    p.drawText(QRect(x, box.top() + 1, w, fm.height()), Qt::AlignCenter, QString(c));
    x += w;
  }
}

// The marks of bars, lines and areas: over the point on an upright arrow,
// the box centred on it; for a bar the anchor is the middle of the bar's
// end, and below a negative bar the mark hangs down from its bottom.
void drawAxisMarks(QPainter& p, const ChartSeries& s, int si, const ChartLayout& L) {
  const bool bars = s.kind() == SeriesKind::Bar;
  const int arrow = s.marksArrowLength();
  const MarkFont font(p);
  for (int i = 0; i < s.count(); ++i) {
    const double x = s.points().x(i), y = s.points().y(i);
    const MarkText text = markText(s, i);
    QPoint anchor = L.pixel(x, y);
    if (bars) {
      const QRect bar = L.barRect(si, x, y);
      anchor.setX(bar.left() + bar.width() / 2);
    }
    const bool down = bars && y < 0;
    const QPoint end(anchor.x(), anchor.y() + (down ? arrow : -arrow));
    const QSize size = markSize(font, L, text);
    const QRect box(QPoint(end.x() - size.width() / 2, down ? end.y() : end.y() - size.height() + 1), size);
    drawMark(p, font, box, anchor, end, text);
  }
}

void drawBars(QPainter& p, const ChartSeries& s, int si, const ChartLayout& L) {
  const bool outlined = L.barPixelWidth(si) >= 4;
  p.setPen(Qt::black);
  for (int i = 0; i < s.count(); ++i) {
    const QRect r = L.barRect(si, s.points().x(i), s.points().y(i));
    p.fillRect(r, s.pointColor(i));
    // The outline's right edge stays on the bar's last column.
    if (outlined) p.drawRect(r.adjusted(0, 0, -1, 0));
  }
}

void drawLineOrArea(QPainter& p, const ChartSeries& s, const ChartLayout& L, LineStrokes strokes) {
  const bool area = s.kind() == SeriesKind::Area;
  std::vector<QPoint> px;
  for (int i = 0; i < s.count(); ++i) px.push_back(L.pixel(s.points().x(i), s.points().y(i)));

  // An area: each segment's band down to just below the plot, in the colour
  // of the segment's right point.
  if (area) {
    const int bottom = L.plotRect.bottom() + 1;
    p.setPen(Qt::NoPen);
    for (size_t k = 1; k < px.size(); ++k) {
      const QPoint band[4] = {px[k - 1], px[k], QPoint(px[k].x(), bottom), QPoint(px[k - 1].x(), bottom)};
      p.setBrush(s.pointColor(int(k)));
      p.drawConvexPolygon(band, 4);
    }
    p.setBrush(Qt::NoBrush);
  }
  // The line over it: black for an area; for a line the series colour, or
  // each segment that of its right point.
  const bool oneColour = area || !s.colorEachPoint();
  const QColor lineColour = area ? QColor(Qt::black) : s.seriesColor();
  if (oneColour && strokes == LineStrokes::Polyline && px.size() > 1) {
    p.setPen(QPen(lineColour, 0));
    p.drawPolyline(px.data(), static_cast<int>(px.size()));
  } else {
    for (size_t k = 1; k < px.size(); ++k) {
      p.setPen(QPen(oneColour ? lineColour : s.pointColor(int(k)), 0));
      p.drawLine(px[k - 1], px[k]);
    }
  }
  if (s.pointerVisible()) {
    p.setPen(Qt::black);
    for (size_t k = 0; k < px.size(); ++k) {
      p.setBrush(s.pointColor(int(k)));
      p.drawRect(QRect(px[k] - QPoint(2, 2), QSize(4, 4)));
    }
    p.setBrush(Qt::NoBrush);
  }
}

// A pie: the slices counter-clockwise from three o'clock, each as wide as
// its share of the sum of the values' sizes.
void drawPie(QPainter& p, const ChartSeries& s, const ChartLayout& L) {
  const double r = L.pieRadius;
  double total = 0;
  for (int i = 0; i < s.count(); ++i) total += std::fabs(s.points().y(i));
  if (r <= 0 || !(total > 0)) return;
  const QPointF c = L.pieCentre;
  auto rim = [&](double a, double radius) {
    return QPointF(c.x() + radius * std::cos(a), c.y() - radius * std::sin(a));
  };
  std::vector<double> start(size_t(s.count()) + 1, 0.0);
  double sum = 0;
  for (int i = 0; i < s.count(); ++i) {
    sum += std::fabs(s.points().y(i));
    start[size_t(i) + 1] = sum / total * 2 * std::numbers::pi;
  }

  for (int i = 0; i < s.count(); ++i) {
    const double from = start[size_t(i)], to = start[size_t(i) + 1];
    const double arc = (to - from) * r;
    if (arc <= 0) continue;
    std::vector<QPointF> poly{c};
    const int steps = std::max(1, static_cast<int>(std::ceil(arc / 3)));
    for (int k = 0; k <= steps; ++k) poly.push_back(rim(from + (to - from) * k / steps, r));
    p.setBrush(s.pointColor(i));
    p.setPen(arc >= 3 ? QPen(Qt::black, 0) : QPen(Qt::NoPen));
    p.drawPolygon(poly.data(), static_cast<int>(poly.size()));
  }
  p.setBrush(Qt::NoBrush);

  if (!s.marksVisible()) return;
  // Each slice's mark stands on an arrow out from the middle of its arc,
  // the box beside the arrow's end on the side away from the centre,
  // centred on it vertically.
  p.setClipRect(L.bounds);
  const int arrow = s.marksArrowLength();
  const MarkFont font(p);
  for (int i = 0; i < s.count(); ++i) {
    const double mid = (start[size_t(i)] + start[size_t(i) + 1]) / 2;
    const QPoint anchor = rim(mid, r).toPoint();
    const QPoint end = rim(mid, r + arrow).toPoint();
    const MarkText text = markText(s, i);
    const QSize size = markSize(font, L, text);
    const bool right = std::cos(mid) >= 0;
    const QRect box(QPoint(right ? end.x() : end.x() - size.width() + 1, end.y() - size.height() / 2), size);
    drawMark(p, font, box, anchor, end, text);
  }
}

void drawLegend(QPainter& p, const Chart& chart, const ChartLayout& L) {
  if (L.legendRect.isEmpty()) return;
  const QRect& box = L.legendRect;
  p.fillRect(box, Qt::white);
  p.setPen(Qt::black);
  p.drawRect(box.adjusted(0, 0, -1, -1));
  // Per row a framed 12 x 10 swatch four pixels in, centred on the row, and
  // the text five pixels right of it, cut at the box's inner edge.
  const int h = L.legendRowHeight;
  for (int i = 0; i < L.legendRows; ++i) {
    const LegendRow row = chart.legendRow(i);
    const int top = box.top() + 4 + i * h;
    const QRect swatch(box.left() + 4, top + (h - 10) / 2, 12, 10);
    p.fillRect(swatch, row.color);
    p.drawRect(swatch.adjusted(0, 0, -1, -1));
    p.drawText(QRect(swatch.right() + 5, top, box.right() - swatch.right() - 8, h), Qt::AlignLeft | Qt::AlignVCenter,
               row.text);
  }
}

}  // namespace

void paintReference(QPainter& p, const Chart& chart, const ChartLayout& L, LineStrokes strokes) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.fillRect(L.bounds, chart.panelColor().isValid() ? chart.panelColor()
                                                    : QGuiApplication::palette().color(QPalette::Button));

  if (L.hasPlot()) {
    if (chart.backWallFilled()) p.fillRect(L.plotRect, Qt::white);
    if (L.axesVisible) drawAxes(p, chart, L);
    if (chart.backWallBorder() || chart.frameVisible()) {
      p.setPen(QPen(Qt::black, 0));
      p.drawRect(L.plotRect.adjusted(-1, -1, 0, 0));
    }
    for (int si = 0; si < chart.seriesCount(); ++si) {
      const ChartSeries& s = chart.series(si);
      if (!s.isActive() || s.count() == 0) continue;
      p.save();
      if (chart.clipPoints()) p.setClipRect(L.plotRect);
      if (s.kind() == SeriesKind::Pie) {
        drawPie(p, s, L);
      } else if (L.axesVisible) {
        // Bars, lines and areas need the axes: without them they are not
        // drawn at all.
        if (s.kind() == SeriesKind::Bar)
          drawBars(p, s, si, L);
        else
          drawLineOrArea(p, s, L, strokes);
        if (s.marksVisible()) {
          p.setClipRect(L.bounds);
          drawAxisMarks(p, s, si, L);
        }
      }
      p.restore();
    }
  }

  const QStringList title = chart.titleLines();
  if (!title.isEmpty()) {
    p.save();
    p.setClipRect(L.bounds);
    p.setPen(Qt::black);
    const int h = QFontMetrics(p.font(), p.device()).height();
    const QRect over = L.hasPlot() ? L.plotRect : L.inner;
    for (qsizetype i = 0; i < title.size(); ++i)
      p.drawText(QRect(over.left(), L.titleRect.top() + static_cast<int>(i) * h, over.width(), h),
                 Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextDontClip, title[i]);
    p.restore();
  }
  drawLegend(p, chart, L);
  p.restore();
}
