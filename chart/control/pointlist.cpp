#include "pointlist.h"

#include "vectorkernels.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <limits>


namespace {

// A block's arrays grow by an eighth of their size at a time (at least
// this many points), and never beyond kMaxBlock.
constexpr int kMinGrowth = 16;
// A neighbour with this much room takes points from a full block instead
// of the block being split; less would make it pass points on again soon.
constexpr int kMinRoom = PointList::kMaxBlock / 8;

template <typename T>
void shrink(std::vector<T>& v) {
  if (v.capacity() > v.size()) v.shrink_to_fit();
}

inline void prefetch(const void* p) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(p);
#endif
}

// How many of xs[0..n) come before x: those not above it (upper) or those
// below it (lower), as std::upper_bound and std::lower_bound count them.
// The search runs without branches and asks for the values of the step
// after next ahead of time, so that in a block far from the cache the
// misses overlap instead of coming one after another.
template <bool Upper>
int countBefore(const double* xs, int n, double x) {
  if (n == 0) return 0;
  const double* base = xs;
  while (n > 1) {
    const int half = n / 2;
    prefetch(base + half / 2);
    prefetch(base + half + half / 2);
    base = (Upper ? !(x < base[half]) : base[half] < x) ? base + half : base;
    n -= half;
  }
  return static_cast<int>(base - xs) + (Upper ? !(x < *base) : *base < x);
}

int countNotAbove(const std::vector<double>& xs, double x) {
  return countBefore<true>(xs.data(), static_cast<int>(xs.size()), x);
}

int countBelow(const std::vector<double>& xs, double x) {
  return countBefore<false>(xs.data(), static_cast<int>(xs.size()), x);
}

// The same over a block's points, given its samples (every stride-th X):
// among the samples first, then in the one stretch between two samples
// that holds the answer, all of whose cache lines are asked for at once.
template <bool Upper>
int countInBlock(const double* xs, int n, const double* samples, int stride, double x) {
  if (n == 0) return 0;
  const int sampled = (n + stride - 1) / stride;
  const int j = countBefore<Upper>(samples, sampled, x);
  if (j == 0) return 0;  // before the first point
  const int from = (j - 1) * stride;  // this point comes before x; the answer lies after it
  const int to = std::min(n, j * stride);
  for (int k = from; k < to; k += 8) prefetch(xs + k);
  return from + countBefore<Upper>(xs + from, to - from, x);
}

}  // namespace

int PointList::Block::countNotAbove(double v) const {
  return countInBlock<true>(x.data(), size(), sample, kSampleStride, v);
}

int PointList::Block::countBelow(double v) const {
  return countInBlock<false>(x.data(), size(), sample, kSampleStride, v);
}

void PointList::Block::resample(int offset) {
  const int n = size();
  for (int j = (std::max(offset, 0) + kSampleStride - 1) / kSampleStride; j * kSampleStride < n; ++j)
    sample[j] = x[j * kSampleStride];
}

void PointList::Block::rescan() {
  const int n = size();
  if (n == 0) {
    minY = maxY = absSum = 0;
    return;
  }
  double lo = y[0], hi = y[0], sum = 0;
  foldExtremesAndAbsSum(y.data(), n, lo, hi, sum);
  minY = lo;
  maxY = hi;
  absSum = sum;
}

void PointList::Block::reserve(int points) {
  const int capacity = static_cast<int>(x.capacity());
  if (capacity >= points) return;
  const int grown = std::min(kMaxBlock, size() + std::max(kMinGrowth, size() / 8));
  const int target = std::max(points, grown);
  x.reserve(target);
  y.reserve(target);
}

// Arrays that hold a quarter more than the points (after deletes, or after
// points moved to another block) are cut down to the points.
void PointList::Block::trim() {
  const size_t n = x.size();
  if (x.capacity() <= n + n / 4 + kMinGrowth) return;
  shrink(x);
  shrink(y);
  shrink(label);
  shrink(rgb);
}

void PointList::Block::put(int offset, double px, double py, const QString& plabel, std::uint64_t prgb) {
  reserve(size() + 1);
  x.insert(x.begin() + offset, px);
  resample(offset);
  y.insert(y.begin() + offset, py);
  if (!label.empty() || !plabel.isEmpty()) {
    label.resize(x.size() - 1);
    label.insert(label.begin() + offset, plabel);
  }
  if (!rgb.empty() || prgb != 0) {
    rgb.resize(x.size() - 1);
    rgb.insert(rgb.begin() + offset, prgb);
  }
  if (x.size() == 1) {
    minY = maxY = py;
    absSum = std::fabs(py);
  } else {
    minY = std::min(minY, py);
    maxY = std::max(maxY, py);
    absSum += std::fabs(py);
  }
}

