#pragma once
// Doubles and the extended type: a double placed exactly in the extended
// type's bits, an extended result rounded to double, and power and log10 of
// doubles from the suite's own correctly rounded routines (ext_math.hpp),
// so that a calculation in double precision gets the same bits on every
// machine rather than those of the platform's C library.

#include <bit>
#include <cmath>
#include <cstdint>

#include "arith/ext_math.hpp"
#include "arith/numeric.hpp"

namespace riego {

// The cases of the two conversions below that take more than a few integer
// operations: zero, subnormals, infinities and NaNs; a fault, or a result
// outside the normal doubles.
ExtBits ext_bits_of_unusual_double(double v) noexcept;
double double_of_unusual(const ExtResult& r) noexcept;

// Exact: the 53-bit significand at the top of the 64-bit one; zero,
// subnormals, infinities and NaNs included.
inline ExtBits ext_bits_of_double(double v) noexcept {
    const auto b = std::bit_cast<std::uint64_t>(v);
    const auto e = static_cast<unsigned>((b >> 52) & 0x7FF);
    if (e == 0 || e == 0x7FF) return ext_bits_of_unusual_double(v);
    const unsigned sign = (b >> 63) != 0 ? 0x8000u : 0u;
    return {(std::uint64_t{1} << 63) | (b << 11),
            static_cast<std::uint16_t>(sign | (e - 1023 + 16383))};
}

// Rounded to nearest with ties to even. A faulting result raises its fault
// as any operation of the extended type does.
inline double double_of(const ExtResult& r) noexcept {
    // A normal result whose rounding stays among the normal doubles (an
    // unbiased exponent of -1022 to 1022, so that a carry cannot overflow):
    // its bits put together directly, as ldexp would scale them.
    const int e = (r.sign_exponent & 0x7FFF) - 16383;
    if (r.fault || (r.mantissa >> 63) == 0 || e < -1022 || e > 1022) return double_of_unusual(r);
    std::uint64_t kept = r.mantissa >> 11;  // 53 bits, the leading one included
    const std::uint64_t rest = r.mantissa & 0x7FF;
    if (rest > 0x400 || (rest == 0x400 && (kept & 1) != 0)) ++kept;  // may reach 2^53, exactly
    const std::uint64_t biased = static_cast<std::uint64_t>(e + 1023) + (kept >> 53);  // the carry
    const std::uint64_t sign = (r.sign_exponent & 0x8000u) != 0 ? std::uint64_t{1} << 63 : 0;
    return std::bit_cast<double>(sign | (biased << 52) | (kept & ((std::uint64_t{1} << 52) - 1)));
}

// The double as a value of the extended type, exactly.
inline ext ext_of_double(double v) noexcept {
    const ExtBits b = ext_bits_of_double(v);
    return from_result({b.mantissa, b.sign_exponent, false, ArithmeticFault::invalid_operation});
}

namespace ext_math_detail {

// x^0.5 rounded to the extended type and then to double, for a positive
// normal x, from the double square root (IEEE sqrt is correctly rounded on
// every machine): s is the double nearest sqrt x, and it is also what the
// two roundings give unless sqrt x lies within an extended half unit of a
// midpoint between s and a neighbour, where the rounding to the extended
// type may land on the midpoint and the tie then go to the even double.
// The distance is told exactly from x - s^2 in integers (ERROR-BOUNDS.md,
// section 13); false there, and for a result just below a power of 2.
inline bool square_root_pass(double x, double& out) noexcept {
    const auto xb = std::bit_cast<std::uint64_t>(x);
    const auto ex = static_cast<int>(xb >> 52);  // the sign bit included: x > 0 only
    if (ex == 0 || ex >= 0x7FF) return false;
    const double s = std::sqrt(x);
    constexpr std::uint64_t fraction = (std::uint64_t{1} << 52) - 1;
    const auto sb = std::bit_cast<std::uint64_t>(s);
    // s = S 2^(es - 1075) and x = X 2^(ex - 1075), S and X of 53 bits: in
    // units of s's last place squared, x is the integer H = X 2^(ex - 2 es
    // + 1075) (a shift of 51 to 53), and D = H - S^2, |D| <= S, is exact
    // from the low 64 bits of both.
    const auto es = static_cast<int>(sb >> 52);
    const std::uint64_t S = (std::uint64_t{1} << 52) | (sb & fraction);
    const std::uint64_t X = (std::uint64_t{1} << 52) | (xb & fraction);
    const auto D = static_cast<std::int64_t>((X << (ex - 2 * es + 1075)) - S * S);
    // sqrt H lies (S + 1/4 - D) / (S + 1/2 + sqrt H) below the midpoint S +
    // 1/2 and (S - 1/4 + D) / (S - 1/2 + sqrt H) above S - 1/2, with the
    // denominators below 2S + 1: both must exceed the extended half unit,
    // 2^-12 (sqrt H in [2^52, 2^53)). Times 2^14, 16384 (S - D) + 4096 > 8S
    // + 4 and 16384 (S + D) - 4096 > 8S + 4; for integers S - D and S + D,
    // the same as these.
    const auto Si = static_cast<std::int64_t>(S);
    const bool clear = Si - D > ((2 * Si - 1023) >> 12) && Si + D > ((2 * Si + 1025) >> 12);
    if (!clear || (S == (std::uint64_t{1} << 52) && D < 0)) return false;
    out = s;
    return true;
}

// log10 x rounded to the extended type and then to double, for a positive
// normal x, from the fast log10's approximation v (ext_math.hpp, within
// 2^30.81 units of 2^-112): the double nearest v unless v lies within an
// extended half unit and 2^36 units of a midpoint between two doubles
// (ERROR-BOUNDS.md, section 14), or the result is below 2^-10, where the
// fast log10 declines as well: false.
inline bool log10_double_pass(double x, double& out) noexcept {
    const auto xb = std::bit_cast<std::uint64_t>(x);
    const auto ex = static_cast<int>(xb >> 52);  // the sign bit included: x > 0 only
    if (ex == 0 || ex >= 0x7FF) return false;
    const std::uint64_t m = (std::uint64_t{1} << 63) | (xb << 11);
    const auto [v, negative] = fast_log10_approximation(m, ex - 1023);
    const auto high = static_cast<std::uint64_t>(v >> 64);
    if (high < (std::uint64_t{1} << 38)) return false;
    // Normalized to 128 bits, n = v 2^shift: the double's 53 bits on top,
    // the midpoint at 2^74 of the 75 below, the extended half unit 2^63 and
    // the bound 2^36 units of v shifted as v, together below 2^64.
    const int shift = std::countl_zero(high);  // 3 to 25
    const auto low = static_cast<std::uint64_t>(v);
    const std::uint64_t n1 = (high << shift) | (low >> (64 - shift)), n0 = low << shift;
    const u128 rest = (u128{n1 & 0x7FF} << 64) | n0, half = u128{1} << 74;
    const std::uint64_t allowance = (std::uint64_t{1} << 63) + (std::uint64_t{1} << (36 + shift));
    // rest within the allowance of half: declined.
    if (rest + allowance - half <= 2 * u128{allowance}) return false;
    std::uint64_t kept = (n1 >> 11) + (rest > half ? 1 : 0);
    // |log10 x| is about 2^e: the leading bit of n is worth 2^(127 - shift - 112).
    int e = 15 - shift;
    if ((kept >> 53) != 0) {  // carried to 2^53
        kept >>= 1;
        ++e;
    }
    constexpr std::uint64_t fraction = (std::uint64_t{1} << 52) - 1;
    out = std::bit_cast<double>((negative ? std::uint64_t{1} << 63 : 0) |
                                (static_cast<std::uint64_t>(e + 1023) << 52) | (kept & fraction));
    return true;
}

}  // namespace ext_math_detail

// base^exponent and log10(v): the correctly rounded extended results
// rounded once more, to double.
// power_double goes a pass of its own first, which gives the same bits:
// the square root's for the exponent 0.5 (the emitter law of an orifice),
// the lean one for |y| < 8 (the formulas' exponents), the general one
// otherwise or where the lean one declines.
inline double power_double(double base, double exponent) noexcept {
    double out;
    if (exponent == 0.5 && ext_math_detail::square_root_pass(base, out)) return out;
    const ext_math_detail::DoubleDecision lean = ext_math_detail::lean_double_power(base, exponent);
    if (lean.decided) return lean.value;
    if (ext_math_detail::double_pass(base, exponent, out)) return out;
    return double_of(ext_power(ext_bits_of_double(base), ext_bits_of_double(exponent)));
}
// log10_double too goes a pass of its own first.
inline double log10_double(double v) noexcept {
    double out;
    if (ext_math_detail::log10_double_pass(v, out)) return out;
    return double_of(ext_log10(ext_bits_of_double(v)));
}

}  // namespace riego
