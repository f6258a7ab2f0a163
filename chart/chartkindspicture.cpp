/*
 * Decodes JPEG bytes into an RGB image with libjpeg, and paints the built-in picture from a copy
 * cached at first use.
 */
#include "chartkindspicture.h"

#include <QPainter>

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace {

// libjpeg reports fatal errors through error_exit; jump back instead of
// letting it end the process.
struct ErrorManager {
  // Must stay the first member: info->err points at it, and onError casts that pointer back to
  // ErrorManager.
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

void onError(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1); }
void onMessage(j_common_ptr, int) {}

}  // namespace

QImage decodeJpeg(const QByteArray& bytes) {
  if (bytes.isEmpty())
    return {};
  jpeg_decompress_struct info{};
  ErrorManager errors{};
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = onError;
  errors.base.emit_message = onMessage;
  QImage image;
  // Returns 0 when set and 1 when onError jumps back, so it must precede the libjpeg calls that
  // can fail. Destroying info is valid even if creation failed, because it was zeroed.
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    return {};
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()),
               static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&info);
    return {};
  }
  // Set after the header is read, which picks a default, and before decompression starts; it
  // matches Format_RGB888's three bytes per pixel.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  image = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB888);
  while (info.output_scanline < info.output_height) {
    // Asking for each row's address respects QImage's padding of rows to four bytes.
    JSAMPROW row = image.scanLine(int(info.output_scanline));
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return image;
}

ChartKindsPicture::ChartKindsPicture(QWidget* parent) : QWidget(parent) {}

const QImage& ChartKindsPicture::picture() const {
  if (!m_decoded) {
    m_picture = decodeJpeg(chartKindsJpeg());
    // A separate flag, so a failed decode, which leaves a null image, is not repeated at every
    // paint.
    m_decoded = true;
  }
  return m_picture;
}

void ChartKindsPicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(QPoint(0, 0), picture());
}
