#pragma once
// The arithmetic rule of the suite, in one place.
//
// Every quantity is stored as a float. Each formula is evaluated in the x87
// extended type (64-bit mantissa, round to nearest) on the stored float
// operands, and rounded to float once, when its result is stored. Constants
// are single-precision values promoted to extended: write X(352.64f), never
// 352.64L, which is another number.
//
//     Re = store(X(ql) * X(352.64f) / X(di));
//
// Arithmetic faults (division by zero, invalid operations, overflow) are not
// tested for: they trap (see arithmetic_fault.hpp) and end the program.

#include <cmath>
#include <cstdint>
#include <limits>

namespace riego {

using ext = long double;
static_assert(std::numeric_limits<ext>::digits == 64,
              "the formulas need the 64-bit-mantissa extended type");

// Promotes a stored float (or a float constant) to the evaluation type.
constexpr ext X(float v) noexcept { return static_cast<ext>(v); }
constexpr ext X(std::int32_t v) noexcept { return static_cast<ext>(v); }

// Rounds the value of a formula to the stored type.
inline float store(ext v) noexcept { return static_cast<float>(v); }

// A domain error of a root or a power traps like any other fault. Not every
// C library raises its exception (MinGW-w64's sqrtl and powl return a quiet
// NaN and leave the flags alone), so these raise it themselves, the one
// glibc raises: an invalid operation for the root of a negative number or a
// negative number to a non-integer power, a division by zero for zero to a
// negative power.
namespace domain {
// 0/0 and 1/0 of run-time values: the x87 raises the exception.
inline ext invalid(ext finite) noexcept { return (finite - finite) / (finite - finite); }
inline ext division_by_zero(ext zero) noexcept { return X(1.0f) / zero; }
}  // namespace domain

inline ext power(ext base, ext exponent) noexcept {
    if (base < X(0.0f) && exponent != std::trunc(exponent)) return domain::invalid(base);
    if (base == X(0.0f) && exponent < X(0.0f)) return domain::division_by_zero(base);
    return std::pow(base, exponent);
}
inline ext square_root(ext v) noexcept {
    if (v < X(0.0f)) return domain::invalid(v);
    return std::sqrt(v);
}
inline ext log_10(ext v) noexcept { return std::log10(v); }

// A real converted to an integer is truncated toward zero; a value outside
// the 32-bit range is an arithmetic fault that ends the program.
std::int32_t truncate_to_int32(ext v);

}  // namespace riego
