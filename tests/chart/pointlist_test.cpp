#include "pointlist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct OrderCase {
  const char* name;
  std::vector<double> xs;           // inserted in this order; Y is the insertion number
  std::vector<int> returnedIndexes;  // what each insert returned
  std::vector<double> ysInOrder;     // Y values in index order afterwards
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class PointListOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(PointListOrder, InsertsAfterLastPointWithXNotAbove) {
  const OrderCase& c = GetParam();
  PointList list;
  std::vector<int> returned;
  for (size_t i = 0; i < c.xs.size(); ++i) returned.push_back(list.insert(c.xs[i], double(i)));
  EXPECT_EQ(returned, c.returnedIndexes);
  std::vector<double> ys;
  for (int i = 0; i < list.size(); ++i) ys.push_back(list.y(i));
  EXPECT_EQ(ys, c.ysInOrder);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PointListOrder,
    ::testing::Values(OrderCase{"ascending", {1, 2, 3}, {0, 1, 2}, {0, 1, 2}},
                      OrderCase{"descending", {3, 2, 1}, {0, 0, 0}, {2, 1, 0}},
                      OrderCase{"five_then_one", {5, 1}, {0, 0}, {1, 0}},
                      OrderCase{"equal_x_goes_after_all", {0, 0, 0}, {0, 1, 2}, {0, 1, 2}},
                      OrderCase{"equal_x_among_others", {1, 2, 2, 3, 2}, {0, 1, 2, 3, 3}, {0, 1, 2, 4, 3}},
                      OrderCase{"negative_and_zero", {0, -1, -1, 0.5}, {0, 0, 1, 3}, {1, 2, 0, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

// A plain vector with the same rule is the reference; thousands of inserts
// and deletes at random places cross many block splits and removals.
TEST(PointList, MatchesFlatReferenceAcrossBlockSplitsAndDeletes) {
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> xDist(0, 500);  // many equal X values
  std::uniform_real_distribution<double> yDist(-100, 100);
  PointList list;
  std::vector<std::pair<double, double>> ref;
  auto check = [&] {
    ASSERT_EQ(list.size(), static_cast<int>(ref.size()));
    for (int i = 0; i < list.size(); i += 97) {
      ASSERT_EQ(list.x(i), ref[i].first) << i;
      ASSERT_EQ(list.y(i), ref[i].second) << i;
    }
    for (int probe = 0; probe < 20; ++probe) {
      const double x = xDist(rng) + 0.5 * (probe % 2);
      const auto upper = std::upper_bound(ref.begin(), ref.end(), x, [](double v, const auto& p) { return v < p.first; });
      const auto lower = std::lower_bound(ref.begin(), ref.end(), x, [](const auto& p, double v) { return p.first < v; });
      ASSERT_EQ(list.upperBound(x), upper - ref.begin());
      ASSERT_EQ(list.lowerBound(x), lower - ref.begin());
      // From any hint, near the answer or far from it, the same answer.
      const int hint = std::uniform_int_distribution<int>(-1, static_cast<int>(ref.size()) + 1)(rng);
      ASSERT_EQ(list.upperBoundNear(x, hint), upper - ref.begin()) << hint;
      ASSERT_EQ(list.lowerBoundNear(x, hint), lower - ref.begin()) << hint;
      for (int near = -3; near <= 3; ++near) {
        ASSERT_EQ(list.upperBoundNear(x, int(upper - ref.begin()) + near), upper - ref.begin()) << near;
        ASSERT_EQ(list.lowerBoundNear(x, int(lower - ref.begin()) + near), lower - ref.begin()) << near;
      }
      if (ref.empty()) continue;
      int a = std::uniform_int_distribution<int>(0, static_cast<int>(ref.size()) - 1)(rng);
      int b = std::uniform_int_distribution<int>(0, static_cast<int>(ref.size()))(rng);
      if (a > b) std::swap(a, b);
      const PointList::MinMax r = list.yRange(a, b);
      ASSERT_EQ(r.empty, a == b);
      if (a < b) {
        double mn = ref[a].second, mx = ref[a].second;
        for (int i = a; i < b; ++i) {
          mn = std::min(mn, ref[i].second);
          mx = std::max(mx, ref[i].second);
        }
        ASSERT_EQ(r.min, mn);
        ASSERT_EQ(r.max, mx);
      }
      double before = 0;
      for (int i = 0; i < a; ++i) before += std::fabs(ref[i].second);
      ASSERT_NEAR(list.absSumBefore(a), before, 1e-6);
      if (ref[a].second != 0) {
        ASSERT_EQ(list.indexAtAbsSum(before + std::fabs(ref[a].second) / 2), a);
      }
    }
  };
  for (int step = 0; step < 30000; ++step) {
    if (ref.empty() || rng() % 3 != 0) {
      const double x = xDist(rng);
      const double y = yDist(rng);
      const auto at = std::upper_bound(ref.begin(), ref.end(), x, [](double v, const auto& p) { return v < p.first; });
      const int expected = static_cast<int>(at - ref.begin());
      ref.insert(at, {x, y});
      ASSERT_EQ(list.insert(x, y), expected);
    } else {
      const int i = std::uniform_int_distribution<int>(0, static_cast<int>(ref.size()) - 1)(rng);
      ref.erase(ref.begin() + i);
      list.remove(i);
    }
    if (step % 1000 == 0) check();
  }
  check();
  // Empty it again: blocks go away and the list starts afresh.
  while (!ref.empty()) {
    const int i = static_cast<int>(ref.size()) / 2;
    ref.erase(ref.begin() + i);
    list.remove(i);
  }
  EXPECT_TRUE(list.isEmpty());
  EXPECT_EQ(list.insert(7, 1), 0);
  EXPECT_EQ(list.x(0), 7);
}

TEST(PointList, LabelsAndColoursFollowTheirPointsThroughSplits) {
  PointList list;
  for (int i = 0; i < PointList::kMaxBlock * 2; ++i) list.insert(i, i);
  list.insert(10.5, 1, QStringLiteral("ten and a half"), QColor(1, 2, 3));
  list.insert(5000.5, 2, QStringLiteral("far"));
  for (int i = 0; i < PointList::kMaxBlock; ++i) list.insert(0.25, 0);  // pushes both along and splits blocks
  const int a = list.lowerBound(10.5);
  const int b = list.lowerBound(5000.5);
  EXPECT_EQ(list.label(a), QStringLiteral("ten and a half"));
  EXPECT_EQ(list.color(a), QColor(1, 2, 3));
  EXPECT_EQ(list.label(b), QStringLiteral("far"));
  EXPECT_FALSE(list.color(b).isValid());
  EXPECT_TRUE(list.label(a + 1).isEmpty());
  EXPECT_FALSE(list.color(a + 1).isValid());
  list.remove(a);
  EXPECT_NE(list.label(a), QStringLiteral("ten and a half"));
  EXPECT_EQ(list.label(b - 1), QStringLiteral("far"));
}

TEST(PointList, ZeroSharesAreNeverFoundBySum) {
  PointList list;
  list.insert(0, 1);
  list.insert(0, 0);
  list.insert(0, -2);  // negative values count by their size
  EXPECT_EQ(list.absSum(), 3);
  EXPECT_EQ(list.indexAtAbsSum(0.5), 0);
  EXPECT_EQ(list.indexAtAbsSum(1.0), 2);
  EXPECT_EQ(list.indexAtAbsSum(2.9), 2);
  EXPECT_EQ(list.indexAtAbsSum(3.0), 3);
}

// ---------------------------------------------------------------------------
// A flat vector with the list's insertion rule is the reference: every
// table below drives the list and the vector through the same changes and
// compares them.

// Labels and colours are kept as numbers, so that the reference moves its
// points as cheaply as the list does.
struct RefPoint {
  double x = 0;
  double y = 0;
  int label = -1;  // the label "p<label>"; -1: none
  QRgb rgb = 0;
  bool colored = false;

  QString labelText() const { return label < 0 ? QString() : QStringLiteral("p%1").arg(label); }
  QColor color() const { return colored ? QColor::fromRgba(rgb) : QColor(); }
};

struct Reference {
  std::vector<RefPoint> points;

  int insert(const RefPoint& p) {
    const auto at = std::upper_bound(points.begin(), points.end(), p.x,
                                     [](double v, const RefPoint& q) { return v < q.x; });
    const int index = static_cast<int>(at - points.begin());
    points.insert(at, p);
    return index;
  }
  int size() const { return static_cast<int>(points.size()); }
  double absSum(int first, int last) const {
    double s = 0;
    for (int i = first; i < last; ++i) s += std::fabs(points[i].y);
    return s;
  }
  // The answers of upperBound and lowerBound.
  int upper(double x) const {
    return static_cast<int>(std::upper_bound(points.begin(), points.end(), x,
                                             [](double v, const RefPoint& q) { return v < q.x; }) -
                            points.begin());
  }
  int lower(double x) const {
    return static_cast<int>(std::lower_bound(points.begin(), points.end(), x,
                                             [](const RefPoint& q, double v) { return q.x < v; }) -
                            points.begin());
  }
};

// Sums are cached per block and kept up to date by adding and subtracting,
// so they may differ from the reference's in the last bits.
double sumTolerance(double sum) { return 1e-9 * sum + 1e-9; }

// The list's blocks as forEachSpan hands them over: one run per block.
struct Run {
  int first;
  int count;
  const double* xs;
  const double* ys;
};

std::vector<Run> runsOf(const PointList& list) {
  std::vector<Run> runs;
  list.forEachSpan(0, list.size(), [&](int first, const double* xs, const double* ys, int count) {
    runs.push_back({first, count, xs, ys});
  });
  return runs;
}

std::vector<int> runSizes(const PointList& list) {
  std::vector<int> sizes;
  for (const Run& r : runsOf(list)) sizes.push_back(r.count);
  return sizes;
}

// One block against the reference: its points, and the smallest and largest
// Y and the |Y| sum the list keeps for it (whole-block queries answer from
// those caches).
void expectRunMatches(const PointList& list, const Reference& ref, const Run& run) {
  // Plain comparisons first, an assertion only at the first difference:
  // this runs after every change.
  double lo = ref.points[run.first].y, hi = lo;
  for (int k = 0; k < run.count; ++k) {
    const RefPoint& p = ref.points[run.first + k];
    if (run.xs[k] != p.x || run.ys[k] != p.y) {
      ASSERT_EQ(run.xs[k], p.x) << "index " << run.first + k;
      ASSERT_EQ(run.ys[k], p.y) << "index " << run.first + k;
    }
    lo = std::min(lo, p.y);
    hi = std::max(hi, p.y);
  }
  const PointList::MinMax r = list.yRange(run.first, run.first + run.count);
  ASSERT_FALSE(r.empty);
  ASSERT_EQ(r.min, lo) << "block at " << run.first;
  ASSERT_EQ(r.max, hi) << "block at " << run.first;
  const double sum = ref.absSum(run.first, run.first + run.count);
  ASSERT_NEAR(list.absSumBefore(run.first + run.count) - list.absSumBefore(run.first), sum,
              sumTolerance(list.absSumBefore(run.first + run.count)))
      << "block at " << run.first;
}

// The runs tile the list with blocks of 1..kMaxBlock points.
void expectRunsTile(const std::vector<Run>& runs, int size) {
  int next = 0;
  for (const Run& r : runs) {
    ASSERT_EQ(r.first, next);
    ASSERT_GE(r.count, 1);
    ASSERT_LE(r.count, PointList::kMaxBlock);
    next += r.count;
  }
  ASSERT_EQ(next, size);
}

// After one change: the blocks still tile the list, and every block that
// changed (the one the point went into or left, and the neighbours a split,
// a hand-over or a merge touched) matches the reference, caches included.
// A block is told by its arrays and its size: every change to a block
// changes its size, and a block the change did not touch keeps both.
using RunKeys = std::vector<std::pair<const double*, int>>;

void expectChangedRunsMatch(const PointList& list, const Reference& ref, RunKeys& previous) {
  ASSERT_EQ(list.size(), ref.size());
  const std::vector<Run> runs = runsOf(list);
  ASSERT_NO_FATAL_FAILURE(expectRunsTile(runs, list.size()));
  RunKeys now;
  for (const Run& r : runs) {
    now.emplace_back(r.xs, r.count);
    if (std::binary_search(previous.begin(), previous.end(), now.back())) continue;
    ASSERT_NO_FATAL_FAILURE(expectRunMatches(list, ref, r));
  }
  std::sort(now.begin(), now.end());
  previous = std::move(now);
}

// Everything the list answers, against the reference.
void expectMatchesEverywhere(const PointList& list, const Reference& ref, std::mt19937& rng) {
  const int n = ref.size();
  ASSERT_EQ(list.size(), n);
  ASSERT_EQ(list.isEmpty(), n == 0);
  bool labels = false, colors = false;
  for (int i = 0; i < n; ++i) {
    const RefPoint& p = ref.points[i];
    const ChartPoint c = list.at(i);
    const QString label = p.labelText();
    const QColor color = p.color();
    if (list.x(i) != p.x || list.y(i) != p.y || list.label(i) != label || list.color(i) != color || c.x != p.x ||
        c.y != p.y || c.label != label || c.color != color) {
      ASSERT_EQ(list.x(i), p.x) << i;
      ASSERT_EQ(list.y(i), p.y) << i;
      ASSERT_EQ(list.label(i), label) << i;
      ASSERT_EQ(list.color(i), color) << i;
      ASSERT_EQ(c.x, p.x) << i;
      ASSERT_EQ(c.y, p.y) << i;
      ASSERT_EQ(c.label, label) << i;
      ASSERT_EQ(c.color, color) << i;
    }
    labels |= p.label >= 0;
    colors |= p.colored;
  }
  // hasLabels may stay on after the labelled points are gone, never off
  // while one is there.
  if (labels) {
    ASSERT_TRUE(list.hasLabels());
  }
  if (colors) {
    ASSERT_TRUE(list.hasColors());
  }

  const std::vector<Run> runs = runsOf(list);
  ASSERT_NO_FATAL_FAILURE(expectRunsTile(runs, n));
  for (const Run& r : runs) ASSERT_NO_FATAL_FAILURE(expectRunMatches(list, ref, r));
  // The reverse walk hands over the same runs, last first.
  std::vector<Run> reverse;
  list.forEachSpanReverse(0, n, [&](int first, const double* xs, const double* ys, int count) {
    reverse.push_back({first, count, xs, ys});
  });
  std::reverse(reverse.begin(), reverse.end());
  ASSERT_EQ(reverse.size(), runs.size());
  for (size_t k = 0; k < runs.size(); ++k) {
    ASSERT_EQ(reverse[k].first, runs[k].first);
    ASSERT_EQ(reverse[k].count, runs[k].count);
    ASSERT_EQ(reverse[k].xs, runs[k].xs);
  }

  const PointList::MinMax xr = list.xRange();
  ASSERT_EQ(xr.empty, n == 0);
  if (n == 0) {
    ASSERT_EQ(list.upperBound(0), 0);
    ASSERT_EQ(list.lowerBoundNear(0, 5), 0);
    ASSERT_EQ(list.absSum(), 0);
    ASSERT_EQ(list.indexAtAbsSum(0), 0);
    return;
  }
  ASSERT_EQ(xr.min, ref.points.front().x);
  ASSERT_EQ(xr.max, ref.points.back().x);
  std::vector<double> sumBefore(n + 1, 0.0);
  for (int i = 0; i < n; ++i) sumBefore[i + 1] = sumBefore[i] + std::fabs(ref.points[i].y);
  const double total = sumBefore[n];
  ASSERT_NEAR(list.absSum(), total, sumTolerance(total));

  std::uniform_int_distribution<int> anyIndex(0, n - 1);
  for (int probe = 0; probe < 40; ++probe) {
    // At a point's X, halfway to the next, and beyond both ends.
    const int i = anyIndex(rng);
    const double x = probe == 0   ? ref.points.front().x - 1
                     : probe == 1 ? ref.points.back().x + 1
                     : probe % 2  ? ref.points[i].x
                                  : (ref.points[i].x + ref.points[std::min(i + 1, n - 1)].x) / 2;
    const int upper = ref.upper(x), lower = ref.lower(x);
    ASSERT_EQ(list.upperBound(x), upper) << x;
    ASSERT_EQ(list.lowerBound(x), lower) << x;
    // From any hint, near the answer or far from it, the same answer.
    const int hint = std::uniform_int_distribution<int>(-1, n + 1)(rng);
    ASSERT_EQ(list.upperBoundNear(x, hint), upper) << x << " from " << hint;
    ASSERT_EQ(list.lowerBoundNear(x, hint), lower) << x << " from " << hint;
    for (int near = -3; near <= 3; ++near) {
      ASSERT_EQ(list.upperBoundNear(x, upper + near), upper) << near;
      ASSERT_EQ(list.lowerBoundNear(x, lower + near), lower) << near;
    }
    // Ranges within a block, across blocks, and empty ones.
    int a = anyIndex(rng), b = std::uniform_int_distribution<int>(0, n)(rng);
    if (a > b) std::swap(a, b);
    const PointList::MinMax r = list.yRange(a, b);
    ASSERT_EQ(r.empty, a == b);
    if (a < b) {
      double lo = ref.points[a].y, hi = lo;
      for (int k = a; k < b; ++k) {
        lo = std::min(lo, ref.points[k].y);
        hi = std::max(hi, ref.points[k].y);
      }
      ASSERT_EQ(r.min, lo);
      ASSERT_EQ(r.max, hi);
    }
    const double before = sumBefore[a];
    ASSERT_NEAR(list.absSumBefore(a), before, sumTolerance(total));
    // The middle of a point's share finds the point, when the share is
    // wide enough to tell from rounding.
    const double share = std::fabs(ref.points[a].y);
    if (share > sumTolerance(total) * 4) {
      ASSERT_EQ(list.indexAtAbsSum(before + share / 2), a) << a;
    }
  }
  ASSERT_EQ(list.indexAtAbsSum(total * 2 + 1), n);
  ASSERT_EQ(list.indexAtAbsSum(-1), 0);
}

// ---------------------------------------------------------------------------
// Insertion orders and operation mixes, every order with every mix, around
// the block size: the list must match the reference after every change.

enum class Order {
  Ascending,
  Descending,
  Random,
  AllEqual,
  AlternatingEnds,
  AscendingBeforeExisting,  // a third placed far right first, then ascending X left of it
  DescendingAfterExisting,  // a third placed far left first, then descending X right of it
};

// How full insertion alone leaves the blocks.
enum class Fill {
  FullButLast,
  FullButFirst,
  FullButEnds,
  HalfButEnds,  // at least half full, but the first and the last block
};

struct OrderRow {
  const char* name;
  Order order;
  Fill fill;
  bool marked;  // some points carry labels and colours
};

const OrderRow kOrders[] = {
    {"ascending", Order::Ascending, Fill::FullButLast, false},
    {"descending", Order::Descending, Fill::FullButFirst, false},
    {"random", Order::Random, Fill::HalfButEnds, true},
    {"all_equal", Order::AllEqual, Fill::FullButLast, false},
    {"alternating_ends", Order::AlternatingEnds, Fill::FullButEnds, true},
    {"ascending_before_existing", Order::AscendingBeforeExisting, Fill::HalfButEnds, false},
    {"descending_after_existing", Order::DescendingAfterExisting, Fill::HalfButEnds, true},
};

enum class Mix {
  InsertOnly,
  DeleteFrontToEmptyThenRefill,
  DeleteBackToQuarterThenRefill,
  DeleteSevenOfEight,  // thins every block out: merges
  DeleteMiddleRun,     // kMaxBlock + 1 points in a row from a quarter in: emptied blocks
  RandomInsertsAndDeletes,
  ClearThenRefill,
};

struct MixRow {
  const char* name;
  Mix mix;
};

const MixRow kMixes[] = {
    {"insert_only", Mix::InsertOnly},
    {"delete_front_to_empty_then_refill", Mix::DeleteFrontToEmptyThenRefill},
    {"delete_back_to_quarter_then_refill", Mix::DeleteBackToQuarterThenRefill},
    {"delete_seven_of_eight", Mix::DeleteSevenOfEight},
    {"delete_middle_run", Mix::DeleteMiddleRun},
    {"random_inserts_and_deletes", Mix::RandomInsertsAndDeletes},
    {"clear_then_refill", Mix::ClearThenRefill},
};

const int kCounts[] = {PointList::kMaxBlock - 1, PointList::kMaxBlock, PointList::kMaxBlock + 1,
                       3 * PointList::kMaxBlock + 7};

void PrintTo(const OrderRow& row, std::ostream* os) { *os << row.name; }
void PrintTo(const MixRow& row, std::ostream* os) { *os << row.name; }

using MixCase = std::tuple<OrderRow, int, MixRow>;

class PointListMix : public ::testing::TestWithParam<MixCase> {
 protected:
  void SetUp() override {
    std::tie(m_order, m_count, m_mix) = GetParam();
    m_rng.seed(static_cast<unsigned>(m_count * 31 + static_cast<int>(m_order.order) * 7 + static_cast<int>(m_mix.mix)));
  }

  // The X of the i-th point inserted in this order (n points in all).
  double nextX(int i) {
    const int n = m_count;
    switch (m_order.order) {
      case Order::Ascending: return i;
      case Order::Descending: return -i;
      case Order::Random: return std::uniform_int_distribution<int>(0, n / 4)(m_rng);  // many equal X
      case Order::AllEqual: return 5;
      case Order::AlternatingEnds: return i % 2 ? -i : i;
      case Order::AscendingBeforeExisting: return i < n / 3 ? 1e9 + i : i % n;
      case Order::DescendingAfterExisting: return i < n / 3 ? -1e9 - i : n - i % n;
    }
    return 0;
  }

  // Y: mostly small values, some zeros, and now and then a huge one whose
  // delete must not leave its rounding error in a block's sum.
  RefPoint nextPoint(int i) {
    RefPoint p;
    p.x = nextX(i);
    p.y = i % 10 == 3 ? 0 : i % 211 == 7 ? 1e15 : std::uniform_real_distribution<double>(-100, 100)(m_rng);
    if (m_order.marked && i % 7 == 0) p.label = i;
    if (m_order.marked && i % 11 == 0) {
      p.rgb = qRgb(i % 256, 0, 255 - i % 256);
      p.colored = true;
    }
    return p;
  }

  void insert(int i) {
    const RefPoint p = nextPoint(i);
    const int expected = m_ref.insert(p);
    ASSERT_EQ(m_list.insert(p.x, p.y, p.labelText(), p.color()), expected) << "insert #" << i << " at x " << p.x;
    afterChange();
  }

  void remove(int index) {
    m_ref.points.erase(m_ref.points.begin() + index);
    m_list.remove(index);
    afterChange();
  }

  void afterChange() {
    ASSERT_NO_FATAL_FAILURE(expectChangedRunsMatch(m_list, m_ref, m_runs));
    if (++m_changes % 499 == 0) {
      ASSERT_NO_FATAL_FAILURE(expectMatchesEverywhere(m_list, m_ref, m_rng));
    }
  }

  void insertAll(int from, int to) {
    for (int i = from; i < to; ++i) ASSERT_NO_FATAL_FAILURE(insert(i));
  }

  void expectFill() {
    const std::vector<int> sizes = runSizes(m_list);
    const int k = PointList::kMaxBlock;
    for (size_t b = 0; b < sizes.size(); ++b) {
      const bool first = b == 0, last = b + 1 == sizes.size();
      switch (m_order.fill) {
        case Fill::FullButLast:
          if (!last) {
            EXPECT_EQ(sizes[b], k) << "block " << b;
          }
          break;
        case Fill::FullButFirst:
          if (!first) {
            EXPECT_EQ(sizes[b], k) << "block " << b;
          }
          break;
        case Fill::FullButEnds:
          if (!first && !last) {
            EXPECT_EQ(sizes[b], k) << "block " << b;
          }
          break;
        case Fill::HalfButEnds:
          if (!first && !last) {
            EXPECT_GE(sizes[b], k / 2) << "block " << b;
          }
          break;
      }
    }
  }

  OrderRow m_order;
  int m_count = 0;
  MixRow m_mix;
  std::mt19937 m_rng;
  PointList m_list;
  Reference m_ref;
  RunKeys m_runs;  // the blocks after the last change
  int m_changes = 0;
};

TEST_P(PointListMix, MatchesFlatReferenceAfterEveryChange) {
  const int n = m_count;
  ASSERT_NO_FATAL_FAILURE(insertAll(0, n));
  ASSERT_NO_FATAL_FAILURE(expectMatchesEverywhere(m_list, m_ref, m_rng));
  // Inserting alone leaves the blocks as full as the order allows.
  expectFill();

  switch (m_mix.mix) {
    case Mix::InsertOnly:
      break;
    case Mix::DeleteFrontToEmptyThenRefill:
      while (m_ref.size() > 0) ASSERT_NO_FATAL_FAILURE(remove(0));
      ASSERT_TRUE(runsOf(m_list).empty());
      ASSERT_NO_FATAL_FAILURE(expectMatchesEverywhere(m_list, m_ref, m_rng));
      ASSERT_NO_FATAL_FAILURE(insertAll(n, n + PointList::kMaxBlock + 1));
      break;
    case Mix::DeleteBackToQuarterThenRefill:
      while (m_ref.size() > n / 4) ASSERT_NO_FATAL_FAILURE(remove(m_ref.size() - 1));
      ASSERT_NO_FATAL_FAILURE(expectMatchesEverywhere(m_list, m_ref, m_rng));
      ASSERT_NO_FATAL_FAILURE(insertAll(n, n + PointList::kMaxBlock + 1));
      break;
    case Mix::DeleteSevenOfEight:
      for (int i = m_ref.size() - 1; i >= 0; --i)
        if (i % 8 != 0) {
          ASSERT_NO_FATAL_FAILURE(remove(i));
        }
      break;
    case Mix::DeleteMiddleRun:
      for (int k = 0; k <= PointList::kMaxBlock && m_ref.size() > n / 4; ++k) ASSERT_NO_FATAL_FAILURE(remove(n / 4));
      break;
    case Mix::RandomInsertsAndDeletes:
      for (int step = 0; step < n; ++step) {
        if (m_ref.size() == 0 || m_rng() % 2)
          ASSERT_NO_FATAL_FAILURE(insert(n + step));
        else
          ASSERT_NO_FATAL_FAILURE(remove(std::uniform_int_distribution<int>(0, m_ref.size() - 1)(m_rng)));
      }
      break;
    case Mix::ClearThenRefill:
      m_list.clear();
      m_ref.points.clear();
      ASSERT_TRUE(runsOf(m_list).empty());
      ASSERT_NO_FATAL_FAILURE(expectMatchesEverywhere(m_list, m_ref, m_rng));
      m_runs.clear();
      ASSERT_NO_FATAL_FAILURE(insertAll(0, n));
      expectFill();
      break;
  }
  ASSERT_NO_FATAL_FAILURE(expectMatchesEverywhere(m_list, m_ref, m_rng));
  // A copy holds the same points and lives on its own.
  PointList copy = m_list;
  ASSERT_NO_FATAL_FAILURE(expectMatchesEverywhere(copy, m_ref, m_rng));
  if (!copy.isEmpty()) {
    copy.remove(0);
    EXPECT_EQ(m_list.size(), m_ref.size());
  }
}

INSTANTIATE_TEST_SUITE_P(Orders, PointListMix,
                         ::testing::Combine(::testing::ValuesIn(kOrders), ::testing::ValuesIn(kCounts),
                                            ::testing::ValuesIn(kMixes)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::to_string(std::get<1>(info.param)) + "_" + std::get<2>(info.param).name;
                         });

// ---------------------------------------------------------------------------
// Where a change puts the points among the blocks: from a given layout of
// block sizes, one insert or a run of deletes, and the layout after it.

struct LayoutCase {
  const char* name;
  std::vector<int> before;  // block sizes
  int insertBefore;         // index the new point goes in front of (size(): after the last); -1: none
  int removeAt;             // first of the points deleted (-1: none)
  int removeCount;
  std::vector<int> after;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

constexpr int K = PointList::kMaxBlock;
constexpr int Q = PointList::kMinBlock;
constexpr int R = K / 4;  // room enough in a neighbour to take points

class PointListLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(PointListLayout, PutsThePointsInTheseBlocks) {
  const LayoutCase& c = GetParam();
  // Full blocks appended in X order (X two apart, so that a point fits
  // between any two), then each block cut down from its end to its size,
  // last block first; the sizes are chosen so that no cut merges.
  int total = 0;
  for (int size : c.before) total += size;
  const int full = static_cast<int>(c.before.size()) * K;
  PointList list;
  Reference ref;
  std::mt19937 rng(7);
  for (int i = 0; i < full; ++i) {
    const RefPoint p{2.0 * i, std::uniform_real_distribution<double>(-50, 50)(rng)};
    ref.insert(p);
    list.insert(p.x, p.y);
  }
  for (int b = static_cast<int>(c.before.size()) - 1; b >= 0; --b) {
    for (int k = c.before[b]; k < K; ++k) {
      ref.points.erase(ref.points.begin() + b * K + c.before[b]);
      list.remove(b * K + c.before[b]);
    }
  }
  ASSERT_EQ(runSizes(list), c.before);
  ASSERT_EQ(list.size(), total);

  if (c.insertBefore >= 0) {
    const double x = c.insertBefore < total ? ref.points[c.insertBefore].x - 1 : ref.points.back().x + 1;
    const RefPoint p{x, 1000};  // a new largest Y: the caches must take it
    ASSERT_EQ(list.insert(p.x, p.y), ref.insert(p));
  }
  for (int k = 0; k < c.removeCount; ++k) {
    ref.points.erase(ref.points.begin() + c.removeAt);
    list.remove(c.removeAt);
  }
  EXPECT_EQ(runSizes(list), c.after);
  ASSERT_NO_FATAL_FAILURE(expectMatchesEverywhere(list, ref, rng));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PointListLayout,
    ::testing::Values(
        // Appending and prepending start a new block and leave the full one full.
        LayoutCase{"after_the_last_point_a_new_block", {K, K}, 2 * K, -1, 0, {K, K, 1}},
        LayoutCase{"before_the_first_point_a_new_block", {K, K}, 0, -1, 0, {1, K, K}},
        LayoutCase{"after_the_last_point_with_room_no_new_block", {K, K - 1}, 2 * K - 1, -1, 0, {K, K}},
        // Between a full block and the next one with room: the next takes it.
        LayoutCase{"at_a_full_block_end_the_next_takes_it", {K, K - 10, K}, K, -1, 0, {K, K - 9, K}},
        // Inside a full block: a neighbour with room takes half its room in
        // points; with none, the block splits in halves.
        LayoutCase{"next_takes_half_its_room", {K, K, K - R}, K + 100, -1, 0, {K, K - R / 2 + 1, K - R / 2}},
        LayoutCase{"previous_takes_half_its_room", {K - R, K, K}, K - R + K - 100, -1, 0, {K - R / 2, K - R / 2 + 1, K}},
        LayoutCase{"too_little_room_splits", {K, K, K - K / 16}, K + 100, -1, 0, {K, K / 2 + 1, K / 2, K - K / 16}},
        LayoutCase{"both_neighbours_full_splits", {K, K, K}, K + K / 2 + 1, -1, 0, {K, K / 2, K / 2 + 1, K}},
        LayoutCase{"a_single_full_block_splits", {K}, K / 2, -1, 0, {K / 2 + 1, K / 2}},
        // Deletes: below a quarter a block goes into its smaller neighbour
        // if the two fit in three quarters; an emptied block goes away.
        LayoutCase{"under_a_quarter_merges_into_the_next", {K, Q, Q + 10, K}, -1, K, 1, {K, 2 * Q + 9, K}},
        LayoutCase{"under_a_quarter_merges_into_the_previous", {Q + 10, Q, K}, -1, Q + 10, 1, {2 * Q + 9, K}},
        LayoutCase{"no_merge_beyond_three_quarters", {K, Q, PointList::kMergedBlock - Q + 2, K}, -1, K, 1,
                   {K, Q - 1, PointList::kMergedBlock - Q + 2, K}},
        LayoutCase{"emptied_block_goes_away", {K, K, K}, -1, K, K, {K, K}},
        LayoutCase{"emptied_last_block_goes_away", {K, 5}, -1, K, 5, {K}},
        LayoutCase{"emptied_list_has_no_blocks", {3}, -1, 0, 3, {}}),
    [](const auto& info) { return std::string(info.param.name); });
}  // namespace
