#pragma once

// The splash frame's pictures that the build drew (splashpicturewriter.cpp
// writes them into a source of the windows' library), and reading them back.

#include <QImage>
#include <QSize>

// One picture: its 24-bit rows (red, green, blue bytes; each row padded with
// zeros to whole 32-bit words), compressed with qCompress.
struct BuiltFrame {
  int width, height, bytesPerLine;
  const unsigned char* compressed;
  int size;
};

// Written by the build, one per ratio of kBuiltFrameRatios.
extern const BuiltFrame kBuiltFrames[];
extern const int kBuiltFrameCount;

// drawnFramePicture(pixels) as the build made it, for the frame at each of
// those ratios (kSplashPictureFrame * ratio pixels): the same pixels without
// the drawing, in 24-bit colour. A null image for any other size.
QImage builtFramePicture(QSize pixels);
