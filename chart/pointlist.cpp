/*
 * Keeps points sorted by X in a row of blocks and answers index, X, Y range and running sum
 * queries on them. Queries first pick a block, through the start indices or the blocks' end
 * values, and then search or scan inside it. Insert and remove change one block's parallel arrays,
 * refresh its cached extremes and sum, and renumber the starts from there on. No block stays empty
 * between calls, which the searches rely on when they read a block's first or last X.
 */
#include "pointlist.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Needs at least one point, since the extremes start from the first Y.
void PointList::Block::rescan() {
  minY = maxY = y.front();
  absSum = 0;
  for (double v : y) {
    minY = std::min(minY, v);
    maxY = std::max(maxY, v);
    absSum += std::fabs(v);
  }
}

// The block is the last one starting at or before index: with starts 0, 4 and 9, index 5 gives
// block 1, offset 1. The index must be in range; a negative one would give block -1.
PointList::Place PointList::locate(int index) const {
  const auto it = std::upper_bound(m_start.begin(), m_start.end(), index);
  const int b = static_cast<int>(it - m_start.begin()) - 1;
  return {b, index - m_start[b]};
}

// Entries before the given block must already be right, as the first new start is built on its
// predecessor. The resize fits the table to blocks just added or erased.
void PointList::renumberFrom(int block) {
  m_start.resize(m_blocks.size());
  int start = block > 0 ? m_start[block - 1] + static_cast<int>(m_blocks[block - 1].x.size()) : 0;
  for (size_t b = block; b < m_blocks.size(); ++b) {
    m_start[b] = start;
    start += static_cast<int>(m_blocks[b].x.size());
  }
}

int PointList::insert(double x, double y, const QString& label, const QColor& color) {
  int b = 0;
  if (m_blocks.empty()) {
    m_blocks.emplace_back();
    // The start is read for the returned index before renumberFrom runs, so the entry must exist
    // now.
    m_start.push_back(0);
  } else {
    // The last block whose first X is <= x holds the insertion place; when
    // no block starts at or below x, the point goes first.
    auto bit = std::upper_bound(m_blocks.begin(), m_blocks.end(), x,
                                [](double v, const Block& blk) { return v < blk.x.front(); });
    b = bit == m_blocks.begin() ? 0 : static_cast<int>(bit - m_blocks.begin()) - 1;
  }
  Block& block = m_blocks[b];
  const int offset = static_cast<int>(std::upper_bound(block.x.begin(), block.x.end(), x) - block.x.begin());

  block.x.insert(block.x.begin() + offset, x);
  block.y.insert(block.y.begin() + offset, y);
  if (!block.label.empty() || !label.isEmpty()) {
    // X has already grown, so size minus one is the old point count; a newly begun array is filled
    // with empty labels up to it, keeping offsets aligned with X.
    block.label.resize(block.x.size() - 1);
    block.label.insert(block.label.begin() + offset, label);
  }
  if (!block.rgb.empty() || color.isValid()) {
    block.rgb.resize(block.x.size() - 1);
    // Bit 32 marks an explicit colour, which keeps even a colour whose rgba value is 0 distinct
    // from automatic.
    block.rgb.insert(block.rgb.begin() + offset,
                     color.isValid() ? (std::uint64_t{1} << 32) | color.rgba() : std::uint64_t{0});
  }
  // A fresh block's cached zeros are not real values: a first Y of 5 must give a minimum of 5, not
  // 0.
  if (block.x.size() == 1) {
    block.minY = block.maxY = y;
    block.absSum = std::fabs(y);
  } else {
    block.minY = std::min(block.minY, y);
    block.maxY = std::max(block.maxY, y);
    block.absSum += std::fabs(y);
  }
  // Taken before a possible split, which moves points between blocks but changes no point's index.
  const int index = m_start[b] + offset;
  ++m_size;

  // At 4097 points the block keeps 2048 and the new one after it takes 2049.
  if (block.x.size() > static_cast<size_t>(kMaxBlock)) {
    Block tail;
    const auto half = static_cast<std::ptrdiff_t>(block.x.size() / 2);
    tail.x.assign(block.x.begin() + half, block.x.end());
    tail.y.assign(block.y.begin() + half, block.y.end());
    block.x.resize(half);
    block.y.resize(half);
    if (!block.label.empty()) {
      tail.label.assign(block.label.begin() + half, block.label.end());
      block.label.resize(half);
    }
    if (!block.rgb.empty()) {
      tail.rgb.assign(block.rgb.begin() + half, block.rgb.end());
      block.rgb.resize(half);
    }
    block.rescan();
    tail.rescan();
    // This may move the blocks in memory, so the reference to the block must not be used
    // afterwards.
    m_blocks.insert(m_blocks.begin() + b + 1, std::move(tail));
  }
  renumberFrom(b);
  return index;
}