void PointList::Block::take(int offset) {
  const double v = y[offset];
  x.erase(x.begin() + offset);
  resample(offset);
  y.erase(y.begin() + offset);
  if (!label.empty()) label.erase(label.begin() + offset);
  if (!rgb.empty()) rgb.erase(rgb.begin() + offset);
  // Deleting the smallest or the largest Y means looking for the new one,
  // and the sum is then summed afresh as well. Any other point leaves both
  // extremes in the block, so at least its own |Y| stays in the sum, and
  // subtracting it cannot cancel the sum away to its rounding errors (as
  // deleting a huge value from among small ones would).
  if (v <= minY || v >= maxY)
    rescan();
  else
    absSum -= std::fabs(v);
}

PointList::PointList() = default;
PointList::PointList(PointList&& other) noexcept = default;
PointList& PointList::operator=(PointList&& other) noexcept = default;
PointList::~PointList() = default;

PointList::PointList(const PointList& other)
    : m_front(other.m_front), m_tree(other.m_tree), m_treeTop(other.m_treeTop), m_size(other.m_size) {
  m_blocks.reserve(other.m_blocks.size());
  for (const auto& block : other.m_blocks) m_blocks.push_back(std::make_unique<Block>(*block));
}

PointList& PointList::operator=(const PointList& other) {
  if (this != &other) *this = PointList(other);
  return *this;
}

void PointList::addToSize(int b, int delta) {
  const int n = static_cast<int>(m_tree.size());
  for (int i = b + 1; i <= n; i += i & -i) m_tree[i - 1] += delta;
}

namespace {

// The Fenwick tree from the plain sizes in place, and back: a block
// inserted or erased shifts every node after it, so the tree is taken apart
// and built again (linear in the block count, and rare).
void buildTree(std::vector<int>& tree) {
  const int n = static_cast<int>(tree.size());
  for (int i = 1; i <= n; ++i) {
    const int parent = i + (i & -i);
    if (parent <= n) tree[parent - 1] += tree[i - 1];
  }
}

void unbuildTree(std::vector<int>& tree) {
  const int n = static_cast<int>(tree.size());
  for (int i = n; i >= 1; --i) {
    const int parent = i + (i & -i);
    if (parent <= n) tree[parent - 1] -= tree[i - 1];
  }
}

}  // namespace

void PointList::insertBlock(int b, std::unique_ptr<Block> block) {
  const int n = static_cast<int>(m_tree.size());
  if (b == n) {
    // A block after the last (appending in X order) shifts no node: the new
    // node sums the new block and the blocks before it that it covers.
    const int node = n + 1;
    m_tree.push_back(block->size() + startOf(node - 1) - startOf(node - (node & -node)));
  } else {
    unbuildTree(m_tree);
    m_tree.insert(m_tree.begin() + b, block->size());
    buildTree(m_tree);
  }
  m_treeTop = static_cast<int>(std::bit_floor(m_tree.size()));
  m_front.insert(m_front.begin() + b, block->x.front());
  m_blocks.insert(m_blocks.begin() + b, std::move(block));
}

void PointList::eraseBlock(int b) {
  if (b + 1 == static_cast<int>(m_tree.size())) {
    // No other node covers the last block.
    m_tree.pop_back();
  } else {
    unbuildTree(m_tree);
    m_tree.erase(m_tree.begin() + b);
    buildTree(m_tree);
  }
  m_treeTop = static_cast<int>(std::bit_floor(m_tree.size()));
  m_front.erase(m_front.begin() + b);
  m_blocks.erase(m_blocks.begin() + b);
}

// The last count points of block b go to the front of block b + 1.
void PointList::moveToNext(int b, int count) {
  Block& from = *m_blocks[b];
  Block& to = *m_blocks[b + 1];
  const int begin = from.size() - count;
  const int toSize = to.size();
  to.reserve(toSize + count);
  to.x.insert(to.x.begin(), from.x.begin() + begin, from.x.end());
  to.y.insert(to.y.begin(), from.y.begin() + begin, from.y.end());
  if (!from.label.empty() || !to.label.empty()) {
    from.label.resize(begin + count);
    to.label.resize(toSize);
    to.label.insert(to.label.begin(), std::make_move_iterator(from.label.begin() + begin),
                    std::make_move_iterator(from.label.end()));
    from.label.resize(begin);
  }
  if (!from.rgb.empty() || !to.rgb.empty()) {
    from.rgb.resize(begin + count);
    to.rgb.resize(toSize);
    to.rgb.insert(to.rgb.begin(), from.rgb.begin() + begin, from.rgb.end());
    from.rgb.resize(begin);
  }
  from.x.resize(begin);
  from.y.resize(begin);
  from.rescan();
  from.trim();
  to.resample(0);
  to.rescan();
  addToSize(b, -count);
  addToSize(b + 1, count);
  m_front[b + 1] = to.x.front();
}

