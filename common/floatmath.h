#pragma once

// Arithmetic with a 64-bit significand (long double, the 80-bit extended type
// on x86) and the floating-point faults the programs report.
//
// The faults are detected by explicit tests rather than by FPU flags: the
// result is the same, and it does not depend on how the compiler schedules
// instructions around fetestexcept().

#include <QString>

namespace floatmath {

inline const QString kDivisionByZero = QStringLiteral("Floating point division by zero");
inline const QString kInvalidOperation = QStringLiteral("Invalid floating point operation");
inline const QString kOverflow = QStringLiteral("Floating point overflow");

// 10^exponent for exponent >= 0, by repeated squaring with a 64-bit
// significand. Gives infinity once the range is left.
long double powerOfTen(long long exponent);

// Rounds an extended value to a double; raises "Floating point overflow"
// when the value lies beyond the double range.
double toDouble(long double value);

// a / b with the division faults: x / 0 raises "Floating point division by
// zero", 0 / 0 "Invalid floating point operation".
long double divide(long double a, long double b);

// Rounds to the nearest integer (halves to even) as a signed 64-bit integer;
// raises "Invalid floating point operation" outside the 64-bit range.
long long roundToInt64(long double value);

}  // namespace floatmath
