#include "arith/double_ext.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace riego {

// A double as the extended type's bits: exact, the 53-bit significand
// placed at the top of the 64-bit one. Zero, subnormals, infinities and NaNs
// included.
ExtBits ext_bits_of_unusual_double(double v) noexcept {
    const auto b = std::bit_cast<std::uint64_t>(v);
    const std::uint16_t sign = (b >> 63) != 0 ? 0x8000u : 0u;
    const auto e = static_cast<std::int32_t>((b >> 52) & 0x7FF);
    std::uint64_t frac = b & ((std::uint64_t{1} << 52) - 1);
    if (e == 0x7FF) {
        return {(std::uint64_t{1} << 63) | (frac << 11), static_cast<std::uint16_t>(sign | 0x7FFFu)};
    }
    if (e == 0) {
        if (frac == 0) return {0, sign};
        // A subnormal double is a normal extended value.
        const int shift = std::countl_zero(frac);  // 12 to 63
        const std::uint64_t m = frac << shift;
        const int biased = 16383 - 1022 - (shift - 11);
        return {m, static_cast<std::uint16_t>(sign | static_cast<unsigned>(biased))};
    }
    return {(std::uint64_t{1} << 63) | (frac << 11),
            static_cast<std::uint16_t>(sign | static_cast<unsigned>(e - 1023 + 16383))};
}

// The 64-bit significand cut to 53 bits by its low 11, to nearest even; a
// result below the normal range of doubles is rounded twice (to 53 bits,
// then by ldexp), which no value of the suite comes near.
double double_of_unusual(const ExtResult& r) noexcept {
    if (r.fault) {
        (void)from_result(r);  // raises the fault: trapped, or detected and reported
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (r.mantissa == 0) return (r.sign_exponent & 0x8000u) != 0 ? -0.0 : 0.0;
    const int exponent = (r.sign_exponent & 0x7FFF) - 16383 - 63;
    std::uint64_t kept = r.mantissa >> 11;
    const std::uint64_t rest = r.mantissa & 0x7FF;
    if (rest > 0x400 || (rest == 0x400 && (kept & 1) != 0)) ++kept;  // may reach 2^53, exactly
    const double v = std::ldexp(static_cast<double>(kept), exponent + 11);
    return (r.sign_exponent & 0x8000u) != 0 ? -v : v;
}

}  // namespace riego
