#pragma once

// The BMP file of a picture: the snapshot the editors write and the file
// the preview window saves are both these bytes.

#include <QByteArray>

class QImage;

// A picture as the bytes of a BMP file; empty when it cannot be encoded.
QByteArray bmpBytes(const QImage& picture);
