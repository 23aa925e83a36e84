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
// The extended type is the hardware's long double where that is the x87
// type (x86), and the software type of soft_ext.hpp elsewhere, or everywhere
// when the build asks for it (RIEGO_SOFT_EXT): both round every operation
// alike, bit for bit. power and log_10 are the suite's own, correctly
// rounded, the same code on every machine (ext_math.hpp).
//
// Arithmetic faults (division by zero, invalid operations, overflow) are not
// tested for by the formulas: they are trapped or detected (see
// arithmetic_fault.hpp) and end the program.

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "arithmetic_fault.hpp"
#include "ext_math.hpp"
#include "soft_ext.hpp"

#if defined(RIEGO_SOFT_EXT) || LDBL_MANT_DIG != 64
#define RIEGO_EXT_IS_SOFTWARE 1
#else
#define RIEGO_EXT_IS_SOFTWARE 0
#endif

namespace riego {

#if RIEGO_EXT_IS_SOFTWARE

using ext = SoftExt;
inline constexpr bool ext_is_software = true;

inline ExtBits bits_of(ext v) noexcept {
    return {v.mantissa, v.sign_exponent};
}
inline ext from_result(const ExtResult& r) noexcept {
    if (r.fault) raise_fault(r.kind);
    return SoftExt::from_bits(r.value.mantissa, r.value.sign_exponent);
}

// The type raises its own faults, an overflow of the float included.
inline float store(ext v) noexcept {
    return static_cast<float>(v);
}
inline ext square_root(ext v) noexcept {
    return sqrt(v);
}
inline ext absolute_value(ext v) noexcept {
    return fabs(v);
}

#else

using ext = long double;
inline constexpr bool ext_is_software = false;
static_assert(std::numeric_limits<ext>::digits == 64 &&
                  std::numeric_limits<ext>::max_exponent == 16384,
              "the hardware long double is not the x87 extended type");

// The x87 layout: the mantissa in the first 8 bytes, sign and exponent in the next 2.
inline ExtBits bits_of(ext v) noexcept {
    ExtBits b;
    std::memcpy(&b.mantissa, &v, sizeof b.mantissa);
    std::memcpy(&b.sign_exponent, reinterpret_cast<const unsigned char*>(&v) + 8,
                sizeof b.sign_exponent);
    return b;
}
namespace detail {
// The IEEE default result of the fault, made by a hardware operation that
// raises it, so that it is trapped or flagged like any other.
ext hardware_fault(ArithmeticFault f, bool negative) noexcept;
// Returns v after the flag test (v is computed first, being its argument).
float after_flag_test(float v) noexcept;
}  // namespace detail
inline ext from_result(const ExtResult& r) noexcept {
    if (r.fault) return detail::hardware_fault(r.kind, (r.value.sign_exponent & 0x8000u) != 0);
    ext v = 0;
    std::memcpy(&v, &r.value.mantissa, sizeof r.value.mantissa);
    std::memcpy(reinterpret_cast<unsigned char*>(&v) + 8, &r.value.sign_exponent,
                sizeof r.value.sign_exponent);
    return v;
}

// With detection, the conversion's own overflow and any fault flagged in the
// formula end the program here.
inline float store(ext v) noexcept {
    const float f = static_cast<float>(v);
    return detail::fault_flags_tested ? detail::after_flag_test(f) : f;
}
inline ext square_root(ext v) noexcept {
    return std::sqrt(v);
}
inline ext absolute_value(ext v) noexcept {
    return std::fabs(v);
}

#endif

// Promotes a stored float (or a float constant) to the evaluation type.
constexpr ext X(float v) noexcept {
    return static_cast<ext>(v);
}
constexpr ext X(std::int32_t v) noexcept {
    return static_cast<ext>(v);
}

inline ext power(ext base, ext exponent) noexcept {
    return from_result(ext_power(bits_of(base), bits_of(exponent)));
}
inline ext log_10(ext v) noexcept {
    return from_result(ext_log10(bits_of(v)));
}

// A real converted to an integer is truncated toward zero; a value outside
// the 32-bit range is an arithmetic fault that ends the program.
std::int32_t truncate_to_int32(ext v);

}  // namespace riego
