/*
 * Finds the table entry whose size equals the requested one and inflates it into an image that
 * owns its rows and releases them through freeRows.
 */
#include "builtsplashpicture.h"

#include <QByteArray>

namespace {

void freeRows(void* rows) { delete static_cast<QByteArray*>(rows); }

}  // namespace

QImage builtFramePicture(QSize pixels) {
  for (int i = 0; i < kBuiltFrameCount; ++i) {
    const BuiltFrame& frame = kBuiltFrames[i];
    if (pixels != QSize(frame.width, frame.height))
      continue;
    // The image takes the rows as they are inflated, without a copy.
    auto* rows = new QByteArray(qUncompress(frame.compressed, frame.size));
    // A failed qUncompress gives an empty array, which ends here as a null image.
    if (rows->size() != qsizetype(frame.bytesPerLine) * frame.height) {
      delete rows;
      return QImage();
    }
    return QImage(reinterpret_cast<uchar*>(rows->data()), frame.width, frame.height, frame.bytesPerLine,
                  QImage::Format_RGB888, freeRows, rows);
  }
  return QImage();
}