// The first count points of block b go to the end of block b - 1.
void PointList::moveToPrevious(int b, int count) {
  Block& from = *m_blocks[b];
  Block& to = *m_blocks[b - 1];
  const int fromSize = from.size();
  const int toSize = to.size();
  to.reserve(toSize + count);
  to.x.insert(to.x.end(), from.x.begin(), from.x.begin() + count);
  to.y.insert(to.y.end(), from.y.begin(), from.y.begin() + count);
  if (!from.label.empty() || !to.label.empty()) {
    from.label.resize(fromSize);
    to.label.resize(toSize);
    to.label.insert(to.label.end(), std::make_move_iterator(from.label.begin()),
                    std::make_move_iterator(from.label.begin() + count));
    from.label.erase(from.label.begin(), from.label.begin() + count);
  }
  if (!from.rgb.empty() || !to.rgb.empty()) {
    from.rgb.resize(fromSize);
    to.rgb.resize(toSize);
    to.rgb.insert(to.rgb.end(), from.rgb.begin(), from.rgb.begin() + count);
    from.rgb.erase(from.rgb.begin(), from.rgb.begin() + count);
  }
  from.x.erase(from.x.begin(), from.x.begin() + count);
  from.y.erase(from.y.begin(), from.y.begin() + count);
  from.resample(0);
  from.rescan();
  from.trim();
  to.resample(toSize);
  to.rescan();
  addToSize(b, -count);
  addToSize(b - 1, count);
  if (!from.x.empty()) m_front[b] = from.x.front();
}

// Block b is full and a point is to go in at offset: makes room for it and
// returns where it goes now.
PointList::Place PointList::makeRoom(int b, int offset) {
  const int n = static_cast<int>(m_blocks.size());
  const int leftRoom = b > 0 ? kMaxBlock - blockSize(b - 1) : 0;
  const int rightRoom = b + 1 < n ? kMaxBlock - blockSize(b + 1) : 0;
  // At the block's end the next block takes the point itself. (A point
  // before the first of a block always goes into the first block.)
  if (offset == kMaxBlock && rightRoom > 0) return {b + 1, 0};
  // A neighbour with room takes half of it in points, leaving the two
  // blocks with equal room.
  if (std::max(leftRoom, rightRoom) >= kMinRoom) {
    if (rightRoom >= leftRoom) {
      const int count = (rightRoom + 1) / 2;
      moveToNext(b, count);
      const int kept = kMaxBlock - count;
      return offset <= kept ? Place{b, offset} : Place{b + 1, offset - kept};
    }
    const int count = (leftRoom + 1) / 2;
    moveToPrevious(b, count);
    return offset >= count ? Place{b, offset - count} : Place{b - 1, blockSize(b - 1) - count + offset};
  }
  // Both neighbours are (nearly) full: split in halves, each with room for
  // the inserts to come and for points passed on by its neighbours.
  Block& block = *m_blocks[b];
  const int half = kMaxBlock / 2;
  auto tail = std::make_unique<Block>();
  tail->x.assign(block.x.begin() + half, block.x.end());
  tail->y.assign(block.y.begin() + half, block.y.end());
  block.x.resize(half);
  block.y.resize(half);
  if (!block.label.empty()) {
    tail->label.assign(std::make_move_iterator(block.label.begin() + half), std::make_move_iterator(block.label.end()));
    block.label.resize(half);
  }
  if (!block.rgb.empty()) {
    tail->rgb.assign(block.rgb.begin() + half, block.rgb.end());
    block.rgb.resize(half);
  }
  block.trim();
  block.rescan();
  tail->resample(0);
  tail->rescan();
  addToSize(b, half - kMaxBlock);
  insertBlock(b + 1, std::move(tail));
  return offset <= half ? Place{b, offset} : Place{b + 1, offset - half};
}

