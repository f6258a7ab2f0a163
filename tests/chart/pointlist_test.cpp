#include "pointlist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

struct OrderCase {
  const char* name;
  std::vector<double> xs;           // inserted in this order; Y is the insertion number
  std::vector<int> returnedIndexes;  // what each insert returned
  std::vector<double> ysInOrder;     // Y values in index order afterwards
};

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

}  // namespace
