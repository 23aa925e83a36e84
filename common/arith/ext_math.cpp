#include "arith/ext_math.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "arith/wide_fixed.hpp"

// Both functions go the same way: an approximation with a bound on its
// error, rounded when the bound keeps it clear of a tie; otherwise once more
// with twice the bits; and in the end, for the cases that are exactly a tie,
// exact arithmetic. The fast approximation decides all but about one call in
// a few thousand, and what it decides is the correctly rounded result, so
// that the machines agree whatever the path.
//
//     ln x     = k ln 2 + ln(c) + ln(1 + r),  x = m 2^k, c from a table of 256
//                (of 512 for the fast log10), |r| <= 2^-9
//     log10 x  = ln x / ln 10
//     x^y      = 2^(y log2 x),  2^z = 2^n 2^(j/256) exp(t ln 2),  0 <= t < 2^-8

namespace riego {
namespace {

using namespace wide;
using Table = Fixed<4>;
#include "arith/ext_math_tables.inc"

constexpr int bias = 16383;
constexpr std::uint64_t top_bit = std::uint64_t{1} << 63;

enum class Kind { zero, finite, infinity, nan };

// A finite nonzero value is m 2^(k - 63), m normalized, denormals included.
struct Parts {
    Kind kind;
    bool negative;
    int k;
    std::uint64_t m;
};

Parts parts(ExtBits b) {
    const bool negative = (b.sign_exponent & 0x8000u) != 0;
    const int biased = b.sign_exponent & 0x7FFF;
    if (biased == 0x7FFF)
        return {(b.mantissa << 1) == 0 ? Kind::infinity : Kind::nan, negative, 0, b.mantissa};
    if (b.mantissa == 0) return {Kind::zero, negative, 0, 0};
    const int shift = std::countl_zero(b.mantissa);
    return {Kind::finite, negative, (biased == 0 ? 1 : biased) - bias - shift, b.mantissa << shift};
}

constexpr ExtBits pack(bool negative, int biased, std::uint64_t m) {
    return {m,
            static_cast<std::uint16_t>((negative ? 0x8000u : 0u) | static_cast<unsigned>(biased))};
}
constexpr ExtResult value(ExtBits v) {
    return {v.mantissa, v.sign_exponent, false, ArithmeticFault::invalid_operation};
}
constexpr ExtResult one() {
    return value(pack(false, bias, top_bit));
}
constexpr ExtResult zero(bool negative) {
    return value(pack(negative, 0, 0));
}
constexpr ExtResult infinity(bool negative) {
    return value(pack(negative, 0x7FFF, top_bit));
}
constexpr ExtResult fault(ArithmeticFault f, bool negative = false) {
    const ExtBits v = f == ArithmeticFault::invalid_operation
                          ? pack(true, 0x7FFF, top_bit | (top_bit >> 1))
                          : pack(negative, 0x7FFF, top_bit);
    return {v.mantissa, v.sign_exponent, true, f};
}

// A NaN operand gives itself, made quiet; a signalling one is an invalid
// operation. Of two quiet NaNs the larger significand wins, as on the x87.
ExtResult nan_result(ExtBits a, ExtBits b) {
    const auto is_nan = [](ExtBits v) {
        return (v.sign_exponent & 0x7FFF) == 0x7FFF && (v.mantissa << 1) != 0;
    };
    const auto signalling = [&](ExtBits v) {
        return is_nan(v) && (v.mantissa & (top_bit >> 1)) == 0;
    };
    if (signalling(a) || signalling(b)) return fault(ArithmeticFault::invalid_operation);
    ExtBits r = is_nan(a) ? a : b;
    if (is_nan(a) && is_nan(b) &&
        (b.mantissa > a.mantissa || (b.mantissa == a.mantissa && (a.sign_exponent & 0x8000u))))
        r = b;
    return value(r);
}

// Rounding ----------------------------------------------------------------------

// Rounds a * 2^scale (a >= 0, the integer of a Fixed) to the extended type,
// to nearest with ties to even, into its range: gradual underflow, and an
// overflow as a fault. The approximation a is within 2^error_log2 units of
// the exact value; when that leaves the rounding open, nothing is returned
// (false), unless `decide` asks for the rounding of a itself (a is then
// exact, or no better can be had).
template <int W>
bool round_to_ext(const Fixed<W>& a, int scale, int error_log2, bool negative, bool decide,
                  ExtResult& out) {
    const int length = bit_length(a);
    if (length == 0) {
        if (!decide) return false;
        out = zero(negative);
        return true;
    }
    const int leading = length - 1 + scale;  // a's leading bit is worth 2^leading
    const bool normal = leading + bias >= 1;
    // The last place kept, as a bit of a: 63 below the leading one, or that
    // of the denormals, 2^(1 - bias - 63).
    const int last = normal ? length - 64 : (1 - bias - 63) - scale;
    if (!decide && (last < error_log2 + 3 || last < 2)) return false;
    if (last >= 64 * W) {  // far below half of the smallest denormal
        out = zero(negative);
        return true;
    }
    // The part below the last place against half of it.
    Fixed<W> rest = a;
    if (last > 0) {
        for (int i = 0; i < W; ++i) {
            const int low = 64 * i;
            if (low >= last)
                rest.limb[i] = 0;
            else if (low + 64 > last)
                rest.limb[i] &= (std::uint64_t{1} << (last - low)) - 1;
        }
    } else {
        rest = Fixed<W>{};
    }
    Fixed<W> half;
    if (last > 0) half.limb[(last - 1) / 64] = std::uint64_t{1} << ((last - 1) % 64);
    const Fixed<W> difference = rest - half;
    const bool tie = difference.zero() && last > 0;
    if (!decide && bit_length(magnitude(difference)) <= error_log2) return false;

    const int kept_bits = std::clamp(length - last, 0, 64);  // 64, or fewer for a denormal
    std::uint64_t kept = kept_bits == 0 ? 0
                         : kept_bits == 64
                             ? bits_at(a, last)
                             : bits_at(a, last) & ((std::uint64_t{1} << kept_bits) - 1);
    const bool up = last > 0 && !difference.negative() && (!tie || (kept & 1) != 0);
    int biased = normal ? leading + bias : 0;
    if (up) {
        ++kept;
        if (kept == 0) {  // carried past 64 bits
            kept = top_bit;
            ++biased;
        }
    }
    if (!normal && (kept & top_bit) != 0) biased = 1;  // rounded up to the smallest normal
    if (biased >= 0x7FFF) {
        out = fault(ArithmeticFault::overflow, negative);
        return true;
    }
    out = value(pack(negative, biased, kept));
    return true;
}

// Logarithms ----------------------------------------------------------------------

template <int W>
Fixed<W> table(const Table& t) {
    return resized<W>(t);
}

// ln(m / 2^63) for a normalized mantissa m, within 3.01 units of the last
// place for W = 2, 1.51 for W = 4 (ERROR-BOUNDS.md).
template <int W>
Fixed<W> ln_mantissa(std::uint64_t m) {
    constexpr int terms = W == 2 ? 13 : 28;  // the next one is below 2^-(frac + 3)
    const int i = static_cast<int>((m >> 55) & 0xFF);
    const i128 r = static_cast<i128>(u128{m} * inverse[i] - (u128{1} << 127));  // |r| < 2^118.01
    const Fixed<W> rho = from_fraction127<W>(r);
    Fixed<W> s = table<W>(reciprocal[terms]);
    for (int k = terms - 1; k >= 1; --k) s = table<W>(reciprocal[k]) - rho * s;
    return table<W>(minus_ln_inverse[i]) + rho * s;
}

// A Table value at 2^-112, for the fast logarithm.
constexpr u128 at_112(const Table& t) {
    return (u128{t.limb[3]} << 66) | (u128{t.limb[2]} << 2) | (t.limb[1] >> 62);
}

}  // namespace

namespace ext_math_detail {
constinit const std::array<LogStep, 512> log_steps = [] {
    std::array<LogStep, 512> a{};
    for (std::size_t i = 0; i < 512; ++i)
        a[i] = {fast_inverse[i], at_112(fast_minus_ln_inverse[i])};
    return a;
}();
constinit const u128 ln2_112 = at_112(ln2);
constinit const u128 log10e_128 =
    (u128{log10e.limb[3]} << 82) | (u128{log10e.limb[2]} << 18) | (log10e.limb[1] >> 46);
}  // namespace ext_math_detail

namespace {

using ext_math_detail::Decided;
using ext_math_detail::fast_log10;
using ext_math_detail::Tier;

Fixed<4> log10_238(std::uint64_t m, int k) {
    const Fixed<4> ln_x = from_integer<4>(k) * table<4>(ln2) + ln_mantissa<4>(m);
    return ln_x * table<4>(log10e);
}

[[gnu::noinline, gnu::cold]] Decided slow_log10(std::uint64_t m, int k) {
    const Fixed<4> v = log10_238(m, k);
    // Within 9274 units, 2^13.18 (ERROR-BOUNDS.md): ln 2's half unit k times, 1 / ln 10's
    // half unit |ln x| times, the series' few.
    ExtResult out;
    if (round_to_ext(magnitude(v), -Fixed<4>::frac, 16, v.negative(), false, out))
        return {out, Tier::wide};
    // log10 x is never a tie (it is an integer or irrational): this is the
    // nearest that 238 bits can tell.
    round_to_ext(magnitude(v), -Fixed<4>::frac, 0, v.negative(), true, out);
    return {out, Tier::nearest};
}

// Powers ----------------------------------------------------------------------

// y = my 2^(ky - 63): whether it is an integer, and an odd one.
struct ExponentClass {
    bool integer, odd;
};
ExponentClass exponent_class(const Parts& y) {
    if (y.kind != Kind::finite) return {y.kind == Kind::zero, false};
    if (y.k < 0) return {false, false};
    if (y.k >= 64) return {true, false};
    const int fraction_bits = 63 - y.k;
    const bool integer = fraction_bits == 0 || (y.m << (64 - fraction_bits)) == 0;
    return {integer, integer && ((y.m >> fraction_bits) & 1) != 0};
}

// z = y * L for y = my 2^(ky - 63), |z| < 2^17 known beforehand.
template <int W>
Fixed<W> times(const Fixed<W>& L, std::uint64_t my, int ky, bool y_negative) {
    const Fixed<W> l = magnitude(L);
    Fixed<W + 1> p;
    std::uint64_t carry = 0;
    for (int i = 0; i < W; ++i) {
        const u128 t = u128{l.limb[i]} * my + carry;
        p.limb[i] = static_cast<std::uint64_t>(t);
        carry = static_cast<std::uint64_t>(t >> 64);
    }
    p.limb[W] = carry;
    p = shifted(p, 63 - ky);
    Fixed<W> z;
    for (int i = 0; i < W; ++i) z.limb[i] = p.limb[i];
    return L.negative() != y_negative ? -z : z;
}

// 2^z for |z| < 2^17 as M 2^n with M in [1, 2], within 6.02 units of the
// last place for W = 2 (5.51 for W = 4), and 1.39 units more for each unit of
// error in z (ERROR-BOUNDS.md).
template <int W>
Fixed<W> exp2(const Fixed<W>& z, int& n) {
    constexpr int frac = Fixed<W>::frac;
    constexpr int terms = W == 2 ? 11 : 22;          // the next one is below 2^-(frac + 8)
    const Fixed<W> integer_part = shifted(z, frac);  // floor(z)
    n = static_cast<int>(static_cast<std::int64_t>(integer_part.limb[0]));
    const Fixed<W> f = z - from_integer<W>(n);
    const int j = static_cast<int>(bits_at(f, frac - 8) & 0xFF);
    Fixed<W> t = f;
    static_assert((frac - 8) % 64 <= 56, "the 8 bits lie in one limb");
    t.limb[(frac - 8) / 64] &= ~(std::uint64_t{0xFF} << ((frac - 8) % 64));
    const Fixed<W> u = t * table<W>(ln2);
    Fixed<W> s = table<W>(inverse_factorial[terms]);
    for (int k = terms - 1; k >= 0; --k) s = table<W>(inverse_factorial[k]) + u * s;
    return table<W>(exp2_step[j]) * s;
}

// |x|^y for finite positive x = m 2^(kx - 63) (not 1) and finite nonzero y,
// |y log2 x| < 2^16: false when W bits leave the rounding open.
template <int W>
bool power_with(const Parts& x, const Parts& y, bool negative, ExtResult& out) {
    const Fixed<W> L = from_integer<W>(x.k) + ln_mantissa<W>(x.m) * table<W>(log2e);
    // log2 x = k + ln(m / 2^63) log2 e: the logarithm's error times 1.4427,
    // then log2 e's and the product's. For W = 2, L is within 6.03 units; z
    // within 6.03 |y| + 1; M within 6.02 + 1.39 (6.03 |y| + 1) < 2^(y_log2 + 3.98).
    // For W = 4: L within 3.52, M below 2^(y_log2 + 3.56) (ERROR-BOUNDS.md).
    const int y_log2 = std::max(0, y.k + 1);  // |y| < 2^y_log2
    const int error_log2 = (W == 2 ? 6 : 7) + y_log2 + 2;  // 4.0 and 5.4 bits above the bound
    if (error_log2 > Fixed<W>::frac - 70) return false;
    const Fixed<W> z = times(L, y.m, y.k, y.negative);
    int n = 0;
    const Fixed<W> M = exp2(z, n);
    return round_to_ext(M, n - Fixed<W>::frac, error_log2, negative, false, out);
}

// The powers that are exactly a tie, or exact at all: x^y = B^P 2^E with B
// odd, 0 < P and B^P below 2^66. x = X 2^ex and y = Y 2^ey with X, Y odd.
bool exact_power(const Parts& x, const Parts& y, bool negative, ExtResult& out) {
    const int tx = std::countr_zero(x.m), ty = std::countr_zero(y.m);
    std::uint64_t X = x.m >> tx;
    const std::int64_t ex = x.k - 63 + tx;
    const std::uint64_t Y = y.m >> ty;
    const int ey = y.k - 63 + ty;
    if (ey > 20 || ey < -14 || Y > (std::uint64_t{1} << 20)) return false;  // no exact case there
    // y = Y / 2^s: X must be a perfect 2^s-th power, and 2^s divide ex.
    const int s = ey < 0 ? -ey : 0;
    if (X != 1 && s > 5) return false;  // 3^(2^6) is beyond 64 bits
    for (int k = 0; k < s && X != 1; ++k) {
        const auto root = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(X)));
        std::uint64_t r = root;
        while (u128{r} * r > X) --r;
        while (u128{r + 1} * (r + 1) <= X) ++r;
        if (r * r != X) return false;
        X = r;
    }
    if (ex % (std::int64_t{1} << s) != 0) return false;
    const std::int64_t P = static_cast<std::int64_t>(Y)
                           << (ey > 0 ? ey : 0);              // y = P / 2^s... as an integer
    const std::int64_t e_step = ex / (std::int64_t{1} << s);  // x^(1/2^s) = X 2^e_step
    if (X != 1 && y.negative) return false;                   // 1 / odd is no binary number
    u128 B = 1;
    if (X != 1) {
        for (std::int64_t k = 0; k < P; ++k) {
            B *= X;
            if (B >> 66) return false;
        }
    }
    const std::int64_t E = (y.negative ? -P : P) * e_step;
    if (E > 20000 || E < -20000) return false;
    Fixed<2> a;
    a.limb[0] = static_cast<std::uint64_t>(B);
    a.limb[1] = static_cast<std::uint64_t>(B >> 64);
    return round_to_ext(a, static_cast<int>(E), 0, negative, true, out);
}

