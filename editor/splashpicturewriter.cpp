// Build tool:  WRITER FILE
// writes FILE, a C++ source that defines builtFramePicture() (see
// splashpicture.h): the splash picture reduced to its frame at pixel ratio
// 1, as drawnFramePicture draws it. The pixels are written as 32-bit values,
// so the source holds the same picture whatever machine compiles it. Exit
// status 0 when the file was written, 1 when it could not be, 2 on wrong
// arguments.

#include "splashpicture.h"

#include <QSaveFile>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argc > 0 ? argv[0] : "splashpicturewriter");
    return 2;
  }
  const QImage picture = drawnFramePicture(kSplashPictureFrame);
  QByteArray out;
  out.reserve(picture.width() * picture.height() * 12 + 1024);
  out += "// Written by the build (splashpicturewriter.cpp); not to be edited.\n"
         "#include \"splashpicture.h\"\n\n"
         "namespace {\n\n"
         "const quint32 kPixels[] = {\n";
  char value[16];
  for (int y = 0; y < picture.height(); ++y) {
    const auto* line = reinterpret_cast<const quint32*>(picture.constScanLine(y));
    for (int x = 0; x < picture.width(); ++x) {
      std::snprintf(value, sizeof value, "0x%08x,", unsigned(line[x]));
      out += value;
      out += (x % 8 == 7 || x + 1 == picture.width()) ? '\n' : ' ';
    }
  }
  out += "};\n\n"
         "}  // namespace\n\n"
         "QImage builtFramePicture() {\n";
  out += QByteArray("  return QImage(reinterpret_cast<const uchar*>(kPixels), ") +
         QByteArray::number(picture.width()) + ", " + QByteArray::number(picture.height()) + ", " +
         QByteArray::number(picture.width() * 4) + ", QImage::Format_RGB32);\n}\n";
  QSaveFile file(QString::fromLocal8Bit(argv[1]));
  if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit()) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
