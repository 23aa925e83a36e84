#pragma once
// power and log10 of the extended type, correctly rounded: the exact value
// rounded once to the 64-bit mantissa, to nearest with ties to even. They
// work on the bits of the values in integer arithmetic only, so that every
// machine, with the hardware extended type or the software one, gets the
// same result bit for bit.

#include <array>
#include <bit>
#include <cstdint>

#include "cpu/arithmetic_faults.hpp"

namespace riego {

// An extended value as the x87 stores it: the 64-bit mantissa with its
// integer bit, then the sign bit and the 15-bit biased exponent.
struct ExtBits {
    std::uint64_t mantissa;
    std::uint16_t sign_exponent;
};

// The result, or the fault that the operation raises (the value then holds
// the sign of the infinity for a division by zero or an overflow). Sixteen
// bytes, so that it comes back in registers.
struct ExtResult {
    std::uint64_t mantissa;
    std::uint16_t sign_exponent;
    bool fault;
    ArithmeticFault kind;
};

// The fast way of log10, inline: for x = m 2^(k - 63), m normalized, in
// 128-bit integers at 2^-112 from a table of 512, the terms of ln(1 + rho)
// from rho^3 on in double precision. ERROR-BOUNDS.md derives the error of the
// approximation: below 2^32.01 units of 2^-112 in ln x, 2^30.81 in log10 x;
// 2^36 are allowed for. False, leaving the result to ext_log10, when that
// leaves the rounding open, or when the result is below 2^-10 (too few bits
// below its last place).
namespace ext_math_detail {

__extension__ typedef unsigned __int128 u128;
__extension__ typedef __int128 i128;

// Per 512th of the mantissas [2^63, 2^64): round(2^127 / c) for its middle
// c, and -ln(that / 2^64) at 2^-112.
struct LogStep {
    std::uint64_t inverse;
    u128 minus_ln;
};
extern const std::array<LogStep, 512> log_steps;
extern const u128 ln2_112;     // ln 2 at 2^-112
extern const u128 log10e_128;  // 1 / ln 10 at 2^-128, below 2^127

// |log10 x| at 2^-112, and its sign: what fast_log10 rounds.
struct Log10Approximation {
    u128 v;
    bool negative;
};

// ln x at 2^-112, signed: the steps of the fast log10 up to its division
// by ln 10, within 2^32.003 units (ERROR-BOUNDS.md, section 6).
inline i128 fast_ln_approximation(std::uint64_t m, int k) {
    const LogStep& step = log_steps[(m >> 54) & 0x1FF];
    const i128 r = static_cast<i128>(u128{m} * step.inverse -
                                     (u128{1} << 127));  // r / 2^127 = rho, |rho| < 2^-10
    const auto rs = static_cast<std::int64_t>(r >> 56);  // rho at 2^-71
    // rho^3/3 - rho^4/4 + ... + rho^7/7 at 2^-90 (the rest of the series is
    // below 2^-83), as a polynomial in rs with the powers of 2 in the
    // coefficients, in pieces that go on side by side.
    const double d = static_cast<double>(rs), d2 = d * d, d3 = d2 * d, d5 = d3 * d2;
    const double near = 0x1p-123 / 3 - d * (0x1p-194 / 4);
    const double far = (0x1p-265 / 5 - d * (0x1p-336 / 6)) + d2 * (0x1p-407 / 7);
    const double cubic = d3 * near + d5 * far;  // below 2^58.5; rounded, within 9.01 2^-53 of it
    // rho^2 / 2 at 2^-112 from rs: off by up to |rho| 2^41 < 2^31 units, the
    // largest term of the error.
    const i128 square = (i128{rs} * rs) >> 31;
    const u128 k_ln2 = ln2_112 * static_cast<std::uint64_t>(k < 0 ? -k : k);
    return static_cast<i128>(step.minus_ln) + (r >> 15) - square +
           static_cast<i128>(static_cast<std::int64_t>(cubic)) * (std::int64_t{1} << 22) +
           (k < 0 ? -static_cast<i128>(k_ln2) : static_cast<i128>(k_ln2));
}

inline Log10Approximation fast_log10_approximation(std::uint64_t m, int k) {
    const i128 ln_x = fast_ln_approximation(m, k);
    const bool negative = ln_x < 0;
    const u128 a = negative ? static_cast<u128>(-ln_x) : static_cast<u128>(ln_x);
    // log10 x at 2^-112: a / ln 10, to within 3 units (the low product left out).
    const auto a1 = static_cast<std::uint64_t>(a >> 64), a0 = static_cast<std::uint64_t>(a);
    const auto b1 = static_cast<std::uint64_t>(log10e_128 >> 64),
               b0 = static_cast<std::uint64_t>(log10e_128);
    return {u128{a1} * b1 + ((u128{a1} * b0) >> 64) + ((u128{a0} * b1) >> 64), negative};
}

inline bool fast_log10(std::uint64_t m, int k, std::uint64_t& mantissa,
                       std::uint16_t& sign_exponent) {
    const auto [v, negative] = fast_log10_approximation(m, k);
    // Normalized to 128 bits: 64 kept, 64 below, tested against the tie.
    const auto high = static_cast<std::uint64_t>(v >> 64);
    if (high < (std::uint64_t{1} << 38)) return false;
    const int shift = std::countl_zero(high);  // at most 25
    const u128 n = v << shift;
    const auto below = static_cast<std::uint64_t>(n);
    const std::uint64_t from_tie =
        below - (std::uint64_t{1} << 63);  // as a two's-complement distance
    const std::uint64_t allowed = std::uint64_t{1} << (36 + shift);  // 2^36 units of v
    if (from_tie + allowed < 2 * allowed) return false;
    std::uint64_t kept = static_cast<std::uint64_t>(n >> 64) + (below >> 63);
    int biased = 127 - shift - 112 + 16383;
    if (kept == 0) {  // carried past 64 bits
        kept = std::uint64_t{1} << 63;
        ++biased;
    }
    mantissa = kept;
    sign_exponent =
        static_cast<std::uint16_t>((negative ? 0x8000u : 0u) | static_cast<unsigned>(biased));
    return true;
}

// The same functions with the fast approximation left out, for the tests:
// what they return must be what the fast way returns.
ExtResult power_the_slow_way(ExtBits base, ExtBits exponent) noexcept;
ExtResult log10_the_slow_way(ExtBits v) noexcept;

// Which step decided a result, for the tests that build arguments on either
// side of each rounding test's allowance (ERROR-BOUNDS.md): the special
// cases; power's first pass; the fast approximation (110 bits for power);
// the 238-bit one with its bound; the exact powers; the 238-bit
// approximation rounded as it is.
enum class Tier { special, first, fast, wide, exact, nearest };
struct Decided {
    ExtResult result;
    Tier tier;
};
Decided power_decided(ExtBits base, ExtBits exponent) noexcept;
// The same with the first pass left out: the steps after it on their own.
Decided power_decided_after_first_pass(ExtBits base, ExtBits exponent) noexcept;
Decided log10_decided(ExtBits v) noexcept;
// power's first pass before its rounding test: x^y = M 2^(n - 125) for x =
// m 2^(k - 63), m normalized, and y = (-1)^y_negative my 2^(ky - 63), |y| <
// 2^8 and (|k| + 1) |y| < 2^14; and x^y from the 238-bit approximation as a
// multiple of 2^(n - 125), rounded to nearest (within 0.51 of a unit), the
// reference for the error of the first pass.
struct PowerApproximation {
    u128 M;
    int n;
};
PowerApproximation first_pass_power(std::uint64_t m, int k, std::uint64_t my, int ky,
                                    bool y_negative) noexcept;
u128 power_at_125(std::uint64_t m, int k, std::uint64_t my, int ky, bool y_negative,
                  int n) noexcept;
// |log10 x| at 2^-112 from the 238-bit approximation, rounded to nearest:
// within 0.51 units. The reference for the error of
// fast_log10_approximation.
u128 log10_at_112(std::uint64_t m, int k) noexcept;

// power rounded to double, the way of power_double (double_ext.hpp): x^y
// rounded to the extended type, then to double. Its own pass for the
// arguments of the first pass: ln x from the fast log10's steps and 2^z
// with fewer terms, M at 2^-125 within 2^52 + 2^(Y + 48) units
// (ERROR-BOUNDS.md, section 12), for the 53 bits a double keeps.
PowerApproximation double_pass_power(std::uint64_t m, int k, std::uint64_t my, int ky,
                                     bool y_negative) noexcept;
// The pass with its rounding test: for a positive normal x other than 1 and
// a normal y in the first pass's range (|y| < 2^8, (|k| + 1) |y| < 2^14),
// x^y rounded twice, unless M lies within an extended half unit and the
// bound of a midpoint between two doubles (where the rounding to the
// extended type may land on it and the tie then go either way), or the
// result is not a normal double: false.
bool double_pass(double x, double y, double& out) noexcept;
// The lean pass tried before it, for 2^-64 <= |y| < 8 with (|k| + 1) |y| <
// 2^14: the series in 64-bit integers, M at 2^-125 within 2^47.44 units
// (ERROR-BOUNDS.md, section 16), the same rounding test with 2^49 allowed
// for the bound. What it decides is what double_pass decides.
PowerApproximation lean_double_pass_power(std::uint64_t m, int k, std::uint64_t my, int ky,
                                          bool y_negative) noexcept;
// The result comes back in registers, not through memory: it is on the
// path from one emitter's head to the next.
struct DoubleDecision {
    double value;
    bool decided;
};
DoubleDecision lean_double_power(double x, double y) noexcept;
inline bool lean_double_pass(double x, double y, double& out) noexcept {
    const DoubleDecision d = lean_double_power(x, y);
    if (d.decided) out = d.value;
    return d.decided;
}

}  // namespace ext_math_detail

// base^exponent as C's pow: a negative base only to an integer power; 0 to a
// negative power divides by zero.
ExtResult ext_power(ExtBits base, ExtBits exponent) noexcept;
// log10(v): v = 0 divides by zero, v < 0 is invalid.
ExtResult ext_log10(ExtBits v) noexcept;

}  // namespace riego
