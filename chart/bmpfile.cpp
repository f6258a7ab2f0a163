/*
 * Encodes a picture entirely in memory, using a QBuffer as the output device.
 */
#include "bmpfile.h"

#include <QBuffer>
#include <QImage>

QByteArray bmpBytes(const QImage& picture) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!picture.save(&buffer, "BMP"))
    return {};
  return bytes;
}
