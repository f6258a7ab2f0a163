#pragma once

// What the renderer keeps from one paint to the next, and the paint itself
// with the choice of marks that the tests compare.
//
// Each kind of series is drawn in two stages: a reduce stage turns the
// points in view into plain data (the runs of pixel columns, the bars that
// show, the wedges, the marks that show), with arithmetic of our own only;
// then a short draw stage hands that data to the painter. Qt's raster code
// may leave the processor's vector state dirty (see vectorstate.h), so the
// state is cleared where a reduce stage starts (vectorstate.h names the two
// places outside the reduce stages that clear as well).

#include "barchart.h"
#include "chartpainter.h"
#include "linechart.h"
#include "markbuffers.h"
#include "piechart.h"

struct RenderBuffers {
  MarkBuffers marks;
  BarBuffers bars;
  LineBuffers lines;
  PieBuffers pies;
};

void paintChartStages(QPainter& p, const Chart& chart, const ChartLayout& L, MarkChoice choice, RenderBuffers& buffers);
