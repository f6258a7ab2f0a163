#include "aliasedfill.h"

#include <QImage>
#include <QPaintEngine>
#include <QRegion>
#include <QTransform>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Whether region holds all of rect.
bool holds(const QRegion& region, const QRect& rect) {
  return QRegion(rect).subtracted(region).isEmpty();
}

// A coordinate on the grid of 1/64 pixel, rounded to the nearest point as
// the painter rounds it.
int onGrid(double v) {
  return qRound(v * 64);
}

}  // namespace

const QImage* directImage(QPainter& p, QRect& window) {
  QPaintEngine* engine = p.paintEngine();
  if (!p.isActive() || !engine || engine->type() != QPaintEngine::Raster) return nullptr;
  QPaintDevice* device = engine->paintDevice();
  if (!device || device->devType() != QInternal::Image) return nullptr;
  const auto* image = static_cast<const QImage*>(device);
  switch (image->format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
      break;
    default:
      return nullptr;
  }
  if (p.testRenderHint(QPainter::Antialiasing) || p.opacity() != 1 ||
      p.compositionMode() != QPainter::CompositionMode_SourceOver)
    return nullptr;
  const QTransform t = p.deviceTransform();
  if (t.type() > QTransform::TxTranslate || !std::isfinite(t.dx()) || !std::isfinite(t.dy())) return nullptr;
  window = image->rect();
  if (const QRegion system = engine->systemClip(); !system.isEmpty()) {
    if (system.rectCount() != 1) return nullptr;
    window &= system.boundingRect();
  }
  return image;
}

AliasedFill::AliasedFill(QPainter& p, const QRectF& reach) : m_p(p) {
  QRect window;
  const QImage* image = directImage(p, window);
  if (!image) return;
  const QTransform t = p.deviceTransform();
  if (!reach.isValid()) return;
  // Whole pixels around reach, with one to spare on every side, must lie in
  // the image and in every clip: then no clip can cut a pixel of the fill.
  const QRectF mapped = reach.translated(t.dx(), t.dy());
  if (!(mapped.left() > INT_MIN / 128 && mapped.right() < INT_MAX / 128 && mapped.top() > INT_MIN / 128 &&
        mapped.bottom() < INT_MAX / 128))
    return;
  const QRect pixels = mapped.toAlignedRect().adjusted(-1, -1, 1, 1);
  if (!window.contains(pixels)) return;
  if (p.hasClipping()) {
    // Under a translation by a fraction of a pixel, the clip's region does
    // not tell the whole pixels it leaves open.
    if (!wholePixelTranslation(t)) return;
    const QRegion clip = p.clipRegion();
    if (clip.rectCount() != 1 || !holds(clip.translated(int(t.dx()), int(t.dy())), pixels)) return;
  }
  m_bits = const_cast<uchar*>(image->constBits());
  m_stride = image->bytesPerLine();
  m_pixels = pixels;
  m_dx = t.dx();
  m_dy = t.dy();
}

void AliasedFill::fill(const QPointF* points, int count, const QColor& color) {
  if (count < 3) return;
  if (direct() && color.alpha() == 255) {
    fillDirect(points, count, color.rgba64().toArgb32());
    return;
  }
  m_p.setPen(Qt::NoPen);
  m_p.setBrush(color);
  m_p.drawPolygon(points, count);
}

void AliasedFill::fillDirect(const QPointF* points, int count, uint32_t pixel) {
  // The edges, each from its upper end down; the closing edge back to the
  // first point included. An edge crossing no pixel centre is left out.
  m_edges.clear();
  int top = INT_MAX, bottom = INT_MIN;
  auto corner = [&](int i) { return QPoint(onGrid(points[i].x() + m_dx), onGrid(points[i].y() + m_dy)); };
  QPoint first = corner(0), from = first;
  for (int i = 1; i <= count; ++i) {
    const QPoint to = i < count ? corner(i) : first;
    QPoint a = from, b = to;
    from = to;
    if (a.y() > b.y()) std::swap(a, b);
    // Row r's centre is at r + 0.5, 32 on the grid.
    const int rowFirst = (a.y() + 32) >> 6;
    const int rowLast = (b.y() - 32) >> 6;
    if (rowFirst > rowLast) continue;
    const int64_t ax = 32768 + int64_t(a.x()) * 1024;  // a.x + 0.5, 16 bits of fraction
    Edge e{rowFirst, rowLast, ax, 0};
    if (b.x() != a.x()) {
      e.step = static_cast<int64_t>((b.x() - a.x()) / double(b.y() - a.y()) * 65536.);
      const int64_t down = (int64_t(rowFirst) << 16) + 32768 - int64_t(a.y()) * 1024;  // to row's centre
      e.x = ax + ((e.step * down) >> 16);
    }
    m_edges.push_back(e);
    top = std::min(top, rowFirst);
    bottom = std::max(bottom, rowLast);
  }
  if (m_edges.empty()) return;

  // Every row's crossings, gathered row by row: count them, make room,
  // then put each in its row.
  const int rows = bottom - top + 1;
  m_rowStart.assign(size_t(rows) + 1, 0);
  for (const Edge& e : m_edges)
    for (int r = e.top; r <= e.bottom; ++r) ++m_rowStart[size_t(r - top) + 1];
  for (int r = 0; r < rows; ++r) m_rowStart[size_t(r) + 1] += m_rowStart[size_t(r)];
  m_crossings.resize(size_t(m_rowStart[size_t(rows)]));
  for (const Edge& e : m_edges) {
    int64_t x = e.x;
    for (int r = e.top; r <= e.bottom; ++r, x += e.step)
      m_crossings[size_t(m_rowStart[size_t(r - top)]++)] = static_cast<int>(x >> 16);
  }
  // Each row's start has moved on to the next row's; walk back down.
  int begin = 0;
  for (int r = 0; r < rows; ++r) {
    const int end = m_rowStart[size_t(r)];
    int* xs = m_crossings.data() + begin;
    const int n = end - begin;
    begin = end;
    const int y = top + r;
    if (n < 2 || y < m_pixels.top() || y > m_pixels.bottom()) continue;
    // A handful of crossings, nearly always in order already.
    for (int i = 1; i < n; ++i)
      for (int j = i; j > 0 && xs[j] < xs[j - 1]; --j) std::swap(xs[j], xs[j - 1]);
    auto* line = reinterpret_cast<uint32_t*>(m_bits + m_stride * y);
    for (int k = 0; k + 1 < n; k += 2) {
      // Reach keeps the runs inside the pixels; the bounds keep a wrong
      // reach from writing anywhere else.
      const int x0 = std::max(xs[k], m_pixels.left());
      const int x1 = std::min(xs[k + 1], m_pixels.right() + 1);
      if (x0 < x1) std::fill(line + x0, line + x1, pixel);
    }
  }
}
