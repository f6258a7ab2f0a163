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
// pixel width draw per column only what later bars leave showing. A pie
// draws every slice (which pixels a slice thinner than a pixel takes, only
// the rasterizer's rounding tells), a run of thin slices of one colour as
// one fan; a dense pie (below) draws its thin slices in runs of a pixel of
// rim, each in the colour of its widest slice.
//
// Marks are drawn as if every one were drawn in full, first to last, but
// they are judged from the last to the first: a mark lying wholly under
// later ones is left out, and the others are drawn only within the bounds
// of what still shows of them. The picture is the same.

#include "chartlayout.h"

#include <QPainter>

#include <memory>

// The ground of the mark boxes and the colour of the dotted grid, for any
// drawing that must match the painter's.
inline constexpr QRgb kChartMarkGround = qRgb(255, 255, 225);
inline constexpr QRgb kChartGridColor = qRgb(160, 160, 160);

// A pie with more slices than this to a pixel of its rim, on average, is
// dense: the colour of a pixel inside it may be that of any slice whose
// wedge passes within a pixel of it, as the rasterizer's rounding would
// pick among them anyway. Its ground and outlines are drawn as ever.
inline constexpr double kDenseSlicesPerRimPixel = 4;

struct RenderBuffers;

// The ratio of device pixels to logical ones of a painter that scales the
// same both ways (and translates); 1 for any other mapping, one to one
// included, which is painted as it always was.
double uniformScale(const QPainter& p);

// Paints charts, keeping from one paint to the next the buffers that a
// paint of many points fills (the marks being judged, the columns of a long
// line, the mark layer): memory taken fresh for every paint costs more in
// page faults than the work it holds. The owner of a chart on screen keeps
// one for as long as it lives. One paint at a time.
class ChartRenderer {
 public:
  ChartRenderer();
  ~ChartRenderer();
  ChartRenderer(const ChartRenderer&) = delete;
  ChartRenderer& operator=(const ChartRenderer&) = delete;

  // The chart within bounds, laid out for the painter's font and device.
  void paint(QPainter& painter, const QRect& bounds, const Chart& chart);
  // The chart as laid out already.
  void paint(QPainter& painter, const Chart& chart, const ChartLayout& layout);

 private:
  std::unique_ptr<RenderBuffers> m_buffers;
};

// A one-off paint (a snapshot, a printout), with buffers of its own.
void paintChart(QPainter& painter, const QRect& bounds, const Chart& chart);
void paintChart(QPainter& painter, const Chart& chart, const ChartLayout& layout);

// The layout that paintChart uses for this painter's font and device.
ChartLayout layoutFor(QPainter& painter, const QRect& bounds, const Chart& chart);
