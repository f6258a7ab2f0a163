#pragma once

// The points of one series, kept in ascending X order.
//
// A chart may hold a million points and the user inserts and deletes them
// anywhere, so a flat array (a memmove of megabytes per insert) will not do.
// The points live in blocks of at most kMaxBlock points; each block keeps
// its X and Y in plain arrays (fast to scan when drawing) and caches its
// smallest and largest Y and the sum of |Y|, so an insert or a delete touches
// one block, and range queries read whole blocks from their caches.
//
// Labels and explicit colours are rare (the editors never set them), so a
// block keeps their arrays only once one of its points has one.
//
// X and Y are expected to be finite numbers.

#include <QColor>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <vector>

struct ChartPoint {
  double x = 0;
  double y = 0;
  QString label;
  QColor color;  // invalid: the automatic colour, taken from the series
};

class PointList {
 public:
  static constexpr int kMaxBlock = 4096;

  struct MinMax {
    double min = 0;
    double max = 0;
    bool empty = true;
  };

  int size() const { return m_size; }
  bool isEmpty() const { return m_size == 0; }

  // Inserts after the last point whose X is less than or equal to x, so a
  // point with the X of existing points goes after all of them. Returns the
  // new point's index.
  int insert(double x, double y, const QString& label = {}, const QColor& color = {});
  void remove(int index);
  void clear();

  double x(int index) const;
  double y(int index) const;
  QString label(int index) const;
  QColor color(int index) const;  // invalid when automatic
  ChartPoint at(int index) const;

  // Whether any point has a label or an explicit colour; while none has,
  // drawing need not look them up point by point.
  bool hasLabels() const;
  bool hasColors() const;

  // First index whose X is greater than x (size() when none).
  int upperBound(double x) const;
  // First index whose X is greater than or equal to x (size() when none).
  int lowerBound(double x) const;
  // The same two, searched from near hint (any index): cheaper when the
  // answer lies close to it, as in a walk over neighbouring pixel columns.
  int upperBoundNear(double x, int hint) const { return boundNear(x, hint, true); }
  int lowerBoundNear(double x, int hint) const { return boundNear(x, hint, false); }

  // Asks the processor to fetch the X of the point at index into its cache
  // ahead of a search near it (nothing when out of range).
  void prefetchX(int index) const {
    if (index < 0 || index >= m_size) return;
#if defined(__GNUC__) || defined(__clang__)
    const auto [b, offset] = locate(index);
    __builtin_prefetch(m_blocks[b].x.data() + offset);
#endif
  }

  // Smallest and largest Y of the points first..last-1.
  MinMax yRange(int first, int last) const;
  MinMax xRange() const;

  // Sum of |Y| over all points; the pie's whole.
  double absSum() const;
  // The sum of |Y| of the points before index.
  double absSumBefore(int index) const;
  // The point whose share [absSumBefore(i), absSumBefore(i) + |Y(i)|) holds s;
  // size() when s is at or beyond the whole.
  int indexAtAbsSum(double s) const;

  // Calls f(firstIndex, const double* xs, const double* ys, count) for the
  // runs of consecutive points that make up first..last-1, in index order.
  template <typename F>
  void forEachSpan(int first, int last, F&& f) const {
    if (first < 0) first = 0;
    if (last > m_size) last = m_size;
    if (first >= last) return;
    auto [b, offset] = locate(first);
    int index = first;
    while (index < last) {
      const Block& block = m_blocks[b];
      const int count = std::min<int>(static_cast<int>(block.x.size()) - offset, last - index);
      f(index, block.x.data() + offset, block.y.data() + offset, count);
      index += count;
      ++b;
      offset = 0;
    }
  }

  // The same runs, last first (each run still handed over in index order).
  template <typename F>
  void forEachSpanReverse(int first, int last, F&& f) const {
    if (first < 0) first = 0;
    if (last > m_size) last = m_size;
    if (first >= last) return;
    auto [b, offset] = locate(last - 1);
    int end = last;  // one past the run's last index
    while (end > first) {
      const Block& block = m_blocks[b];
      const int blockStart = end - 1 - offset;
      const int from = std::max(first, blockStart);
      f(from, block.x.data() + (from - blockStart), block.y.data() + (from - blockStart), end - from);
      end = from;
      if (--b >= 0) offset = static_cast<int>(m_blocks[b].x.size()) - 1;
    }
  }

 private:
  int boundNear(double x, int hint, bool upper) const;

  struct Block {
    std::vector<double> x;
    std::vector<double> y;
    std::vector<QString> label;     // empty while every label of the block is empty
    std::vector<std::uint64_t> rgb;  // empty while every colour is automatic; else bit 32 set
    double minY = 0;
    double maxY = 0;
    double absSum = 0;
    void rescan();
  };

  struct Place {
    int block;
    int offset;
  };
  Place locate(int index) const;
  void renumberFrom(int block);

  std::vector<Block> m_blocks;
  std::vector<int> m_start;  // index of each block's first point
  int m_size = 0;
};
