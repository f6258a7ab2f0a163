#pragma once

// Solid polygons filled without antialiasing, with the pixels written
// straight into the image the painter draws on.
//
// A pie of a thousand slices is a thousand thin polygons. Qt's raster
// painter spends most of its time on each one setting up and walking its
// scan lines, not on the few pixels each slice fills. This fill makes the
// same choice of pixels as that painter does, and writes them itself:
//
// - each corner is mapped by the painter's translation and put on a grid
//   of 1/64 pixel, rounded to the nearest point;
// - an edge crosses the pixel rows whose centres lie below its upper end
//   and not below its lower end; where it crosses a row is worked out in
//   fixed point with 16 bits of fraction, stepping by its slope from the
//   first row it crosses;
// - in each row, the pixels from one crossing up to the next are filled,
//   then the run up to the one after is left out, and so on (the odd-even
//   rule of QPainter::drawPolygon).
//
// Polygons that share an edge therefore never share a pixel, as with the
// painter, and none is left out between them. The test compares the two
// over many random polygons, so a Qt that chooses its pixels differently
// shows up there.
//
// The painter is bypassed only where that changes nothing but the speed:
// its device is a 32-bit image, it maps by a translation alone, draws
// opaque colours over what is there (no antialiasing, no opacity, the
// usual composition), and its clip and the system's (each one rectangle at
// most) hold the whole area the polygons lie in. Anywhere else the fill
// simply calls drawPolygon.

#include <QColor>
#include <QPainter>
#include <QPointF>
#include <QRect>
#include <QTransform>

#include <cmath>
#include <cstdint>
#include <vector>

// The 32-bit image that p draws on, when an opaque colour written straight
// into its pixels is what the painter itself would leave there: a raster
// painter on a QImage of RGB32, ARGB32 or premultiplied ARGB32, without
// antialiasing or opacity, composing as usual, mapping by a translation
// alone. window gets the pixels the painter may write at all: the image's,
// within the system clip where there is one (a widget's paint has the
// region being repainted; a system clip of more than one rectangle is
// refused). Null anywhere else; the caller still checks its translation
// and the painter's own clip against what it writes. Write through
// constBits(): the painter draws into those very bytes, and bits() could
// detach the image from them.
const QImage* directImage(QPainter& p, QRect& window);

// Whether t maps by a translation by whole pixels alone: logical pixels are
// device pixels, and a clip's region tells exactly the pixels it leaves.
inline bool wholePixelTranslation(const QTransform& t) {
  return t.type() <= QTransform::TxTranslate && t.dx() == std::round(t.dx()) && t.dy() == std::round(t.dy());
}

class AliasedFill {
 public:
  // reach holds every point that will be filled, in the painter's
  // coordinates.
  AliasedFill(QPainter& p, const QRectF& reach);

  // Whether the pixels are written straight into the image.
  bool direct() const { return m_bits != nullptr; }

  // Fills the polygon through points in color, without an outline, as
  // drawPolygon with no pen and an odd-even fill would.
  void fill(const QPointF* points, int count, const QColor& color);

 private:
  struct Edge {
    int top, bottom;  // the first and the last pixel row it crosses
    int64_t x;        // where it crosses row top, 16 bits of fraction
    int64_t step;     // how far it moves from one row to the next
  };

  void fillDirect(const QPointF* points, int count, uint32_t pixel);

  QPainter& m_p;
  uchar* m_bits = nullptr;
  qsizetype m_stride = 0;
  QRect m_pixels;  // the rows and columns that may be written
  double m_dx = 0, m_dy = 0;
  std::vector<Edge> m_edges;
  std::vector<int> m_rowStart;  // per row: where its crossings begin in m_crossings
  std::vector<int> m_crossings;
};
