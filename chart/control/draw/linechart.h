#pragma once

// Line and area series, in two stages. The reduce stage turns the points in
// view into plain data with arithmetic of our own: with a few points to a
// pixel column, the pixel polyline through all of them; with many, per
// column the vertical run from the lowest to the highest point and the
// joins to the neighbouring columns, and an area's band sampled at each
// column's centre; and the point markers that will show. The draw stage
// hands that data to the painter, or writes the runs and joins of one opaque
// colour straight into a plain image where the painter would put exactly
// those pixels there.

#include "chartlayout.h"

#include <QColor>
#include <QLine>
#include <QPainter>
#include <QRgb>

#include <vector>

class AxisMarks;

// A pixel column of a line with many points to a column: its points run
// from row top (the highest) to row low, and the line enters the column at
// its first point's row and leaves at its last point's row.
struct LineColumn {
  int x;
  int top, low;
  int entry, exit;
  int first;      // the index of the column's first point
  int piecesEnd;  // coloured point by point: the column's pieces end here in LineReduction::pieces
  QRgb entryColor;  // coloured point by point: the colour of the join into the column
};

// Coloured point by point, each pixel keeps the colour of the last segment
// through it: within a column, the rows from..to show the segment of this
// colour.
struct LinePiece {
  int from, to;
  QRgb color;
};

// The one-pixel band of an area at column x, from row top down to
// LineReduction::bottom (not included).
struct AreaBand {
  int x, top;
  QRgb color;
};

// A point marker around the pixel at.
struct LineMarker {
  QPoint at;
  QRgb color;
};

struct LineReduction {
  enum class Form { Nothing, Polyline, Columns };
  Form form = Form::Nothing;
  bool area = false;
  bool colorEachSegment = false;  // a line (not an area) coloured point by point
  QColor lineColor;               // else the line's one colour
  int bottom = 0;                 // the row under the plot, where an area's bands end

  // Polyline: the pixels of the points in view, in order; with an area or a
  // line coloured point by point, beside each the colour of its point, which
  // is that of the segment (and the band) that ends at it.
  std::vector<QPoint> polyline;
  std::vector<QRgb> pointColors;

  // Columns: from the rightmost column to the leftmost, and for a line
  // coloured point by point the pieces of each in the same order. An area's
  // bands come left to right.
  std::vector<LineColumn> columns;
  std::vector<LinePiece> pieces;
  std::vector<AreaBand> bands;

  // The point markers that show, in the order they are drawn.
  std::vector<LineMarker> markers;
};

// What drawing a series of this kind keeps from one paint to the next: the
// reduce stage's result and the draw stage's hairlines, so that a paint in
// the steady state allocates nothing.
struct LineBuffers {
  LineReduction reduced;
  std::vector<QLine> lines;
};

// The reduce stage of series si (Form::Nothing for other kinds), handing the
// runs of a pixel column to marks (when given) as it walks them.
void reduceLineOrArea(const Chart& chart, const ChartLayout& L, int si, AxisMarks* marks, LineBuffers& buffers);

// The draw stage.
void drawLineOrArea(QPainter& p, const LineReduction& reduced, std::vector<QLine>& lines);

// Both stages: draws series si as a line or an area (nothing for other
// kinds), handing the runs of a pixel column to marks (when given).
void paintLineOrArea(QPainter& p, const Chart& chart, const ChartLayout& L, int si, AxisMarks* marks,
                     LineBuffers& buffers);