void PointList::remove(int index) {
  if (index < 0 || index >= m_size) return;
  const auto [b, offset] = locate(index);
  Block& block = m_blocks[b];
  block.x.erase(block.x.begin() + offset);
  block.y.erase(block.y.begin() + offset);
  if (!block.label.empty()) block.label.erase(block.label.begin() + offset);
  if (!block.rgb.empty()) block.rgb.erase(block.rgb.begin() + offset);
  --m_size;
  // An emptied block is dropped at once, because rescan and the searches read the first or last
  // element.
  if (block.x.empty()) {
    m_blocks.erase(m_blocks.begin() + b);
    renumberFrom(b);
    return;
  }
  // The sum is rescanned rather than decreased so that rounding errors do
  // not pile up over many deletes.
  block.rescan();
  renumberFrom(b);
}

void PointList::clear() {
  m_blocks.clear();
  m_start.clear();
  m_size = 0;
}

double PointList::x(int index) const {
  const auto [b, o] = locate(index);
  return m_blocks[b].x[o];
}

double PointList::y(int index) const {
  const auto [b, o] = locate(index);
  return m_blocks[b].y[o];
}

QString PointList::label(int index) const {
  const auto [b, o] = locate(index);
  const Block& block = m_blocks[b];
  return block.label.empty() ? QString() : block.label[o];
}

QColor PointList::color(int index) const {
  const auto [b, o] = locate(index);
  const Block& block = m_blocks[b];
  if (block.rgb.empty() || !(block.rgb[o] >> 32)) return {};
  return QColor::fromRgba(static_cast<QRgb>(block.rgb[o] & 0xFFFFFFFFu));
}

ChartPoint PointList::at(int index) const {
  return {x(index), y(index), label(index), color(index)};
}

bool PointList::hasLabels() const {
  return std::any_of(m_blocks.begin(), m_blocks.end(), [](const Block& b) { return !b.label.empty(); });
}

bool PointList::hasColors() const {
  return std::any_of(m_blocks.begin(), m_blocks.end(), [](const Block& b) { return !b.rgb.empty(); });
}

// Comparing with each block's last X finds the first block holding a larger one, even when points
// of equal X run across several blocks.
int PointList::upperBound(double x) const {
  auto bit = std::upper_bound(m_blocks.begin(), m_blocks.end(), x,
                              [](double v, const Block& blk) { return v < blk.x.back(); });
  if (bit == m_blocks.end()) return m_size;
  const int b = static_cast<int>(bit - m_blocks.begin());
  return m_start[b] + static_cast<int>(std::upper_bound(bit->x.begin(), bit->x.end(), x) - bit->x.begin());
}

