#include "plotvaneicon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// The picture is laid out on a 16 x 16 grid; edges are rounded to whole
// pixels so the small sizes stay sharp.
struct Grid {
  qreal unit;
  qreal at(qreal cell) const { return std::round(cell * unit); }
  QRectF rect(qreal left, qreal top, qreal right, qreal bottom) const {
    return QRectF(QPointF(at(left), at(top)), QPointF(at(right), at(bottom)));
  }
};

}  // namespace

QImage plotvaneIcon(int side) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  const Grid g{side / 16.0};
  // Outlines one pixel wide up to 32 pixels, thicker above; below 32 pixels
  // the bars and slices are too small for rims of their own.
  const qreal line = std::max<qreal>(1, std::round(side / 32.0));
  const bool rims = side >= 32;

  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);

  // The sheet: a light card with a dark rim.
  const QRectF sheet = g.rect(0.5, 1, 15.5, 15).adjusted(line / 2, line / 2, -line / 2, -line / 2);
  QLinearGradient paper(sheet.topLeft(), sheet.bottomRight());
  paper.setColorAt(0, QColor(255, 255, 255));
  paper.setColorAt(1, QColor(222, 230, 242));
  p.setPen(QPen(QColor(60, 72, 92), line, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  p.setBrush(paper);
  const qreal corner = std::max<qreal>(1, g.unit * 1.2);
  p.drawRoundedRect(sheet, corner, corner);

  // Three bars of rising height, each with a darker rim.
  struct Bar {
    qreal left, top;
    QColor fill;
  };
  const Bar bars[] = {
      {6.5, 9.5, QColor(59, 125, 216)},
      {9, 6.5, QColor(63, 163, 77)},
      {11.5, 3.5, QColor(232, 137, 44)},
  };
  const qreal base = 13;
  for (const Bar& bar : bars) {
    const QRectF r = g.rect(bar.left, bar.top, bar.left + 2, base);
    p.setPen(Qt::NoPen);
    if (rims) {
      p.setBrush(bar.fill.darker(150));
      p.drawRect(r);
      p.setBrush(bar.fill);
      p.drawRect(r.adjusted(line, line, -line, 0));
    } else {
      p.setBrush(bar.fill);
      p.drawRect(r);
    }
  }
  // The base line under the bars.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(60, 72, 92));
  p.drawRect(QRectF(g.at(2), g.at(base), g.at(14.5) - g.at(2), line));

  // The pie in the upper left: three slices, the red one pulled out.
  const QPointF centre(g.unit * 4.5, g.unit * 6);
  const qreal radius = g.unit * 2.9;
  struct Slice {
    int start, span;  // degrees, counter-clockwise from three o'clock
    QColor fill;
  };
  const Slice slices[] = {
      {90, 150, QColor(59, 125, 216)},
      {240, 120, QColor(250, 200, 60)},
      {0, 90, QColor(214, 64, 52)},
  };
  const QPen rim = rims ? QPen(QColor(60, 72, 92), line * 0.75) : QPen(Qt::NoPen);
  for (const Slice& slice : slices) {
    QPointF c = centre;
    if (slice.start == 0) {
      // Pulled out along the slice's middle.
      const qreal away = g.unit * 0.6;
      c += QPointF(away * std::cos(M_PI / 4), -away * std::sin(M_PI / 4));
    }
    const QRectF box(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);
    QPainterPath path(c);
    path.arcTo(box, slice.start, slice.span);
    path.closeSubpath();
    p.setPen(rim);
    p.setBrush(slice.fill);
    p.drawPath(path);
  }
  p.end();
  return image;
}
