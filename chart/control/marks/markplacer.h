#pragma once

// Decides which marks of a series are drawn, and draws them.
//
// The picture must be that of drawing every mark in full, from the first to
// the last, each over the ones before it. The placer gets there the other
// way round: marks are offered last first. Whatever later marks cover of a
// mark cannot show, so each mark needs drawing only within the bounding
// rectangle of its still uncovered part, and a mark covered wholly is left
// out. The kept marks are then drawn first to last, each clipped to that
// rectangle, which gives the same picture.
//
// A mark once judged stays judged: coverage only grows, so a mark offered a
// second time with the same box and arrow is covered for good. A small
// cache of the boxes and arrows judged spares the coverage scan for the
// many points that share both.
//
// With a layer (paintAsJudged), marks are not kept for drawing at all: the
// open pixels of each mark are painted into a transparent image of the
// chart's size the moment it is judged, which the final draw() lays over
// the chart. Since marks come last first, each pixel of the layer takes the
// colour of the first mark that reaches it, which is the last one drawn
// there in the full picture.

#include "markbuffers.h"
#include "chartpainter.h"
#include "columncover.h"
#include "glyphatlas.h"
#include "markcoverage.h"
#include "markink.h"
#include "marksizer.h"

#include <QFontMetrics>
#include <QImage>
#include <QLocale>
#include <QPainter>

#include <array>
#include <bit>
#include <climits>
#include <optional>
#include <vector>

class MarkPlacer {
 public:
  // Marks are judged within the chart's bounds: what lies beyond them is
  // not part of the picture. The placer borrows the cache's buffers while
  // it lives.
  MarkPlacer(QPainter& p, const Chart& chart, const ChartSeries& series, const QRect& bounds, MarkChoice choice,
             MarkBuffers& cache);
  ~MarkPlacer();
  MarkPlacer(const MarkPlacer&) = delete;
  MarkPlacer& operator=(const MarkPlacer&) = delete;

  // Switches to painting the marks straight into a layer of the chart's
  // size as they are judged, front to back (offer() one mark at a time,
  // paintColumn() a column at a time); draw() lays the layer over the chart.
  // Does nothing unless every mark can be painted that way: only with
  // upright arrows, values that the glyph atlas spells (no labels, no values
  // beyond its digits), and a painter that maps pixels one to one (at most a
  // whole-pixel translation).
  void paintAsJudged();

  bool layered() const { return !m_layer.isNull(); }

  // Paints the marks that ink keeps (all centred on column) into the layer,
  // as offering them one by one, front to back, would.
  void paintColumn(ColumnCover& ink, int column);

  // The pixel x, y of a column's ink. The spans of a row's reaches nest, so
  // the narrowest reach over x is the front one there: it is found by
  // walking from the widest reach back while the next narrower one still
  // holds x.
  Q_ALWAYS_INLINE static QRgb inkAt(ColumnCover& ink, const ColumnCover::Reach* reaches, int head, int column, int x,
                                    int y, const GlyphAtlas& glyphs) {
    const int d = x - column;
    int k = head;
    for (int n = reaches[k].narrower;
         n >= 0 && d >= -(reaches[n].width / 2) && d <= reaches[n].width - 1 - reaches[n].width / 2;
         n = reaches[n].narrower)
      k = n;
    return reaches[k].mark < 0 ? MarkInk::kBlack : ink.mark(reaches[k].mark).at(x, y, glyphs);
  }

  // The glyphs, drawn the first time they are needed.
  const GlyphAtlas& atlas() {
    if (!m_atlas) m_atlas.emplace(m_p.font(), m_fm, m_locale, m_sizer, m_ratio);
    return *m_atlas;
  }

  QSize size(double value, const QString& label) const { return m_sizer.box(value, label); }
  int upper(double value) const { return m_sizer.upper(value); }
  int widest(double most) const { return m_sizer.widest(most); }
  int boxHeight() const { return m_sizer.height(); }
  bool hasLabels() const { return m_labels; }
  QString label(int index) const { return m_labels ? m_points.label(index) : QString(); }

  // Offers the mark of point index, the next one in last-first order. A
  // mark whose box and arrow both lie wholly under later ones is left out.
  // An arrow along a row or a column counts as covering the pixels it
  // crosses (it is drawn one pixel wide and opaque); a slanted one covers
  // nothing. arrowHidden: the caller already knows that the arrow lies
  // under later marks.
  void offer(const QRect& box, QPoint anchor, QPoint end, int index, double value, bool arrowHidden = false);

  // Draws the layer and the kept marks, first to last.
  void draw();

 private:
  // Paints the open pixels of a mark's box and arrow into the layer, in the
  // colours that drawing the mark in full would give them (see MarkInk), and
  // counts them covered.
  void paintOpen(const QRect& box, const QRect& line, double value, bool arrowHidden);

  // The layer's row y, indexed by x; notes the pixels x0 + the set bits of
  // open as painted.
  QRgb* layerRow(int y, int x0, quint64 open) {
    m_paintedLeft = std::min(m_paintedLeft, x0 + std::countr_zero(open));
    m_paintedRight = std::max(m_paintedRight, x0 + 63 - std::countl_zero(open));
    m_paintedTop = std::min(m_paintedTop, y);
    m_paintedBottom = std::max(m_paintedBottom, y);
    return m_layerBits + (y - m_bounds.top()) * m_layerStride - m_bounds.left();
  }

  using Kept = KeptMark;
  using Seen = SeenMark;
  static constexpr int kCacheBits = 11;
  static constexpr size_t kCache = size_t{1} << kCacheBits;

  QPainter& m_p;
  MarkBuffers& m_cache;
  QLocale m_locale;
  QFontMetrics m_fm;
  MarkSizer m_sizer;
  MarkCoverage m_coverage;
  std::vector<Seen> m_seen;
  const PointList& m_points;
  bool m_labels;
  bool m_every;  // MarkChoice::Every: keep every mark, judge none
  QRect m_bounds;
  // Device pixels to a logical one when the painter scales by that alone
  // (a high-density screen), else one: the glyphs are drawn at it.
  double m_ratio = 1;
  std::optional<GlyphAtlas> m_atlas;
  QImage m_layer;
  QRgb* m_layerBits = nullptr;
  qsizetype m_layerStride = 0;
  // The part of the layer painted so far (none while left > right).
  int m_paintedLeft = INT_MAX, m_paintedTop = INT_MAX, m_paintedRight = INT_MIN, m_paintedBottom = INT_MIN;
  std::vector<Kept> m_kept;
};