int PointList::insert(double x, double y, const QString& label, const QColor& color) {
  const std::uint64_t rgb = color.isValid() ? (std::uint64_t{1} << 32) | color.rgba() : std::uint64_t{0};
  const auto startBlock = [&](int b) {
    auto block = std::make_unique<Block>();
    block->put(0, x, y, label, rgb);
    insertBlock(b, std::move(block));
    ++m_size;
  };
  if (m_blocks.empty()) {
    startBlock(0);
    return 0;
  }
  // Appending in X order, the common case, needs no search: the point goes
  // after the last, and its index is the count.
  const int last = static_cast<int>(m_blocks.size()) - 1;
  if (!(x < m_blocks[last]->x.back())) {
    Block& block = *m_blocks[last];
    if (block.size() == kMaxBlock) {
      // A full last block stays full: a new block after it.
      startBlock(last + 1);
    } else {
      block.put(block.size(), x, y, label, rgb);
      addToSize(last, 1);
      ++m_size;
    }
    return m_size - 1;
  }
  // The last block whose first X is <= x holds the insertion place; when
  // no block starts at or below x, the point goes first.
  int b = std::max(0, countNotAbove(m_front, x) - 1);
  {
    // The insert moves the block's points from the place to the end up by
    // one, last first: the ends of its arrays are fetched while the place
    // is being looked for.
    const Block& block = *m_blocks[b];
    prefetch(block.x.data() + block.size() - 1);
    prefetch(block.y.data() + block.size() - 1);
  }
  int offset = m_blocks[b]->countNotAbove(x);
  if (offset == 0 && b == 0 && blockSize(0) == kMaxBlock) {
    // Before the first point when the first block is full (inserting in
    // falling X order): a new block before it, which keeps the full one full.
    startBlock(0);
    return 0;
  }
  if (blockSize(b) == kMaxBlock) {
    const Place place = makeRoom(b, offset);
    b = place.block;
    offset = place.offset;
  }
  Block& block = *m_blocks[b];
  block.put(offset, x, y, label, rgb);
  addToSize(b, 1);
  if (offset == 0) m_front[b] = x;
  ++m_size;
  return startOf(b) + offset;
}

// A block that has fallen below kMinBlock goes into the smaller neighbour
// when the two fit in kMergedBlock. Returns whether it did.
bool PointList::mergeIfSmall(int b) {
  const int size = blockSize(b);
  if (size >= kMinBlock) return false;
  const int n = static_cast<int>(m_blocks.size());
  const int left = b > 0 ? blockSize(b - 1) : std::numeric_limits<int>::max();
  const int right = b + 1 < n ? blockSize(b + 1) : std::numeric_limits<int>::max();
  if (std::min(left, right) > kMergedBlock - size) return false;
  if (left <= right)
    moveToPrevious(b, size);
  else
    moveToNext(b, size);
  eraseBlock(b);
  return true;
}

void PointList::remove(int index) {
  if (index < 0 || index >= m_size) return;
  const auto [b, offset] = locate(index);
  Block& block = *m_blocks[b];
  // The delete moves X first, then Y: Y's part is fetched meanwhile.
  prefetch(block.y.data() + offset);
  prefetch(block.y.data() + block.size() - 1);
  --m_size;
  if (block.size() == 1) {
    eraseBlock(b);
    return;
  }
  block.take(offset);
  addToSize(b, -1);
  if (offset == 0) m_front[b] = block.x.front();
  if (!mergeIfSmall(b)) block.trim();
}

void PointList::clear() {
  m_blocks.clear();
  m_front.clear();
  m_tree.clear();
  m_treeTop = 0;
  m_size = 0;
}

double PointList::x(int index) const {
  const auto [b, o] = locate(index);
  return m_blocks[b]->x[o];
}

double PointList::y(int index) const {
  const auto [b, o] = locate(index);
  return m_blocks[b]->y[o];
}

QString PointList::label(int index) const {
  const auto [b, o] = locate(index);
  const Block& block = *m_blocks[b];
  return block.label.empty() ? QString() : block.label[o];
}

QColor PointList::color(int index) const {
  const auto [b, o] = locate(index);
  const Block& block = *m_blocks[b];
  if (block.rgb.empty() || !(block.rgb[o] >> 32)) return {};
  return QColor::fromRgba(static_cast<QRgb>(block.rgb[o] & 0xFFFFFFFFu));
}

ChartPoint PointList::at(int index) const {
  return {x(index), y(index), label(index), color(index)};
}

bool PointList::hasLabels() const {
  return std::any_of(m_blocks.begin(), m_blocks.end(), [](const auto& b) { return !b->label.empty(); });
}

