#pragma once

// The marks' buffers that one painting of a chart leaves behind for the
// next, and which marks are drawn.
//
// A long series keeps tens of thousands of marks while they are judged, and
// the mark layer is an image of the chart's size: memory taken fresh for
// every paint costs more in page faults than judging the marks. The
// renderer of a chart on screen keeps these for as long as it lives (see
// ChartRenderer). Only one paint may use them at a time.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QtGlobal>

#include <vector>

// A mark kept for drawing: open is the bounding rectangle of what showed of
// its box when it was judged, arrow whether any of its arrow showed.
struct KeptMark {
  QRect box;
  QRect open;
  QPoint anchor;
  QPoint end;
  int index;
  double value;
  bool arrow;
};

// A judged mark's box and arrow, packed for the placer's cache of judged
// marks; the initial value matches no mark.
struct SeenMark {
  quint64 box = ~quint64{0};
  quint64 size = ~quint64{0};
  quint64 anchor = ~quint64{0};
  quint64 end = ~quint64{0};
  bool operator==(const SeenMark&) const = default;
};

// Visible leaves out what later marks hide; Every draws every mark in full,
// first to last: the same picture, slower (the tests compare the two).
enum class MarkChoice { Visible, Every };

struct MarkBuffers {
  std::vector<KeptMark> keptMarks;
  std::vector<SeenMark> seenMarks;
  QImage markLayer;
};
