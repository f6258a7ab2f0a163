#include "markplacer.h"

#include "aliasedfill.h"
#include "vectorstate.h"

MarkPlacer::MarkPlacer(QPainter& p, const Chart& chart, const ChartSeries& series, const QRect& bounds,
                       MarkChoice choice, MarkBuffers& cache)
    : m_p(p), m_cache(cache), m_locale(chart.locale()), m_fm(p.fontMetrics()), m_sizer(m_fm, m_locale), m_coverage(bounds),
      m_points(series.points()), m_labels(series.points().hasLabels()), m_every(choice == MarkChoice::Every),
      m_bounds(bounds) {
  // The buffers are the cache's, lent for the placer's life (see
  // MarkBuffers).
  m_kept.swap(m_cache.keptMarks);
  m_kept.clear();
  m_seen.swap(m_cache.seenMarks);
  m_seen.assign(kCache, Seen{});
  m_ratio = uniformScale(p);
}

MarkPlacer::~MarkPlacer() {
  m_kept.swap(m_cache.keptMarks);
  m_seen.swap(m_cache.seenMarks);
  if (!m_layer.isNull()) m_layer.swap(m_cache.markLayer);
}

void MarkPlacer::paintAsJudged() {
  if (m_every || m_labels || m_bounds.isEmpty()) return;
  if (!wholePixelTranslation(m_p.deviceTransform())) return;
  QImage& layer = m_cache.markLayer;
  if (layer.size() != m_bounds.size()) layer = QImage(m_bounds.size(), QImage::Format_ARGB32_Premultiplied);
  m_layer.swap(layer);
  m_layer.fill(Qt::transparent);
  m_layerBits = reinterpret_cast<QRgb*>(m_layer.bits());
  m_layerStride = m_layer.bytesPerLine() / qsizetype(sizeof(QRgb));
  // The glyphs are drawn by Qt's raster code: before judging starts, so
  // that judging runs on arithmetic of its own alone.
  atlas();
}

void MarkPlacer::paintColumn(ColumnCover& ink, int column) {
  const GlyphAtlas& glyphs = atlas();
  int top = INT_MAX, bottom = INT_MIN, widestShown = 0;
  ink.take([&](int y, const ColumnCover::Reach* reaches, int head, int widest) {
    const int left = column - widest / 2;
    QRgb* const pixels = m_layerBits + (y - m_bounds.top()) * m_layerStride - m_bounds.left();
    // 64 pixels at a time: marks are seldom wider.
    for (int from = left; from < left + widest; from += 64) {
      const MarkCoverage::Open open = m_coverage.takeShort(y, from, std::min(from + 63, left + widest - 1));
      if (!(open.lo | open.hi)) continue;
      for (quint64 bits = open.lo; bits; bits &= bits - 1) {
        const int x = open.x0 + std::countr_zero(bits);
        pixels[x] = inkAt(ink, reaches, head, column, x, y, glyphs);
      }
      for (quint64 bits = open.hi; bits; bits &= bits - 1) {
        const int x = open.x0 + 64 + std::countr_zero(bits);
        pixels[x] = inkAt(ink, reaches, head, column, x, y, glyphs);
      }
    }
    // Whatever the row shows lies within its widest span. The painted part
    // is noted as the union of those spans: a little more of the layer laid
    // over the chart than needed changes nothing in the picture.
    top = std::min(top, y);
    bottom = std::max(bottom, y);
    widestShown = std::max(widestShown, widest);
  });
  if (top <= bottom) {
    m_paintedLeft = std::min(m_paintedLeft, std::max(m_bounds.left(), column - widestShown / 2));
    m_paintedRight = std::max(m_paintedRight, std::min(m_bounds.right(), column - widestShown / 2 + widestShown - 1));
    m_paintedTop = std::min(m_paintedTop, top);
    m_paintedBottom = std::max(m_paintedBottom, bottom);
  }
}

