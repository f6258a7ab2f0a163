// The chart control's vector loops against their scalar twins and a plain
// model. The two ways of mapping values to pixel rows (toPixel one value at
// a time, and the clamped rows that the marks work out two at a time) must
// round every value to the same row, at the edges of the band and at the
// limits of the rounding bias as well; the folds must pass over NaN and
// keep the infinities wherever the vector loop or its tail meets them; the
// row masks must hold at every count and at the edges of the int range; the
// division and scaling must round each value as the plain expression does.

#include "pixelrows.h"
#include "vectorkernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A band of rows and the mapping: with plotTop 0, yMax 0 and scale 1 a
// value y maps to the coordinate -y, so the table can name coordinates.
struct Band {
  const char* name;
  int first;
  int last;
};

// The painter's band (the chart's rows with a row of slack each way) and
// one that reaches the rounding bias' limits.
const Band kBands[] = {{"Chart", -1, 453}, {"OffsetChart", 20, 321}, {"BiasLimits", -kPixelBias, kPixelBias}};

// Mapped coordinates: NaN and the infinities; the bias' limits and just
// inside and outside; the band's edge rows and the slack rows, on whole
// pixels and on the halves that round up into the next row.
std::vector<double> coordinates(const Band& b) {
  std::vector<double> v = {kNaN, kInf, -kInf, 0, 0.5, -0.5, 0.49, 1.5, 2.5, -1.5};
  for (double limit : {double(kPixelBias), -double(kPixelBias)})
    for (double d : {-1.0, -0.5, -0.25, 0.0, 0.25, 0.5, 1.0}) v.push_back(limit + d);
  for (int edge : {b.first, b.first + 1, b.first + 2, b.last - 2, b.last - 1, b.last})
    for (double d : {-1.5, -0.5001, -0.5, -0.4999, 0.0, 0.4999, 0.5, 0.5001, 1.5}) v.push_back(edge + d);
  return v;
}

class ClampedRowsTest : public testing::TestWithParam<Band> {};

TEST_P(ClampedRowsTest, ScalarAndVectorGiveTheClampedRowOfToPixel) {
  const Band& b = GetParam();
  const ClampedRows rows(0, 0, 1, b.first, b.last);
  for (const double v : coordinates(b)) {
    SCOPED_TRACE(testing::Message() << "coordinate " << v);
    const double y = -v;
    const int expected = std::clamp(toPixel(v), b.first, b.last) - b.first;
    EXPECT_EQ(rows.row(y), expected);
#ifdef CHART_PIXEL_ROWS_SSE2
    // In either lane, beside an ordinary value.
    const ClampedRowsSse2 vector(rows);
    alignas(16) int lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), vector.rows(_mm_setr_pd(y, -(b.first + 1.0))));
    EXPECT_EQ(lanes[0], expected);
    EXPECT_EQ(lanes[1], 1);
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), vector.rows(_mm_setr_pd(-(b.first + 1.0), y)));
    EXPECT_EQ(lanes[1], expected);
#endif
  }
}

INSTANTIATE_TEST_SUITE_P(Bands, ClampedRowsTest, testing::ValuesIn(kBands),
                         [](const testing::TestParamInfo<Band>& info) { return std::string(info.param.name); });

// The folds take four values a time in their vector loop and the rest one
// by one; a NaN or an infinity at any place, at any length, must come out as
// the plain fold over std::min and std::max gives it, from the vector form
// and its twin alike, and the sums of |y| must agree to the bit between the
// two forms (and with a plain sum wherever the values are whole numbers).
TEST(FoldExtremes, VectorLoopAndTwinFoldAsThePlainLoop) {
  for (const double odd : {kNaN, kInf, -kInf, 1e7, -1e7, 0.0, -0.0}) {
    for (int n = 0; n <= 13; ++n) {
      for (int at = 0; at < std::max(n, 1); ++at) {
        SCOPED_TRACE(testing::Message() << odd << " at " << at << " of " << n);
        std::vector<double> ys;
        for (int i = 0; i < n; ++i) ys.push_back(i == at ? odd : 10.0 * i - 35);
        double plainLo = kInf, plainHi = -kInf, plainSum = 0;
        for (const double y : ys) {
          plainLo = std::min(plainLo, y);
          plainHi = std::max(plainHi, y);
          plainSum += std::fabs(y);
        }
        double lo = kInf, hi = -kInf;
        foldExtremes(ys.data(), n, lo, hi);
        EXPECT_EQ(lo, plainLo);
        EXPECT_EQ(hi, plainHi);
        double twinLo = kInf, twinHi = -kInf;
        foldExtremesScalar(ys.data(), n, twinLo, twinHi);
        EXPECT_EQ(twinLo, plainLo);
        EXPECT_EQ(twinHi, plainHi);

        double sumLo = kInf, sumHi = -kInf, sum = 0, twinSum = 0;
        twinLo = kInf;
        twinHi = -kInf;
        foldExtremesAndAbsSum(ys.data(), n, sumLo, sumHi, sum);
        foldExtremesAndAbsSumScalar(ys.data(), n, twinLo, twinHi, twinSum);
        EXPECT_EQ(sumLo, plainLo);
        EXPECT_EQ(sumHi, plainHi);
        EXPECT_EQ(twinLo, plainLo);
        EXPECT_EQ(twinHi, plainHi);
        if (std::isnan(plainSum)) {
          EXPECT_TRUE(std::isnan(sum));
          EXPECT_TRUE(std::isnan(twinSum));
        } else {
          EXPECT_EQ(sum, plainSum);
          EXPECT_EQ(twinSum, plainSum);
        }
      }
    }
  }
}