bool PointList::hasColors() const {
  return std::any_of(m_blocks.begin(), m_blocks.end(), [](const auto& b) { return !b->rgb.empty(); });
}

// Both bounds lie in the last block whose first X comes before the answer
// (or at the start of the block after it), found among the first X values
// alone.
int PointList::upperBound(double x) const {
  const int after = countNotAbove(m_front, x);
  if (after == 0) return 0;
  return startOf(after - 1) + m_blocks[after - 1]->countNotAbove(x);
}

int PointList::lowerBound(double x) const {
  const int after = countBelow(m_front, x);
  if (after == 0) return 0;
  return startOf(after - 1) + m_blocks[after - 1]->countBelow(x);
}

int PointList::boundNear(double x, int hint, bool upper) const {
  if (m_blocks.empty()) return 0;
  // Whether a point with this X comes before the answer.
  auto before = [&](double v) { return upper ? !(x < v) : v < x; };
  const int n = static_cast<int>(m_blocks.size());
  const int clamped = std::clamp(hint, 0, m_size - 1);
  auto [b, offset] = locate(clamped);
  int start = clamped - offset;
  // Step to the block that holds the answer: the last one whose first
  // point comes before it (or the first block).
  while (b + 1 < n && before(m_front[b + 1])) start += blockSize(b++);
  while (b > 0 && !before(m_front[b])) start -= blockSize(--b);
  const std::vector<double>& xs = m_blocks[b]->x;
  const int size = static_cast<int>(xs.size());
  // Within the block, from the hint outwards in growing steps, then by
  // halves: the answer is often right by the hint.
  int lo = 0, hi = size;  // the answer lies in lo..hi
  const int h = hint - start;
  if (h >= 0 && h < size) {
    if (before(xs[h])) {
      lo = h + 1;
      for (int step = 1; h + step < size; step *= 2) {
        if (!before(xs[h + step])) {
          hi = h + step;
          break;
        }
        lo = h + step + 1;
      }
    } else {
      hi = h;
      for (int step = 1; h - step >= 0; step *= 2) {
        if (before(xs[h - step])) {
          lo = h - step + 1;
          break;
        }
        hi = h - step;
      }
    }
  }
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (before(xs[mid]))
      lo = mid + 1;
    else
      hi = mid;
  }
  return start + lo;
}

PointList::MinMax PointList::yRange(int first, int last) const {
  MinMax r;
  if (first < 0) first = 0;
  if (last > m_size) last = m_size;
  if (first >= last) return r;
  auto [b, offset] = locate(first);
  int index = first;
  r.min = std::numeric_limits<double>::infinity();
  r.max = -r.min;
  while (index < last) {
    const Block& block = *m_blocks[b];
    const int n = block.size();
    const int count = std::min(n - offset, last - index);
    if (offset == 0 && count == n) {
      r.min = std::min(r.min, block.minY);
      r.max = std::max(r.max, block.maxY);
    } else {
      foldExtremes(block.y.data() + offset, count, r.min, r.max);
    }
    index += count;
    ++b;
    offset = 0;
  }
  r.empty = false;
  return r;
}

PointList::MinMax PointList::xRange() const {
  if (m_size == 0) return {};
  return {m_front.front(), m_blocks.back()->x.back(), false};
}

double PointList::absSum() const {
  double s = 0;
  for (const auto& block : m_blocks) s += block->absSum;
  return s;
}

double PointList::absSumBefore(int index) const {
  if (index <= 0) return 0;
  if (index >= m_size) return absSum();
  const auto [b, o] = locate(index);
  double s = 0;
  for (int i = 0; i < b; ++i) s += m_blocks[i]->absSum;
  const double* y = m_blocks[b]->y.data();
  for (int i = 0; i < o; ++i) s += std::fabs(y[i]);
  return s;
}

int PointList::indexAtAbsSum(double s) const {
  if (s < 0) return 0;
  double before = 0;
  int start = 0;
  for (const auto& block : m_blocks) {
    const int n = block->size();
    if (s >= before + block->absSum) {
      before += block->absSum;
      start += n;
      continue;
    }
    const double* y = block->y.data();
    for (int i = 0; i < n; ++i) {
      const double share = std::fabs(y[i]);
      if (s < before + share) return start + i;
      before += share;
    }
    // Rounding left s just beyond the block's last share: take the last
    // point with a share.
    for (int i = n - 1; i >= 0; --i)
      if (y[i] != 0) return start + i;
    start += n;
  }
  return m_size;
}
