#pragma once

#include <QImage>

// The program's icon: a pocket calculator, 97 x 102 pixels in 256 colours.
QImage calculatorIcon();