// log2 |x| in double, close enough to tell the results that are out of range.
double rough_log2(const Parts& x) {
    if (x.k == 0) return std::log1p(static_cast<double>(x.m - top_bit) * 0x1p-63) / std::log(2.0);
    if (x.k == -1) return std::log1p(-static_cast<double>(0 - x.m) * 0x1p-64) / std::log(2.0);
    return x.k + std::log2(static_cast<double>(x.m) * 0x1p-63);
}

[[gnu::noinline, gnu::cold]] Decided special_log10(ExtBits v) {
    const Parts x = parts(v);
    if (x.kind == Kind::nan) return {nan_result(v, v), Tier::special};
    if (x.kind == Kind::zero) return {fault(ArithmeticFault::division_by_zero, true), Tier::special};
    if (x.negative) return {fault(ArithmeticFault::invalid_operation), Tier::special};
    if (x.kind == Kind::infinity) return {infinity(false), Tier::special};
    if (x.k == 0 && x.m == top_bit) return {zero(false), Tier::special};  // log10 1 = +0
    return slow_log10(x.m, x.k);
}

}  // namespace

ExtResult ext_log10(ExtBits v) noexcept {
    // A positive normal value goes the fast way.
    const int biased = v.sign_exponent;
    ExtResult out{};
    if (biased >= 1 && biased < 0x7FFF && (v.mantissa & top_bit) != 0 &&
        fast_log10(v.mantissa, biased - bias, out.mantissa, out.sign_exponent)) {
        return out;
    }
    return special_log10(v).result;
}

