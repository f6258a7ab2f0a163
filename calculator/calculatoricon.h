#pragma once

#include <QImage>

// The program's icon: a pocket calculator, 97 x 102 pixels in 256 colours.
QImage calculatorIcon();

// The same drawing on a square of side x side pixels (the desktop's icon
// theme sizes), centred, in 256 colours as well.
QImage calculatorIcon(int side);
