// The two ways of mapping values to pixel rows: toPixel one value at a
// time, and the clamped rows that the marks work out two at a time with
// SSE2. Both must round every value to the same row, at the edges of the
// band and at the limits of the rounding bias as well; and foldExtremes'
// vector loop must pass over NaN as its scalar tail does.

#include "pixelcolumns.h"
#include "pixelrows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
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

// foldExtremes takes four values a time in its vector loop and the rest one
// by one; a NaN or an infinity at any place must come out as the plain
// fold over std::min and std::max gives it.
TEST(FoldExtremes, VectorLoopFoldsAsThePlainLoop) {
  for (const double odd : {kNaN, kInf, -kInf, 1e7, -1e7, 0.0}) {
    for (int n = 1; n <= 9; ++n) {
      for (int at = 0; at < n; ++at) {
        SCOPED_TRACE(testing::Message() << odd << " at " << at << " of " << n);
        std::vector<double> ys;
        for (int i = 0; i < n; ++i) ys.push_back(i == at ? odd : 10.0 * i - 35);
        double lo = kInf, hi = -kInf;
        foldExtremes(ys.data(), n, lo, hi);
        double plainLo = kInf, plainHi = -kInf;
        for (const double y : ys) {
          plainLo = std::min(plainLo, y);
          plainHi = std::max(plainHi, y);
        }
        EXPECT_EQ(lo, plainLo);
        EXPECT_EQ(hi, plainHi);
      }
    }
  }
}

}  // namespace