void MarkPlacer::offer(const QRect& box, QPoint anchor, QPoint end, int index, double value, bool arrowHidden) {
  if (m_every) {
    m_kept.push_back({box, box, anchor, end, index, value, true});
    return;
  }
  const QRect line = spanning(anchor, end);
  if (!m_layer.isNull() && anchor.x() == end.x()) {
    // A mark offered before finds nothing open any more, so the layer needs
    // no cache of judged marks.
    paintOpen(box, line, value, arrowHidden);
    return;
  }
  const Seen key{(quint64(quint32(box.left())) << 32) | quint32(box.top()),
                 (quint64(quint32(box.width())) << 32) | quint32(box.height()),
                 (quint64(quint32(anchor.x())) << 32) | quint32(anchor.y()),
                 (quint64(quint32(end.x())) << 32) | quint32(end.y())};
  Seen& slot = m_seen[((key.box * 0x9E3779B97F4A7C15ull) ^ (key.size * 0xC2B2AE3D27D4EB4Full) ^
                       (key.anchor * 0x165667B19E3779F9ull) ^ (key.end * 0x27D4EB2F165667C5ull)) >>
                      (64 - kCacheBits)];
  if (slot == key) return;
  slot = key;
  const QRect open = m_coverage.uncovered(box);
  const bool arrow = !arrowHidden && !m_coverage.uncovered(line).isEmpty();
  if (open.isEmpty() && !arrow) return;
  m_coverage.add(box);
  if (!arrowHidden && (anchor.x() == end.x() || anchor.y() == end.y())) m_coverage.add(line);
  m_kept.push_back({box, open, anchor, end, index, value, arrow});
}

void MarkPlacer::draw() {
  if (m_paintedLeft <= m_paintedRight) {
    const QRect painted(QPoint(m_paintedLeft, m_paintedTop), QPoint(m_paintedRight, m_paintedBottom));
    m_p.drawImage(painted.topLeft(), m_layer, painted.translated(-m_bounds.topLeft()));
  }
  if (m_kept.empty()) return;
  const QColor ground(kChartMarkGround);
  std::array<quint8, 40> chars;
  for (auto it = m_kept.rbegin(); it != m_kept.rend(); ++it) {
    const CleanVectorState clean;  // the calls below run Qt's raster code
    const Kept& m = *it;
    if (!m.arrow) {
    } else if (m.anchor.x() == m.end.x()) {
      m_p.fillRect(spanning(m.anchor, m.end), Qt::black);
    } else {
      m_p.setPen(Qt::black);
      m_p.drawLine(m.anchor, m.end);
    }
    if (m.open.isEmpty()) continue;
    // Most kept marks show only a sliver: often a piece of the frame alone,
    // or a piece of the inside alone.
    const QRect inside = m.open & m.box.adjusted(1, 1, -1, -1);
    if (inside != m.open) m_p.fillRect(m.open, Qt::black);
    if (inside.isEmpty()) continue;
    m_p.fillRect(inside, ground);
    const QString label = this->label(m.index);
    int n = 0;
    if (label.isEmpty() && GlyphAtlas::spell(m.value, chars, n)) {
      int x = m.box.left() + 3;
      const int y = m.box.top() + 1;
      const GlyphAtlas& glyphs = atlas();
      for (int i = 0; i < n; ++i) {
        const QImage& g = glyphs.glyph(chars[i]);
        const int w = glyphs.width(chars[i]);
        const QRect target = QRect(x, y, w, m_fm.height()) & inside;
        if (!target.isEmpty()) {
          // The glyph's own device pixels (drawn at the painter's ratio),
          // one to one onto the painter's.
          const QRectF source(QPointF(target.topLeft() - QPoint(x, y)) * m_ratio, QSizeF(target.size()) * m_ratio);
          m_p.drawImage(QRectF(target), g, source);
        }
        x += w;
      }
    } else {
      m_p.save();
      m_p.setClipRect(m.open, Qt::IntersectClip);
      m_p.setPen(Qt::black);
      if (!label.isEmpty()) {
        m_p.drawText(QPoint(m.box.left() + 3, m.box.top() + 1 + m_fm.ascent()), label);
      } else {
        // A value beyond the glyphs' digits is set as the glyphs would set
        // it: each character centred in its own cell.
        int x = m.box.left() + 3;
        for (const QChar c : valueText(m.value, m_locale)) {
          const int w = m_sizer.cellWidth(c);
          m_p.drawText(QRect(x, m.box.top() + 1, w, m_fm.height()), Qt::AlignCenter, QString(c));
          x += w;
        }
      }
      m_p.restore();
    }
  }
}

void MarkPlacer::paintOpen(const QRect& box, const QRect& line, double value, bool arrowHidden) {
  MarkInk ink(box, value);
  m_coverage.takeOpen(box, [&](int y, int x0, quint64 open) {
    QRgb* const pixels = layerRow(y, x0, open);
    for (; open; open &= open - 1) {
      const int x = x0 + std::countr_zero(open);
      pixels[x] = ink.at(x, y, atlas());
    }
  });
  if (!arrowHidden)
    m_coverage.takeOpen(line, [&](int y, int x0, quint64 open) {
      QRgb* const pixels = layerRow(y, x0, open);
      for (; open; open &= open - 1) pixels[x0 + std::countr_zero(open)] = MarkInk::kBlack;
    });
}
