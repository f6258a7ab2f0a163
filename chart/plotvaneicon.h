#pragma once

#include <QImage>

// The chart program's icon, drawn in code at any square size: a sheet with a
// pie chart and three bars of rising height on a base line.
QImage plotvaneIcon(int side);
