#pragma once

// Pie series: every slice drawn in order, thin ones of one colour as fans,
// a dense pie's thin slices in runs of a pixel of rim; the marks on arrows
// out from the middle of each slice's arc.

#include "chartlayout.h"
#include "markbuffers.h"

#include <QPainter>

// What drawing a series of this kind keeps from one paint to the next.
struct PieBuffers {};

void paintPie(QPainter& p, const Chart& chart, const ChartLayout& L, int si, MarkChoice choice, MarkBuffers& cache,
              PieBuffers& buffers);
