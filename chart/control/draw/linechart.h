#pragma once

// Line and area series: a few points to a pixel column drawn segment by
// segment; many drawn per column as the vertical run from the lowest to the
// highest point and the joins to the neighbouring columns; an area's band
// sampled at each column's centre. Point markers over the line.

#include "chartlayout.h"

#include <QPainter>

class AxisMarks;

// What drawing a series of this kind keeps from one paint to the next.
struct LineBuffers {};

// Draws series si as a line or an area (nothing for other kinds), handing
// the runs of a pixel column to marks (when given) as it walks them.
void paintLineOrArea(QPainter& p, const Chart& chart, const ChartLayout& L, int si, AxisMarks* marks,
                     LineBuffers& buffers);
