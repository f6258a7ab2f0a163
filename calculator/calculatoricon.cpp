#include "calculatoricon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kWidth = 97;
constexpr int kHeight = 102;

// Paints the calculator in its own 97 x 102 coordinates.
void paintCalculator(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);

  // Body.
  QLinearGradient body(0, 0, kWidth, kHeight);
  body.setColorAt(0, QColor(96, 104, 120));
  body.setColorAt(1, QColor(40, 44, 56));
  p.setPen(QPen(QColor(20, 22, 28), 2));
  p.setBrush(body);
  p.drawRoundedRect(QRectF(8, 2, 81, 98), 9, 9);

  // Display with a figure of segments.
  p.setPen(QPen(QColor(30, 40, 30), 1.5));
  p.setBrush(QColor(176, 206, 150));
  p.drawRoundedRect(QRectF(16, 10, 65, 22), 3, 3);
  p.setPen(QPen(QColor(30, 50, 30), 2.5, Qt::SolidLine, Qt::RoundCap));
  for (int d = 0; d < 3; ++d) {
    const qreal x = 50 + d * 10;
    p.drawLine(QPointF(x, 15), QPointF(x + 6, 15));
    p.drawLine(QPointF(x + 6, 15), QPointF(x + 6, 27));
    if (d != 1)
      p.drawLine(QPointF(x, 27), QPointF(x + 6, 27));
  }

  // Keys: four rows of three grey keys and an orange column of operations.
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      const QRectF key(16 + col * 17, 40 + row * 14.5, 13, 11);
      const bool operation = col == 3;
      p.setPen(QPen(QColor(20, 20, 20), 1));
      p.setBrush(operation ? QColor(238, 140, 40) : QColor(222, 222, 226));
      p.drawRoundedRect(key, 2.5, 2.5);
    }
  }
  // The equals key along the bottom.
  p.setBrush(QColor(70, 150, 220));
  p.drawRoundedRect(QRectF(16, 99 - 8 - 3, 64, 7), 2.5, 2.5);
}

// 256 colours, as the icon was drawn for.
QImage inIconColours(const QImage& image) {
  return image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AutoColor)
      .convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

QImage calculatorIcon() {
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  paintCalculator(p);
  p.end();
  return inIconColours(image);
}

QImage calculatorIcon(int side) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  // The drawing is taller than wide: it fills the height, centred across.
  const qreal scale = qreal(side) / kHeight;
  p.translate((side - kWidth * scale) / 2, 0);
  p.scale(scale, scale);
  paintCalculator(p);
  p.end();
  return inIconColours(image);
}
