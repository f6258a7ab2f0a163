#pragma once

// The points of one series, kept in ascending X order.
//
// A chart may hold ten million points and the user inserts and deletes them
// anywhere, so a flat array (a memmove of megabytes per insert) will not do.
// The points live in blocks of at most kMaxBlock points; each block keeps
// its X and Y in plain arrays (fast to scan when drawing) and caches its
// smallest and largest Y and the sum of |Y|, so an insert or a delete touches
// one block (now and then two), and range queries read whole blocks from
// their caches.
//
// Where each block starts is not stored block by block (an insert would
// renumber every block after it) but in a Fenwick tree over the block
// sizes: finding the block of an index and the start of a block take
// log(blocks) steps, and an insert or a delete updates as many entries.
// The first X of every block is kept in one array of its own, so that the
// searches by X run over it and touch only the one block they end in; each
// block keeps every 64th X beside its arrays' addresses, so that the search
// within it reads one short stretch of its X array (with ten million points
// most blocks are far from the processor's cache, and each read of one is a
// trip to memory). The blocks themselves are held by pointer: a new block
// in the middle moves pointers, not blocks.
//
// The blocks are small (at most kMaxBlock points, 8 KB of X): an insert or
// a delete moves the X and Y of half a block on average.
//
// Memory: a block's arrays grow by an eighth at a time (not by doubling) and
// are trimmed when they lose points, and blocks are kept well filled: an
// insert past the end of the last block or before the first point starts a
// new block (appending in X order, the editors' common case, leaves every
// block full); a full block elsewhere passes points to a neighbour with
// room, and is split only when neither has any; a block that falls below a
// quarter is merged into a neighbour. So a point costs little more than its
// 16 bytes of X and Y, whatever the order the points came in (about 16.2
// bytes appended in either direction, 17.3 inserted at random).
//
// Labels and explicit colours are rare (the editors never set them), so a
// block keeps their arrays only once one of its points has one.
//
// X and Y are expected to be finite numbers.

#include <QColor>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

struct ChartPoint {
  double x = 0;
  double y = 0;
  QString label;
  QColor color;  // invalid: the automatic colour, taken from the series
};

class PointList {
 public:
  static constexpr int kMaxBlock = 1024;
  // A block that falls below kMinBlock points on a delete is merged into
  // its smaller neighbour when the two hold at most kMergedBlock points
  // together: far enough below kMaxBlock that the next inserts do not split
  // the merged block again.
  static constexpr int kMinBlock = kMaxBlock / 4;
  static constexpr int kMergedBlock = kMaxBlock * 3 / 4;

  struct MinMax {
    double min = 0;
    double max = 0;
    bool empty = true;
  };

  PointList();
  PointList(const PointList& other);
  PointList(PointList&& other) noexcept;
  PointList& operator=(const PointList& other);
  PointList& operator=(PointList&& other) noexcept;
  ~PointList();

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
    __builtin_prefetch(m_blocks[b]->x.data() + offset);
#endif
  }

  // Smallest and largest Y of the points first..last-1. Whole blocks are
  // taken from their caches, so a long run reads little more than its ends:
  // a many-point line folds its pixel columns this way.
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
  // Each run is the part of one block, so the arrays may be read as a whole.
  template <typename F>
  void forEachSpan(int first, int last, F&& f) const {
    if (first < 0) first = 0;
    if (last > m_size) last = m_size;
    if (first >= last) return;
    auto [b, offset] = locate(first);
    int index = first;
    while (index < last) {
      const Block& block = *m_blocks[b];
      const int count = std::min<int>(block.size() - offset, last - index);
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
      const Block& block = *m_blocks[b];
      const int blockStart = end - 1 - offset;
      const int from = std::max(first, blockStart);
      f(from, block.x.data() + (from - blockStart), block.y.data() + (from - blockStart), end - from);
      end = from;
      if (--b >= 0) offset = m_blocks[b]->size() - 1;
    }
  }

 private:
  int boundNear(double x, int hint, bool upper) const;

  struct Block {
    // Every kSampleStride-th X of the block, kept in the block itself: a
    // search by X looks here first and then reads one stretch of
    // kSampleStride values, where a search of the whole array would wait on
    // one cache miss after another in a block far from the cache.
    static constexpr int kSampleStride = 64;
    static constexpr int kSamples = kMaxBlock / kSampleStride;

    std::vector<double> x;
    double sample[kSamples] = {};  // sample[j] == x[j * kSampleStride] while that is a point
    std::vector<double> y;
    std::vector<QString> label;     // empty while every label of the block is empty
    std::vector<std::uint64_t> rgb;  // empty while every colour is automatic; else bit 32 set
    double minY = 0;
    double maxY = 0;
    double absSum = 0;

    int size() const { return static_cast<int>(x.size()); }
    // How many points have an X not above x (as std::upper_bound counts),
    // or below it (std::lower_bound).
    int countNotAbove(double x) const;
    int countBelow(double x) const;
    // Renews the samples after the points from offset on have changed.
    void resample(int offset);
    void rescan();
    void put(int offset, double x, double y, const QString& label, std::uint64_t rgb);
    void take(int offset);
    void reserve(int points);
    void trim();
  };

  struct Place {
    int block;
    int offset;
  };

  // The block that holds index (0 <= index < size()) and the index's offset
  // in it: down the Fenwick tree, taking each subtree whose points all come
  // before index.
  Place locate(int index) const {
    const int* tree = m_tree.data();
    const int n = static_cast<int>(m_tree.size());
    int b = 0;
    for (int step = m_treeTop; step > 0; step >>= 1) {
      const int next = b + step;
      if (next <= n && tree[next - 1] <= index) {
        b = next;
        index -= tree[next - 1];
      }
    }
    return {b, index};
  }
  // The index of the first point of block b (size() for b == the count).
  int startOf(int b) const {
    int s = 0;
    for (; b > 0; b &= b - 1) s += m_tree[b - 1];
    return s;
  }
  void addToSize(int b, int delta);
  int blockSize(int b) const { return m_blocks[b]->size(); }

  void insertBlock(int b, std::unique_ptr<Block> block);
  void eraseBlock(int b);
  void moveToNext(int b, int count);
  void moveToPrevious(int b, int count);
  Place makeRoom(int b, int offset);
  bool mergeIfSmall(int b);

  std::vector<std::unique_ptr<Block>> m_blocks;
  std::vector<double> m_front;  // the first X of each block
  // Fenwick tree over the block sizes: m_tree[i - 1] holds the sum of the
  // sizes of blocks i - (i & -i) .. i - 1.
  std::vector<int> m_tree;
  int m_treeTop = 0;  // the largest power of two not above the block count (0 with none)
  int m_size = 0;
};