// A fold continues from the lo and hi it is given (a column's points come
// in several spans), and adds to the sum it is given.
TEST(FoldExtremes, ContinuesFromWhatItIsGiven) {
  const std::vector<double> ys = {3, 4, 5, 6, 7};
  double lo = -1, hi = 100, sum = 0.5;
  foldExtremesAndAbsSum(ys.data(), 5, lo, hi, sum);
  EXPECT_EQ(lo, -1);
  EXPECT_EQ(hi, 100);
  EXPECT_EQ(sum, 25.5);
}

// The sums of many values that do not add exactly: the vector form and its
// twin add in the same lanes and the same order, so they agree to the bit.
TEST(FoldExtremes, SumsAgreeToTheBitWithTheTwin) {
  std::vector<double> ys;
  for (int i = 0; i < 1031; ++i) ys.push_back(std::sin(i) * 1e3 + 1e-7 * i);
  for (int n : {4, 5, 7, 64, 1023, 1031}) {
    SCOPED_TRACE(n);
    double lo = kInf, hi = -kInf, sum = 0, twinLo = kInf, twinHi = -kInf, twinSum = 0;
    foldExtremesAndAbsSum(ys.data(), n, lo, hi, sum);
    foldExtremesAndAbsSumScalar(ys.data(), n, twinLo, twinHi, twinSum);
    EXPECT_EQ(sum, twinSum);
    EXPECT_EQ(lo, twinLo);
    EXPECT_EQ(hi, twinHi);
  }
}

// Divided and scaled to the bit as the plain expression gives it, at every
// length around the vector loop's four, with the odd values (NaN, the
// infinities, zeros of either sign, the smallest and the largest) at every
// place, over divisors and factors that overflow, underflow and give NaN.
TEST(DivideAndScale, VectorAndTwinRoundAsThePlainExpression) {
  const double odds[] = {kNaN, kInf, -kInf, 0.0, -0.0, std::numeric_limits<double>::denorm_min(),
                         std::numeric_limits<double>::min(), std::numeric_limits<double>::max(), 1.0 / 3};
  const std::pair<double, double> scales[] = {{3, 2 * 3.141592653589793}, {7e-310, 0.1}, {1e-300, 1e300},
                                              {kInf, 1}, {0.0, -1}, {-2.5, 1e-320}, {kNaN, 1}};
  for (const auto& [divisor, factor] : scales) {
    for (const double odd : odds) {
      for (int n = 0; n <= 11; ++n) {
        for (int at = 0; at < std::max(n, 1); ++at) {
          SCOPED_TRACE(testing::Message() << odd << " at " << at << " of " << n << ", / " << divisor << " * " << factor);
          std::vector<double> values;
          for (int i = 0; i < n; ++i) values.push_back(i == at ? odd : std::sin(i + 1) * 1e3);
          std::vector<double> vector = values, twin = values;
          divideAndScale(vector.data(), n, divisor, factor);
          divideAndScaleScalar(twin.data(), n, divisor, factor);
          for (int i = 0; i < n; ++i) {
            const double plain = values[size_t(i)] / divisor * factor;
            EXPECT_EQ(std::bit_cast<quint64>(vector[size_t(i)]), std::bit_cast<quint64>(plain)) << i;
            EXPECT_EQ(std::bit_cast<quint64>(twin[size_t(i)]), std::bit_cast<quint64>(plain)) << i;
          }
        }
      }
    }
  }
}

// The row masks, at every count from 1 to 64 (with the three readable
// values past it set to fool a mask that forgets them), against widths at
// and beside each row's value and at the ends of the int range.
TEST(RowsNarrowerThan, VectorAndTwinMarkTheNarrowerRows) {
  std::vector<int> rows(64 + 3);
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<int>((i * 37) % 23) - 3;
  rows[5] = INT_MIN;
  rows[17] = INT_MAX;
  rows.back() = INT_MIN;  // past every count: must never show
  for (int count = 1; count <= 64; ++count) {
    for (int width : {INT_MIN, -4, -3, 0, 1, 7, 19, 20, INT_MAX}) {
      SCOPED_TRACE(testing::Message() << count << " rows narrower than " << width);
      quint64 expected = 0;
      for (int i = 0; i < count; ++i)
        if (rows[size_t(i)] < width) expected |= quint64{1} << i;
      EXPECT_EQ(rowsNarrowerThan(rows.data(), count, width), expected);
      EXPECT_EQ(rowsNarrowerThanScalar(rows.data(), count, width), expected);
    }
  }
}

}  // namespace