namespace {

Decided power(ExtBits base, ExtBits exponent, bool fast) {
    constexpr Tier special = Tier::special;
    const Parts x = parts(base), y = parts(exponent);
    if (y.kind == Kind::zero) return {one(), special};
    if (x.kind == Kind::finite && !x.negative && x.k == 0 && x.m == top_bit)
        return {one(), special};  // 1^y = 1
    if (x.kind == Kind::nan || y.kind == Kind::nan) return {nan_result(base, exponent), special};
    const ExponentClass c = exponent_class(y);
    const bool negative = x.negative && c.odd;  // the sign of the result
    if (y.kind == Kind::infinity) {
        const bool magnitude_one = x.kind == Kind::finite && x.k == 0 && x.m == top_bit;
        if (magnitude_one) return {one(), special};  // (-1)^(+-inf)
        const bool below_one = x.kind == Kind::zero || (x.kind == Kind::finite && x.k < 0);
        if (x.kind == Kind::zero && y.negative)
            return {fault(ArithmeticFault::division_by_zero, false), special};
        return {below_one != y.negative ? zero(false) : infinity(false), special};
    }
    if (x.kind == Kind::zero) {
        if (y.negative) return {fault(ArithmeticFault::division_by_zero, negative), special};
        return {zero(negative), special};
    }
    if (x.kind == Kind::infinity) return {y.negative ? zero(negative) : infinity(negative), special};
    if (x.negative && !c.integer) return {fault(ArithmeticFault::invalid_operation), special};

    // Out of range at once: |x|^y > 2^16400 or < 2^-16500; so for any |y| >
    // 2^1000, as |log2 x| > 2^-64. (No step here may raise a flag of its own.)
    const double l = rough_log2(x);
    const double z = y.k > 1000 ? ((y.negative != (l < 0)) ? -HUGE_VAL : HUGE_VAL)
                                : std::ldexp(static_cast<double>(y.m), y.k - 63) * (y.negative ? -l : l);
    if (z > 16400) return {fault(ArithmeticFault::overflow, negative), special};
    if (z < -16500) return {zero(negative), special};

    ExtResult out;
    if (fast && power_with<2>(x, y, negative, out)) return {out, Tier::fast};
    if (power_with<4>(x, y, negative, out)) return {out, Tier::wide};
    if (exact_power(x, y, negative, out)) return {out, Tier::exact};
    // Not a tie, and within 2^(y_log2 + 9) units of one: the nearest that 238
    // bits tell, the correctly rounded result unless x^y lies within the
    // error of M, 2^(y_log2 + 3.56) units, of the tie (ERROR-BOUNDS.md, the
    // assumption of the last step).
    const Fixed<4> L = from_integer<4>(x.k) + ln_mantissa<4>(x.m) * table<4>(log2e);
    int n = 0;
    const Fixed<4> M = exp2(times(L, y.m, y.k, y.negative), n);
    round_to_ext(M, n - Fixed<4>::frac, 0, negative, true, out);
    return {out, Tier::nearest};
}

}  // namespace

