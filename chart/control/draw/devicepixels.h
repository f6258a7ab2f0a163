#pragma once

#include "chartpainter.h"

#include <QPainter>
#include <QRect>
#include <QTransform>

#include <algorithm>
#include <cmath>

// Filled and outlined rectangles (bars, legend swatches) on a device of
// more (or fewer) pixels than logical ones. Scaled by the painter, the fill
// ends at its logical edge while the outline, a pen a logical pixel wide,
// is centred on a line and rounded on its own: at some ratios a device
// column of fill shows beyond the outline. So both are drawn straight in
// device pixels, from the same edges: the logical coordinate v starts at
// the first device pixel whose position, divided by the ratio, is v or
// more, which is where a press there maps back to v.
class DevicePixels {
 public:
  // Whether the painter scales by a ratio the same both ways, the only
  // mapping this draws for; one to one is left to the painter.
  static bool apply(const QPainter& p) { return uniformScale(p) != 1; }

  explicit DevicePixels(QPainter& p) : m_p(p) {
    const QTransform device = p.deviceTransform();
    m_ratio = device.m11();
    m_dx = device.dx();
    m_dy = device.dy();
    m_line = std::max(1, static_cast<int>(m_ratio));
    p.save();
    p.setWorldTransform(device.inverted() * p.worldTransform());
  }
  ~DevicePixels() { m_p.restore(); }
  DevicePixels(const DevicePixels&) = delete;
  DevicePixels& operator=(const DevicePixels&) = delete;

  // The device pixels of the logical rectangle r.
  QRect map(const QRect& r) const {
    const int left = edge(r.left(), m_dx), top = edge(r.top(), m_dy);
    return QRect(left, top, edge(r.right() + 1, m_dx) - left, edge(r.bottom() + 1, m_dy) - top);
  }

  // Fills the logical rectangle fill in color and, when framed, outlines the
  // logical rectangle frame (which holds fill) in black, a logical pixel
  // wide in whole device pixels.
  void fillFramed(const QRect& fill, const QRect& frame, const QColor& color, bool framed) {
    m_p.fillRect(map(fill), color);
    if (framed) outline(frame);
  }

  // Outlines the logical rectangle frame in black, a logical pixel wide in
  // whole device pixels, inside the device pixels of frame.
  void outline(const QRect& frame) {
    const QRect f = map(frame);
    m_p.fillRect(QRect(f.left(), f.top(), f.width(), m_line), Qt::black);
    m_p.fillRect(QRect(f.left(), f.bottom() - m_line + 1, f.width(), m_line), Qt::black);
    m_p.fillRect(QRect(f.left(), f.top(), m_line, f.height()), Qt::black);
    m_p.fillRect(QRect(f.right() - m_line + 1, f.top(), m_line, f.height()), Qt::black);
  }

 private:
  int edge(int v, double offset) const { return static_cast<int>(std::ceil(v * m_ratio + offset - 1e-9)); }

  QPainter& m_p;
  double m_ratio = 1, m_dx = 0, m_dy = 0;
  int m_line = 1;  // a logical pixel's outline, in whole device pixels
};
