#pragma once

// Draws a chart into any painter and rectangle: the screen, the snapshot
// bitmap or a printer page take the same routine.
//
// Order: panel, plot area, grid and axes, each active series in the order
// added (so the last added lies on top, as the hit test expects), marks,
// title, legend.
//
// Many points are drawn reduced to what the pixels can show: a line keeps
// per pixel column its lowest and highest point and the joins to its
// neighbours; an area samples its band at each column's centre; bars of one
// pixel width drop bars wholly covered by later ones in the same column; a
// pie joins slices narrower than a pixel at the rim. Marks of bars, lines
// and areas are taken first to last, and one that would fall wholly on an
// earlier drawn one (same anchor, no wider) is left out. The marks kept are
// then judged from the last to the first: a mark lying wholly under later
// ones is left out, and the others are drawn only within the bounds of what
// still shows of them, which gives the picture of drawing every kept mark
// in full. Thin pie slices of one joined group share the group's mark
// anchor.

#include "chartlayout.h"

#include <QPainter>

void paintChart(QPainter& painter, const QRect& bounds, const Chart& chart);
void paintChart(QPainter& painter, const Chart& chart, const ChartLayout& layout);

// The layout that paintChart uses for this painter's font and device.
ChartLayout layoutFor(QPainter& painter, const QRect& bounds, const Chart& chart);
