#pragma once

// Pie series: every slice drawn in order, thin ones of one colour as fans,
// a dense pie's thin slices in runs of a pixel of rim; the marks on arrows
// out from the middle of each slice's arc.
//
// Drawn in two stages: reducePie works out the slices' angles, the wedges
// (each a polygon and a colour), the arrows of the marks and the marks worth
// offering, in arithmetic of its own; paintPie then hands the wedges to the
// fill and the painter and the marks to the placer.

#include "chartlayout.h"
#include "markbuffers.h"

#include <QColor>
#include <QPainter>
#include <QPoint>
#include <QPointF>
#include <QRect>

#include <vector>

class MarkPlacer;

// Where the pie lies, in the painter's coordinates. oneToOne: the painter
// maps pixels one to one (at most a whole-pixel translation), so that the
// rasterizer's grid of 1/64 pixel is known.
struct PieFrame {
  QPointF centre;
  double radius = 0;
  bool oneToOne = false;
};

// A polygon filled in one colour: a fan of thin slices, or one wedge with
// its rim in chords of at most three pixels. Its points are PieBuffers::points
// from pointsBegin to pointsEnd - 1: the centre, then the rim.
struct PieWedge {
  int first, end;  // the slices from first to end - 1 lie in it
  int pointsBegin, pointsEnd;
  QColor color;
  bool outlined;  // the polygon is outlined in black once filled
};

// A mark's arrow: from anchor on the rim out to end, the box on the right of
// end or on its left. The quarter of the circle the slice's middle is in
// keeps a run of equal arrows inside one quarter.
struct PieArrow {
  QPoint anchor, end;
  bool right;
  double quarter;
  bool operator==(const PieArrow&) const = default;
};

// The slices from first to last, whose arrows are all arrow.
struct PieArrowRun {
  int first, last;
  PieArrow arrow;
};

// A mark to offer to the placer, as MarkPlacer::offer takes it.
struct PieMark {
  QRect box;
  QPoint anchor, end;
  int index;
  double value;
};

// What drawing a series of this kind keeps from one paint to the next: the
// reduce stage's results, refilled in place.
struct PieBuffers {
  // angles[i] and angles[i + 1]: where slice i starts and ends, in radians
  // counter-clockwise from three o'clock.
  std::vector<double> angles;
  std::vector<QPointF> points;  // every wedge's polygon, one after another
  std::vector<PieWedge> wedges;  // in the order they are drawn
  std::vector<PieArrowRun> arrows;  // the last slices' first, covering every slice
  std::vector<PieMark> marks;  // in the order they are offered, last first
};

// The reduce stage of series s. marks: the placer that will judge the
// marks, which sizes their boxes; null when no marks are drawn (then no
// arrows nor marks are worked out). Visible leaves out the marks that a
// later mark of the same arrow hides wholly. Returns false when there is no
// pie to draw (no radius, or sizes summing to nothing).
bool reducePie(const ChartSeries& s, const PieFrame& frame, const MarkPlacer* marks, MarkChoice choice,
               PieBuffers& out);

void paintPie(QPainter& p, const Chart& chart, const ChartLayout& L, int si, MarkChoice choice, MarkBuffers& cache,
              PieBuffers& buffers);
