#pragma once

// The splash window's picture (a quill over a sheet of writing paper),
// drawn in code, and the same picture reduced to the frame the window shows
// it in. The frame at the usual pixel ratios is built into the program
// (splashpicturewriter.cpp writes it at build time, builtsplashpicture.h
// reads it): drawing it takes longer than everything else the window does
// before it shows.

#include <QImage>
#include <QRect>
#include <QSize>

class QPainter;

// The splash picture, 584 x 600 in 24-bit colour; drawn scale times as
// large in each direction when asked for more pixels.
QImage splashPicture(int scale = 1);
// Paints the splash picture in its own 584 x 600 coordinates, the sky
// filling area (in the same coordinates; at least the picture).
void paintSplashPicture(QPainter& p, QRect area);

// The frame the splash shows its picture in (Image1's size).
inline constexpr QSize kSplashPictureFrame(337, 289);

// The picture reduced to pixels, in the 32-bit format a pixmap keeps:
// drawn the whole number of times larger that it only ever shrinks into
// them (once for the frame at ratio 1 and up to 1.7, twice at 2), then
// reduced smoothly. Drawn afresh on each call.
QImage drawnFramePicture(QSize pixels);

// The pixel ratios whose frame the build draws: the usual one and the
// usual ones of larger screens.
inline constexpr qreal kBuiltFrameRatios[] = {1.0, 1.5, 2.0};
