/*
 * Extended-precision helpers that raise AppError on a fault, except powerOfTen(), which returns
 * infinity and leaves the test to its caller.
 */
#include "floatmath.h"

#include "apperror.h"

#include <cmath>
#include <limits>

namespace floatmath {

long double powerOfTen(long long exponent) {
  long double result = 1;
  long double base = 10;
  while (exponent > 0) {
    if (exponent & 1)
      result *= base;
    exponent >>= 1;
    // Leaves before a needless squaring: for 13 (binary 1101) result goes 10, 10^5, 10^13 and base
    // stops at 10^8.
    if (exponent == 0 || std::isinf(result))
      break;
    base *= base;
  }
  return result;
}

double toDouble(long double value) {
  const double d = static_cast<double>(value);
  // A value that is already infinite passes through, as does NaN.
  if (std::isinf(d) && !std::isinf(value))
    throw AppError(kOverflow);
  return d;
}

long double divide(long double a, long double b) {
  if (b == 0)
    throw AppError(a == 0 ? kInvalidOperation : kDivisionByZero);
  return a / b;
}

long long roundToInt64(long double value) {
  const long double rounded = std::nearbyint(value);  // halves to even
  // -2^63 is exact in long double; 2^63 is the first value out of range.
  constexpr long double kLimit = 9223372036854775808.0L;
  // Negated so that NaN, which fails both comparisons, raises too.
  if (!(rounded >= -kLimit && rounded < kLimit))
    throw AppError(kInvalidOperation);
  return static_cast<long long>(rounded);
}

}  // namespace floatmath
