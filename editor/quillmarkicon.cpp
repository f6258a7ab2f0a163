#include "quillmarkicon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

QImage quillmarkIcon(int side) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  // The picture is laid out on a 16 x 16 grid; straight edges are rounded to
  // whole pixels so the small sizes stay sharp.
  const qreal unit = side / 16.0;
  const auto at = [unit](qreal cell) { return std::round(cell * unit); };
  // Outlines one pixel wide up to 32 pixels, thicker above.
  const qreal line = std::max<qreal>(1, std::round(side / 32.0));
  const QColor ink(60, 72, 92);

  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);

  // The page, its upper right corner folded down.
  const qreal h = line / 2;
  const qreal left = at(2) + h, top = at(0.5) + h, right = at(13) - h, bottom = at(15.5) - h;
  const qreal fold = at(3.5);
  QPainterPath page;
  page.moveTo(left, top);
  page.lineTo(right - fold, top);
  page.lineTo(right, top + fold);
  page.lineTo(right, bottom);
  page.lineTo(left, bottom);
  page.closeSubpath();
  QLinearGradient paper(left, top, right, bottom);
  paper.setColorAt(0, QColor(255, 255, 255));
  paper.setColorAt(1, QColor(232, 236, 242));
  p.setPen(QPen(ink, line, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  p.setBrush(paper);
  p.drawPath(page);
  QPainterPath flap;
  flap.moveTo(right - fold, top);
  flap.lineTo(right - fold, top + fold);
  flap.lineTo(right, top + fold);
  flap.closeSubpath();
  p.setBrush(QColor(200, 208, 220));
  p.drawPath(flap);

  // Lines of text: one pixel high at 16 pixels, ending at ragged widths; the
  // last one stops where the quill writes.
  const qreal stroke = std::max<qreal>(1, std::round(unit * 0.8));
  const qreal ends[] = {8.5, 11, 10, 11, 6.5};
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(122, 134, 153));
  for (int i = 0; i < 5; ++i) {
    const qreal y = at(4 + 2.2 * i);
    const qreal x = at(4);
    p.drawRect(QRectF(x, y, at(ends[i]) - x, stroke));
  }

  // The quill: a feather from the upper right down to its nib on the last
  // line, built along its own axis.
  const QPointF nib(unit * 7.2, unit * 14.2);
  const QPointF tip(unit * 14.8, unit * 1.7);
  const QLineF axis(nib, tip);
  p.save();
  p.translate(nib);
  p.rotate(-axis.angle());
  const qreal length = axis.length();
  const qreal width = unit * 2.6;
  // The vane: widest two thirds of the way up, narrowing to the shaft.
  QPainterPath vane;
  vane.moveTo(length * 0.22, 0);
  vane.cubicTo(length * 0.45, -width * 0.9, length * 0.85, -width * 0.7, length, 0);
  vane.cubicTo(length * 0.8, width * 0.55, length * 0.45, width * 0.6, length * 0.22, 0);
  QLinearGradient feather(0, -width, 0, width);
  feather.setColorAt(0, QColor(92, 110, 214));
  feather.setColorAt(1, QColor(40, 52, 140));
  p.setPen(QPen(QColor(28, 34, 90), std::max<qreal>(0.75, line * 0.75)));
  p.setBrush(feather);
  p.drawPath(vane);
  // The shaft (too fine to show below 32 pixels), and the dark nib at its
  // end.
  if (side >= 32) {
    p.setPen(QPen(QColor(236, 226, 200), unit * 0.35, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(length * 0.2, 0), QPointF(length * 0.95, 0));
  }
  QPainterPath point;
  point.moveTo(0, 0);
  point.lineTo(length * 0.24, -unit * 0.55);
  point.lineTo(length * 0.24, unit * 0.55);
  point.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(40, 40, 48));
  p.drawPath(point);
  p.restore();
  p.end();
  return image;
}
