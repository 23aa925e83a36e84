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

inline ext power(ext base, ext exponent) noexcept { return std::pow(base, exponent); }
inline ext square_root(ext v) noexcept { return std::sqrt(v); }
inline ext log_10(ext v) noexcept { return std::log10(v); }

// A real converted to an integer is truncated toward zero; a value outside
// the 32-bit range is an arithmetic fault that ends the program.
std::int32_t truncate_to_int32(ext v);

}  // namespace riego
