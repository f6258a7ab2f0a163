#pragma once

// Bar series: each bar a filled rectangle framed in black from four pixels
// of width on; bars of one pixel, many to a column, drawn per column as
// only what later bars leave showing.

#include "chartlayout.h"

#include <QPainter>

class AxisMarks;

// What drawing a series of this kind keeps from one paint to the next.
struct BarBuffers {};

// Draws series si as bars, handing the runs of a pixel column to marks
// (when given) as it walks them.
void paintBars(QPainter& p, const Chart& chart, const ChartLayout& L, int si, AxisMarks* marks, BarBuffers& buffers);
