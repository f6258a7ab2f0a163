#pragma once

#include "chartmodel.h"

#include <QColor>

#include <array>

// A point's colour without a lookup per point while no point has a colour
// of its own (the editors never give one).
class PointColors {
 public:
  explicit PointColors(const ChartSeries& s)
      : m_series(s), m_own(s.points().hasColors()), m_each(s.colorEachPoint()), m_color(s.seriesColor()) {
    for (int i = 0; i < 16; ++i) m_palette[i] = paletteColor(i);
  }
  QColor operator()(int index) const {
    if (m_own) return m_series.pointColor(index);
    return m_each ? m_palette[index % 16] : m_color;
  }

 private:
  const ChartSeries& m_series;
  bool m_own;
  bool m_each;
  QColor m_color;
  std::array<QColor, 16> m_palette;
};
