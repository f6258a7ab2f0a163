#pragma once

// Bar series: each bar a filled rectangle framed in black from four pixels
// of width on; bars of one pixel, many to a column, drawn per column as
// only what later bars leave showing.

#include "chartlayout.h"

#include <QPainter>
#include <QRect>

#include <vector>

class AxisMarks;

// What shows of a bar series, worked out before any of it is drawn, and
// kept from one paint to the next so that a paint allocates nothing.
struct BarBuffers {
  // Bars drawn whole: each one's rectangle and point index (its colour).
  struct Bar {
    QRect rect;
    int index;
  };
  // One-pixel bars, many to a column: the rows from..to of column that
  // the bar of point index shows (top to bottom).
  struct Piece {
    int column, from, to, index;
  };
  std::vector<Bar> bars;
  std::vector<Piece> pieces;
  bool framed = false;  // bars wide enough for a black frame
};

// Works out what shows of series si's bars into buffers, handing the runs
// of a pixel column to marks (when given) as it walks them. Arithmetic of
// its own only: nothing is drawn.
void reduceBars(const Chart& chart, const ChartLayout& L, int si, AxisMarks* marks, BarBuffers& buffers);
// Draws what reduceBars left in buffers.
void drawBars(QPainter& p, const ChartSeries& s, const BarBuffers& buffers);