ExtResult ext_power(ExtBits base, ExtBits exponent) noexcept {
    return power(base, exponent, true).result;
}

namespace ext_math_detail {
ExtResult power_the_slow_way(ExtBits base, ExtBits exponent) noexcept {
    return power(base, exponent, false).result;
}
ExtResult log10_the_slow_way(ExtBits v) noexcept {
    return special_log10(v).result;
}
Decided power_decided(ExtBits base, ExtBits exponent) noexcept {
    return power(base, exponent, true);
}
Decided log10_decided(ExtBits v) noexcept {
    const int biased = v.sign_exponent;
    ExtResult out{};
    if (biased >= 1 && biased < 0x7FFF && (v.mantissa & top_bit) != 0 &&
        fast_log10(v.mantissa, biased - bias, out.mantissa, out.sign_exponent)) {
        return {out, Tier::fast};
    }
    return special_log10(v);
}
u128 log10_at_112(std::uint64_t m, int k) noexcept {
    const Fixed<4> v = magnitude(log10_238(m, k));
    Fixed<4> half;
    half.limb[1] = std::uint64_t{1} << 61;  // 2^125: half of 2^-112 at 2^-238
    const Fixed<4> r = shifted(v + half, 126);
    return (u128{r.limb[1]} << 64) | r.limb[0];
}
}  // namespace ext_math_detail

}  // namespace riego
