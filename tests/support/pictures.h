#pragma once

// Telling a picture drawn at a screen's resolution from one magnified.

#include <QImage>

// 2 x 2 blocks of device pixels whose four pixels are not all alike. A
// picture magnified from one drawn at half the resolution has none; one
// drawn at the full resolution has them wherever an edge, a curve or a
// letter runs.
inline int fineBlocks(const QImage& picture) {
  const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
  int fine = 0;
  for (int y = 0; y + 1 < image.height(); y += 2) {
    for (int x = 0; x + 1 < image.width(); x += 2) {
      const QRgb c = image.pixel(x, y);
      fine += image.pixel(x + 1, y) != c || image.pixel(x, y + 1) != c || image.pixel(x + 1, y + 1) != c;
    }
  }
  return fine;
}
