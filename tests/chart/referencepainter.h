#pragma once

// A plain reference for paintChart: the same chart drawn by ordinary
// QPainter calls, every bar, band, segment, pointer, slice and mark in full,
// first to last, with no reduction, no skipping and no caches. It shares
// with the real painter only the layout (the caller passes the one that
// layoutFor gives) and the colours (the palette, the series' and points'
// colours, the mark ground and the grid colour); everything else is drawn
// here again from the drawing rules alone, so that a picture of the real
// painter that differs from this one shows a fault of its reductions.
//
// The rules, in the order things are drawn:
// - The panel fills the bounds; the plot is filled white (when the chart
//   fills its back wall), then come the grid, the ticks and the axis labels
//   (when it shows axes), then the black frame just outside the plot.
// - Each active series in the order added, clipped to the plot when the
//   chart clips its points; bars, lines and areas only when the chart shows
//   axes. Bars as ChartLayout::barRect in the point's colour (outlined in
//   black when four or more pixels wide); an area as one band per segment
//   down to the plot's bottom, in the colour of the segment's right point,
//   with a black outline over all bands; a line as hairline segments
//   without antialiasing, each in the colour of its right point when the
//   series colours each point; point markers last. A pie as one polygon per
//   slice, its rim in chords of at most three pixels, outlined when its arc
//   is three pixels or more.
// - After the series' own shapes, its marks, clipped to the chart's bounds
//   rather than the plot, first to last: each the black arrow from its
//   anchor, the box (the text and three pixels each side, markHeight high)
//   framed in black on the mark ground, and its text from the box's left
//   plus three and its top plus one. The mark of a bar stands over the
//   middle of its top (hangs under its bottom when negative), that of a
//   point over its pixel, the box centred on the arrow; that of a slice at
//   the end of an arrow out from the middle of its arc, the box beside it
//   on the side away from the centre. A value's text is set in cells, each
//   character centred in one as wide as its rounded advance, a digit in one
//   as wide as the widest digit; a label is set as one run of text.
// - The title lines, centred over the plot and cut only at the chart's
//   edge; the legend.

#include "chartlayout.h"

#include <QPainter>

// How a line of one colour (a line series without colour per point, an
// area's outline) goes to Qt: segment by segment, or as one polyline through
// all its points. Both draw every segment in full, but Qt's cosmetic
// stroker sets a few pixels at the joins of a polyline that the segments
// drawn one by one leave out (beside the end of a steep segment that a flat
// one follows).
enum class LineStrokes { OneByOne, Polyline };

void paintReference(QPainter& painter, const Chart& chart, const ChartLayout& layout,
                    LineStrokes strokes = LineStrokes::OneByOne);