// Walks block by block from the hint, so a distant hint costs more steps but gives the same
// answer. The hint is clamped for the block lookup only.
int PointList::boundNear(double x, int hint, bool upper) const {
  if (m_blocks.empty()) return 0;
  // Whether a point with this X comes before the answer.
  auto before = [&](double v) { return upper ? !(x < v) : v < x; };
  const int n = static_cast<int>(m_blocks.size());
  int b = locate(std::clamp(hint, 0, m_size - 1)).block;
  // Step to the block that holds the answer: one with a point not before
  // it, after one whose points all are.
  for (;;) {
    if (before(m_blocks[b].x.back())) {
      if (b + 1 == n) return m_size;
      ++b;
    } else if (b > 0 && !before(m_blocks[b - 1].x.back())) {
      --b;
    } else {
      break;
    }
  }
  const std::vector<double>& xs = m_blocks[b].x;
  const int size = static_cast<int>(xs.size());
  // Within the block, from the hint outwards in growing steps, then by
  // halves: the answer is often right by the hint.
  int lo = 0, hi = size;  // the answer lies in lo..hi
  // If the walk left the hint's block, h falls outside this one and the whole block is halved
  // instead.
  const int h = hint - m_start[b];
  if (h >= 0 && h < size) {
    if (before(xs[h])) {
      lo = h + 1;
      // Steps are measured from h, not added up. With h at 10 and the answer at 15, offsets 11, 12
      // and 14 come before it and 18 does not, leaving 15..18 to halve.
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
  // Everything below lo comes before the answer and nothing from hi on does, so the two meet at
  // it.
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (before(xs[mid]))
      lo = mid + 1;
    else
      hi = mid;
  }
  return m_start[b] + lo;
}

int PointList::lowerBound(double x) const {
  auto bit = std::lower_bound(m_blocks.begin(), m_blocks.end(), x,
                              [](const Block& blk, double v) { return blk.x.back() < v; });
  if (bit == m_blocks.end()) return m_size;
  const int b = static_cast<int>(bit - m_blocks.begin());
  return m_start[b] + static_cast<int>(std::lower_bound(bit->x.begin(), bit->x.end(), x) - bit->x.begin());
}

// Bounds are cut to the list, and a range without points returns with empty still set. Only blocks
// partly covered, at the ends of the range, are read point by point.
PointList::MinMax PointList::yRange(int first, int last) const {
  MinMax r;
  if (first < 0) first = 0;
  if (last > m_size) last = m_size;
  if (first >= last) return r;
  auto [b, offset] = locate(first);
  int index = first;
  // Infinities give way to the first finite Y, so no separate first step is needed.
  r.min = std::numeric_limits<double>::infinity();
  r.max = -r.min;
  while (index < last) {
    const Block& block = m_blocks[b];
    const int n = static_cast<int>(block.x.size());
    const int count = std::min(n - offset, last - index);
    if (offset == 0 && count == n) {
      r.min = std::min(r.min, block.minY);
      r.max = std::max(r.max, block.maxY);
    } else {
      const double* y = block.y.data() + offset;
      for (int i = 0; i < count; ++i) {
        r.min = std::min(r.min, y[i]);
        r.max = std::max(r.max, y[i]);
      }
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
  return {m_blocks.front().x.front(), m_blocks.back().x.back(), false};
}

double PointList::absSum() const {
  double s = 0;
  for (const Block& block : m_blocks) s += block.absSum;
  return s;
}

// Adds whole blocks from their caches, then the points ahead of index in its own block.
double PointList::absSumBefore(int index) const {
  if (index <= 0) return 0;
  if (index >= m_size) return absSum();
  const auto [b, o] = locate(index);
  double s = 0;
  for (int i = 0; i < b; ++i) s += m_blocks[i].absSum;
  const double* y = m_blocks[b].y.data();
  for (int i = 0; i < o; ++i) s += std::fabs(y[i]);
  return s;
}

// A point without a share is never chosen: with |Y| of 2, 0 and 3, an s of 2 skips the first two
// and gives index 2. Negative s gives 0.
int PointList::indexAtAbsSum(double s) const {
  if (s < 0) return 0;
  double before = 0;
  for (size_t b = 0; b < m_blocks.size(); ++b) {
    const Block& block = m_blocks[b];
    // An s exactly on a block's end belongs to a later block, matching the half-open shares.
    if (s >= before + block.absSum) {
      before += block.absSum;
      continue;
    }
    const double* y = block.y.data();
    const int n = static_cast<int>(block.y.size());
    for (int i = 0; i < n; ++i) {
      const double share = std::fabs(y[i]);
      if (s < before + share) return m_start[b] + i;
      before += share;
    }
    // Rounding left s just beyond the block's last share: take the last
    // point with a share.
    for (int i = n - 1; i >= 0; --i)
      if (y[i] != 0) return m_start[b] + i;
  }
  return m_size;
}
