#include "splashpicture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

void paintSplashPicture(QPainter& p, QRect area) {
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 600);
  sky.setColorAt(0, QColor(18, 32, 74));
  sky.setColorAt(1, QColor(70, 30, 90));
  p.fillRect(area, sky);

  // A sheet of writing paper, slightly turned.
  p.save();
  p.translate(292, 320);
  p.rotate(-8);
  p.setPen(QPen(QColor(120, 100, 70), 3));
  p.setBrush(QColor(250, 244, 226));
  p.drawRect(QRectF(-170, -220, 340, 440));
  p.setPen(QPen(QColor(150, 170, 220), 2));
  for (int y = -160; y <= 190; y += 30)
    p.drawLine(QPointF(-140, y), QPointF(140, y));
  p.setPen(QPen(QColor(220, 120, 120), 2));
  p.drawLine(QPointF(-110, -220), QPointF(-110, 220));
  // Handwriting.
  p.setPen(QPen(QColor(20, 30, 110), 4, Qt::SolidLine, Qt::RoundCap));
  for (int line = 0; line < 6; ++line) {
    QPainterPath ink;
    const qreal y = -168 + line * 30;
    ink.moveTo(-95, y);
    for (int k = 0; k < 12; ++k)
      ink.quadTo(-90 + k * 20, y - 14 + (k % 3) * 5, -80 + k * 20, y);
    p.drawPath(ink);
  }
  p.restore();

  // The quill.
  QPainterPath feather;
  feather.moveTo(520, 40);
  feather.cubicTo(420, 80, 340, 220, 300, 420);
  feather.cubicTo(380, 280, 470, 180, 520, 40);
  QLinearGradient vane(300, 420, 520, 40);
  vane.setColorAt(0, QColor(255, 255, 255));
  vane.setColorAt(1, QColor(200, 210, 240));
  p.setPen(QPen(QColor(90, 90, 110), 2));
  p.setBrush(vane);
  p.drawPath(feather);
  p.setPen(QPen(QColor(60, 40, 20), 5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(300, 420), QPointF(280, 470));

  QRadialGradient glow(280, 470, 40);
  glow.setColorAt(0, QColor(255, 230, 120, 200));
  glow.setColorAt(1, QColor(255, 230, 120, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(glow);
  p.drawEllipse(QPointF(280, 470), 40, 40);
}

namespace {

// The picture is drawn scale times as large into a 32-bit image: the raster
// engine paints that format natively, about three times as fast as the
// 24-bit one the picture is kept in, and with the same pixels (8 bits a
// channel either way, nothing translucent).
QImage drawnPicture(int scale) {
  QImage image(584 * scale, 600 * scale, QImage::Format_RGB32);
  QPainter p(&image);
  p.scale(scale, scale);
  paintSplashPicture(p, image.rect());
  p.end();
  return image;
}

}  // namespace

QImage splashPicture(int scale) { return drawnPicture(scale).convertToFormat(QImage::Format_RGB888); }

QImage drawnFramePicture(QSize pixels) {
  const int scale = std::max({1, int(std::ceil(pixels.width() / 584.0)), int(std::ceil(pixels.height() / 600.0))});
  // Reduced from the 24-bit picture: the toolkit reduces some formats by
  // other means than others at some ratios.
  return splashPicture(scale)
      .scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
      .convertToFormat(QImage::Format_RGB32);
}
