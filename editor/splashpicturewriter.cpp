// Build tool:  WRITER FILE
// writes FILE, a C++ source that defines kBuiltFrames (see
// builtsplashpicture.h): the splash picture reduced to its frame at each
// ratio of kBuiltFrameRatios, as drawnFramePicture draws it. The rows are
// bytes in a fixed order, so the source is the same whatever machine
// compiles it; compressed, they take a tenth of their size. Exit status 0 when
// the file was written, 1 when it could not be, 2 on wrong arguments.

#include "splashpicture.h"

#include <QSaveFile>

#include <cstdio>
#include <cstring>

namespace {

QByteArray rowsOf(const QImage& drawn, int bytesPerLine) {
  const QImage picture = drawn.convertToFormat(QImage::Format_RGB888);
  QByteArray rows(qsizetype(bytesPerLine) * picture.height(), '\0');
  for (int y = 0; y < picture.height(); ++y)
    std::memcpy(rows.data() + qsizetype(y) * bytesPerLine, picture.constScanLine(y), size_t(picture.width()) * 3);
  return rows;
}

void appendBytes(QByteArray& out, const QByteArray& bytes) {
  char value[8];
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    std::snprintf(value, sizeof value, "%u,", unsigned(static_cast<unsigned char>(bytes[i])));
    out += value;
    out += i % 20 == 19 ? '\n' : ' ';
  }
  out += '\n';
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argc > 0 ? argv[0] : "splashpicturewriter");
    return 2;
  }
  QByteArray out =
      "// Written by the build (splashpicturewriter.cpp); not to be edited.\n"
      "#include \"builtsplashpicture.h\"\n\n"
      "namespace {\n\n";
  QByteArray table = "const BuiltFrame kBuiltFrames[] = {\n";
  int index = 0;
  for (qreal ratio : kBuiltFrameRatios) {
    const QSize pixels = kSplashPictureFrame * ratio;
    const int bytesPerLine = (pixels.width() * 3 + 3) / 4 * 4;
    const QByteArray compressed = qCompress(rowsOf(drawnFramePicture(pixels), bytesPerLine), 9);
    const QByteArray name = "kFrame" + QByteArray::number(index++);
    out += "// " + QByteArray::number(pixels.width()) + " x " + QByteArray::number(pixels.height()) +
           " (pixel ratio " + QByteArray::number(ratio) + ")\n";
    out += "const unsigned char " + name + "[] = {\n";
    appendBytes(out, compressed);
    out += "};\n\n";
    table += "    {" + QByteArray::number(pixels.width()) + ", " + QByteArray::number(pixels.height()) + ", " +
             QByteArray::number(bytesPerLine) + ", " + name + ", int(sizeof " + name + ")},\n";
  }
  out += "}  // namespace\n\n";
  out += table;
  out += "};\n\n"
         "const int kBuiltFrameCount = int(sizeof kBuiltFrames / sizeof kBuiltFrames[0]);\n";
  QSaveFile file(QString::fromLocal8Bit(argv[1]));
  if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit()) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
