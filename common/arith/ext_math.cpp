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

// The first pass of power: 128-bit integers and a few doubles ------------------
//
//     log2 x = k + T_i + log2(e) ln(1 + rho),   T_i = -log2(inv_i / 2^64),
//              the 512 steps of the fast log10, |rho| < 2^-10,
//     ln(1 + rho) = s O - E,  alpha = |rho|, s its sign,
//              O = alpha + alpha^3/3 + ...,  E = alpha^2/2 + alpha^4/4 + ...,
//     2^z = 2^n 2^(j1/64) 2^(j2/4096) e^u,  u = t ln 2,  0 <= t < 2^-12.
//
// ERROR-BOUNDS.md (section 11) derives its bound; the rounding test allows
// 2^(Y + 18) units of 2^-125 of M, and anything nearer a tie, or outside
// the arguments it takes (|y| < 2^8, (|k| + 1) |y| < 2^14, a normal result),
// goes on to the 110-bit approximation.
namespace first_pass {

// floor(a b / 2^128) less at most 3 (the low product and two carries left out).
constexpr u128 high_product(u128 a, u128 b) {
    const auto a1 = static_cast<std::uint64_t>(a >> 64), a0 = static_cast<std::uint64_t>(a);
    const auto b1 = static_cast<std::uint64_t>(b >> 64), b0 = static_cast<std::uint64_t>(b);
    return u128{a1} * b1 + ((u128{a1} * b0) >> 64) + ((u128{a0} * b1) >> 64);
}

// A table value times 2^f, truncated: the integer of the value at 2^-f.
constexpr u128 at(const Table& t, int f) {
    const Table r = shifted(t, Fixed<4>::frac - f);
    return (u128{r.limb[1]} << 64) | r.limb[0];
}

struct Tables {
    std::array<u128, 512> log2_step;  // T_i at 2^-127
    std::array<u128, 64> coarse;      // 2^(j/64) at 2^-127
    std::array<u128, 64> fine;        // 2^(j/4096) at 2^-127
};
constexpr Tables make_tables() {
    Tables t{};
    for (std::size_t i = 0; i < 512; ++i)
        t.log2_step[i] = at(fast_minus_ln_inverse[i] * log2e, 127);
    for (std::size_t j = 0; j < 64; ++j) {
        t.coarse[j] = at(exp2_step[4 * j], 127);
        t.fine[j] = at(exp2_fine_step[j], 127);
    }
    return t;
}
constinit const Tables tables = make_tables();
constinit const u128 log2e_127 = at(log2e, 127);
constinit const u128 ln2_128 = at(ln2, 128);
constinit const u128 third_128 = at(reciprocal[3], 128);
constinit const u128 fifth_128 = at(reciprocal[5], 128);
constinit const u128 sixth_128 = at(inverse_factorial[3], 128);
constinit const u128 twenty_fourth_128 = at(inverse_factorial[4], 128);

// A nonnegative double below 2^63, truncated to an integer, times 2^shift
// (shifted right, truncating, for a negative shift). Signed conversions,
// both ways, are single instructions where unsigned ones are not.
u128 integer_of(double v, int shift) {
    const auto i = static_cast<u128>(static_cast<std::int64_t>(v));
    return shift >= 0 ? i << shift : i >> -shift;
}
// A nonnegative integer below 2^63 as a double.
double double_of(u128 v) {
    return static_cast<double>(static_cast<std::int64_t>(v));
}

// log2 x - k = log2(m / 2^63) at 2^-127, signed (it lies in [0, 1) but its
// approximation may fall a few units below 0).
i128 log2_mantissa(std::uint64_t m) {
    const std::size_t i = (m >> 54) & 0x1FF;
    const i128 r = static_cast<i128>(u128{m} * ext_math_detail::log_steps[i].inverse -
                                     (u128{1} << 127));  // rho at 2^-127, exact
    const bool negative = r < 0;
    const u128 a = (negative ? static_cast<u128>(-r) : static_cast<u128>(r))
                   << 1;                // alpha at 2^-128
    const u128 b = high_product(a, a);  // alpha^2
    // The terms from alpha^4 on (in O's bracket) and alpha^6 on (in E) in double.
    const double d = double_of(a >> 64) * 0x1p-64;
    const double d2 = d * d, d4 = d2 * d2;
    const double odd_tail = d4 * ((1.0 / 7) + d2 * ((1.0 / 9) + d2 * (1.0 / 11)));  // below 2^-42.8
    const double even_tail =
        d4 * d2 * ((1.0 / 6) + d2 * ((1.0 / 8) + d2 * (1.0 / 10)));  // below 2^-62.5
    // O = alpha + alpha^3 (1/3 + alpha^2/5 + odd_tail), E = alpha^2/2 + alpha^4/4 + even_tail.
    const u128 bracket =
        third_128 + high_product(b, fifth_128) + integer_of(odd_tail * 0x1p105, 23);
    const u128 O = a + high_product(a, high_product(b, bracket));
    const u128 E = (b >> 1) + (high_product(b, b) >> 2) + integer_of(even_tail * 0x1p125, 3);
    // ln(1 + rho) = s O - E at 2^-128, then times log2 e at 2^-127.
    const i128 ln =
        negative ? -static_cast<i128>(O + E) : static_cast<i128>(O) - static_cast<i128>(E);
    const u128 ln_magnitude = ln < 0 ? static_cast<u128>(-ln) : static_cast<u128>(ln);
    const auto scaled = static_cast<i128>(high_product(ln_magnitude, log2e_127));
    return static_cast<i128>(tables.log2_step[i]) + (ln < 0 ? -scaled : scaled);
}

// 2^z for z at 2^-112 with |z| < 2^14: M at 2^-125 (M in [1, 2] but for its
// error) and n, 2^z = M 2^(n - 125).
u128 exp2(i128 z, int& n) {
    n = static_cast<int>(z >> 112);  // floor
    const u128 f = static_cast<u128>(z) & ((u128{1} << 112) - 1);
    const auto j1 = static_cast<std::size_t>(f >> 106),
               j2 = static_cast<std::size_t>((f >> 100) & 63);
    const u128 t = f & ((u128{1} << 100) - 1);      // below 2^-12 at 2^-112
    const u128 u = high_product(t << 16, ln2_128);  // u = t ln 2 at 2^-128, below 2^-12.52
    const u128 u2 = high_product(u, u);
    const u128 u3 = high_product(u2, u);
    const u128 u4 = high_product(u2, u2);
    const double d = double_of(u >> 64) * 0x1p-64;
    // u^5/120 + u^6/720 + u^7/5040 in double, below 2^-69.4.
    const double tail = d * d * d * d * d * ((1.0 / 120) + d * ((1.0 / 720) + d * (1.0 / 5040)));
    const u128 expm1 = u + (u2 >> 1) + high_product(u3, sixth_128) +
                       high_product(u4, twenty_fourth_128) + integer_of(tail * 0x1p132, -4);
    const u128 e_u = (u128{1} << 127) + (expm1 >> 1);  // at 2^-127
    return high_product(high_product(tables.coarse[j1], tables.fine[j2]), e_u);
}

// |x|^y = M 2^(n - 125), M within 2^13.7 + 2^(Y + 14.95) units: for x =
// m 2^(k - 63) and y = (-1)^y_negative my 2^(ky - 63) with |y| < 2^Y,
// Y <= 8, and (|k| + 1) 2^Y < 2^14.
// z = L y at 2^-112 for L at 2^-112, |L y| < 2^14, y = (-1)^y_negative my
// 2^(ky - 63): |L| my is 192 bits, shifted right by 63 - ky, truncating.
i128 times_y(i128 L, std::uint64_t my, int ky, bool y_negative) {
    const u128 magnitude = L < 0 ? static_cast<u128>(-L) : static_cast<u128>(L);
    const u128 low = u128{static_cast<std::uint64_t>(magnitude)} * my;
    const u128 high = u128{static_cast<std::uint64_t>(magnitude >> 64)} * my + (low >> 64);
    const int shift = 63 - ky;  // at least 56
    // high 2^64 + (low mod 2^64), shifted right: the result fits 127 bits.
    u128 zm = 0;
    const auto low64 = static_cast<std::uint64_t>(low);
    if (shift < 64) {
        zm = (high << (64 - shift)) | (low64 >> shift);
    } else if (shift < 192) {
        zm = high >> (shift - 64);
    }
    const bool z_negative = (L < 0) != y_negative;
    return z_negative ? -static_cast<i128>(zm) : static_cast<i128>(zm);
}

ext_math_detail::PowerApproximation approximation(std::uint64_t m, int k, std::uint64_t my, int ky,
                                                  bool y_negative) {
    const i128 l = log2_mantissa(m);
    const i128 L = (static_cast<i128>(k) << 112) + (l >> 15);  // log2 x at 2^-112
    int n = 0;
    const u128 M = exp2(times_y(L, my, ky, y_negative), n);
    return {M, n};
}

// The pass for a result rounded to double (ERROR-BOUNDS.md, section 12):
// the double keeps 53 bits, so that M need be good to about 2^-70 only.
//
// 2^z as exp2 above, with e^u - 1 = u + (u^2/2 + u^3/6 + u^4/24 + u^5/120)
// and the bracket in double, below 2^-26.04.
[[gnu::always_inline]] inline u128 exp2_for_double(i128 z, int& n) {
    n = static_cast<int>(z >> 112);  // floor
    const u128 f = static_cast<u128>(z) & ((u128{1} << 112) - 1);
    const auto j1 = static_cast<std::size_t>(f >> 106),
               j2 = static_cast<std::size_t>((f >> 100) & 63);
    const u128 t = f & ((u128{1} << 100) - 1);      // below 2^-12 at 2^-112
    const u128 u = high_product(t << 16, ln2_128);  // u = t ln 2 at 2^-128, below 2^-12.52
    const double d = double_of(u >> 64) * 0x1p-64;
    // In two halves side by side, for a shorter chain of dependent operations.
    const double d2 = d * d;
    const double tail = d2 * (0.5 + d * (1.0 / 6)) + (d2 * d2) * ((1.0 / 24) + d * (1.0 / 120));
    const u128 expm1 = u + integer_of(tail * 0x1p88, 40);
    const u128 e_u = (u128{1} << 127) + (expm1 >> 1);  // at 2^-127
    return high_product(high_product(tables.coarse[j1], tables.fine[j2]), e_u);
}

// log2 x = k + ln(m / 2^63) log2 e at 2^-112, from the fast log10's ln of
// the mantissa; then as the first pass.
[[gnu::always_inline]] inline ext_math_detail::PowerApproximation double_approximation(
    std::uint64_t m, int k, std::uint64_t my, int ky, bool y_negative) {
    const i128 ln = ext_math_detail::fast_ln_approximation(m, 0);
    const u128 a = ln < 0 ? static_cast<u128>(-ln) : static_cast<u128>(ln);  // below 2^111.5
    const auto l = static_cast<i128>(high_product(a << 1, log2e_127));
    const i128 L = (static_cast<i128>(k) << 112) + (ln < 0 ? -l : l);
    int n = 0;
    const u128 M = exp2_for_double(times_y(L, my, ky, y_negative), n);
    return {M, n};
}

// |x|^y rounded, with the sign `negative`, or false when the approximation
// lies within the allowance of a tie or the result is not normal.
bool power(const Parts& x, const Parts& y, int Y, bool negative, ExtResult& out) {
    const auto [M, n] = approximation(x.m, x.k, y.m, y.k, y.negative);
    // The leading bit of M is worth 2^(lead - 125); 64 are kept, the rest is
    // tested against the tie with the allowance of 2^(Y + 18) units.
    const int lead = 127 - (static_cast<std::uint64_t>(M >> 64) != 0
                                ? std::countl_zero(static_cast<std::uint64_t>(M >> 64))
                                : 64 + std::countl_zero(static_cast<std::uint64_t>(M)));
    const int last = lead - 63;  // the bit of M that is the last place kept
    const u128 rest = M & ((u128{1} << last) - 1), half = u128{1} << (last - 1);
    const u128 allowance = u128{1} << (Y + 18);
    const u128 distance = rest > half ? rest - half : half - rest;
    if (distance <= allowance) return false;
    std::uint64_t kept = static_cast<std::uint64_t>(M >> last) + (rest > half ? 1 : 0);
    int biased = n + lead - 125 + bias;
    if (kept == 0) {  // carried past 64 bits
        kept = top_bit;
        ++biased;
    }
    if (biased < 1 || biased > 0x7FFE) return false;
    out = value(pack(negative, biased, kept));
    return true;
}

// M = x^y 2^(125 - n) rounded to the extended type and then to double, or
// false. The double keeps the bits of M from its leading one, `lead`, down
// to lead - 52; the midpoint between two doubles is at half a unit of that.
// Rounding x^y to the extended type moves it by half an extended unit,
// 2^(lead - 64) units of M, at most: when M lies farther than that and
// `bound` (M's own error) from the midpoint, both roundings go the way M's
// own does. False too when the result is not a normal double. M has its leading bit at `lead`, 124
// to 126: shifted up by 127 - lead, the double's bits are the top 53 and the midpoint is at 2^74 of
// the 75 below, the extended half unit 2^63 and the bound shifted as M.
template <int shift>
[[gnu::always_inline]] inline bool rounded_twice_at(u128 M, int n, u128 bound, double& out) {
    constexpr std::uint64_t fraction = (std::uint64_t{1} << 52) - 1;
    const u128 N = M << shift;
    const u128 rest = N & ((u128{1} << 75) - 1), half = u128{1} << 74;
    const u128 allowance = (u128{1} << 63) + (bound << shift);
    const u128 distance = rest > half ? rest - half : half - rest;
    if (distance <= allowance) return false;
    std::uint64_t kept = static_cast<std::uint64_t>(N >> 75) + (rest > half ? 1 : 0);
    // x^y is about 2^e: the leading bit of N is worth 2^(n + 127 - shift - 125).
    int e = n + 2 - shift;
    if ((kept >> 53) != 0) {  // carried to 2^53
        kept >>= 1;
        ++e;
    }
    if (e < -1022 || e > 1023) return false;
    out = std::bit_cast<double>((static_cast<std::uint64_t>(e + 1023) << 52) | (kept & fraction));
    return true;
}
// The shift is 1 to 3, and most often 2 (M in [2^125, 2^126), 2^(z - n)
// but for its error): that case with the shift a constant, as a branch.
[[gnu::always_inline]] inline bool rounded_twice(u128 M, int n, u128 bound, double& out) {
    const auto top = static_cast<std::uint64_t>(M >> 64);
    if ((top >> 61) == 1) [[likely]]
        return rounded_twice_at<2>(M, n, bound, out);
    return (top >> 62) != 0 ? rounded_twice_at<1>(M, n, bound, out)
                            : rounded_twice_at<3>(M, n, bound, out);
}

bool double_power(double x, double y, double& out) {
    const auto xb = std::bit_cast<std::uint64_t>(x), yb = std::bit_cast<std::uint64_t>(y);
    const auto ex = static_cast<int>(xb >> 52), ey = static_cast<int>((yb >> 52) & 0x7FF);
    constexpr std::uint64_t fraction = (std::uint64_t{1} << 52) - 1;
    // x positive and normal, not 1; y normal.
    if (ex == 0 || ex >= 0x7FF || ey == 0 || ey == 0x7FF || xb == std::bit_cast<std::uint64_t>(1.0))
        return false;
    const int k = ex - 1023, ky = ey - 1023;
    const int Y = std::max(0, ky + 1);  // |y| < 2^Y
    const int kx = k < 0 ? -k : k;
    if (Y > 8 || ((kx + 1) << Y) >= (1 << 14)) return false;
    const std::uint64_t m = top_bit | ((xb & fraction) << 11),
                        my = top_bit | ((yb & fraction) << 11);
    const auto [M, n] = double_approximation(m, k, my, ky, (yb >> 63) != 0);
    return rounded_twice(M, n, (u128{1} << 52) + (u128{1} << (Y + 48)), out);
}

// The lean pass for a result rounded to double (ERROR-BOUNDS.md, section
// 16), for |y| < 8: the same steps as double_approximation with the series
// after their first terms in 64-bit integers, each product of two of them
// one multiplication.
//
//     log2(1 + rho) = log2(e) rho - rho^2 Q(rho),
//     Q(rho) = log2(e) (1/2 - rho/3 + rho^2/4 - ...) = E(a) - s O(a),  a = |rho|, s its sign,
//     E = log2(e) (1/2 + a^2/4 + a^4/6 + a^6/8),  O = log2(e) a (1/3 + a^2/5 + a^4/7),
//     2^t = 1 + t ln 2 + t^2 R(t),  R = sum of (ln 2)^(j+2) t^j / (j+2)!, j = 0 to 3.
//
// Each coefficient is held at the scale where its product with the power
// of a or t that it multiplies lands at 2^-64 (or 2^-54 inside O's
// bracket), so that it is as exact as that product needs.
namespace lean {

// floor(a b / 2^64).
[[gnu::always_inline]] inline std::uint64_t high(std::uint64_t a, std::uint64_t b) {
    return static_cast<std::uint64_t>((u128{a} * b) >> 64);
}

// A table value times 2^f, rounded to nearest (below 2^64).
constexpr std::uint64_t coefficient(const Table& t, int f) {
    return static_cast<std::uint64_t>((at(t, f + 1) + 1) >> 1);
}
constexpr Table ln2_power(int p) {
    Table r = ln2;
    for (int i = 1; i < p; ++i) r = r * ln2;
    return r;
}

struct Coefficients {
    // e0 at 2^-64; e2, e4, e6 at 2^-44, 2^-24, 2^-4; o1, o3, o5 at 2^-54, 2^-34, 2^-14.
    std::uint64_t e0, e2, e4, e6, o1, o3, o5;
    // R's at 2^-64, 2^-52, 2^-40, 2^-28.
    std::uint64_t r0, r1, r2, r3;
};
constexpr Coefficients make_coefficients() {
    const auto log2e_over = [](int j) { return log2e * reciprocal[j]; };
    const auto exp_term = [](int j) { return ln2_power(j) * inverse_factorial[j]; };
    return {coefficient(log2e_over(2), 64), coefficient(log2e_over(4), 44),
            coefficient(log2e_over(6), 24), coefficient(log2e_over(8), 4),
            coefficient(log2e_over(3), 54), coefficient(log2e_over(5), 34),
            coefficient(log2e_over(7), 14), coefficient(exp_term(2), 64),
            coefficient(exp_term(3), 52),   coefficient(exp_term(4), 40),
            coefficient(exp_term(5), 28)};
}
constinit const Coefficients series = make_coefficients();

// log2 x for x = m 2^(k - 63) in two parts: early 2^-112 - late 2^-84,
// what is known early (k, the table, the linear term) and rho^2 Q, the last
// to come, which then needs only one product by y.
struct Log2Parts {
    i128 early;
    std::uint64_t late;
};
[[gnu::always_inline]] inline Log2Parts log2_parts(std::uint64_t m, int k) {
    const std::size_t i = (m >> 54) & 0x1FF;
    const i128 r = static_cast<i128>(u128{m} * ext_math_detail::log_steps[i].inverse -
                                     (u128{1} << 127));  // rho at 2^-127, exact, below 2^117
    const bool negative = r < 0;
    const u128 magnitude = negative ? static_cast<u128>(-r) : static_cast<u128>(r);
    // log2(e) |rho| at 2^-137, then at 2^-112.
    const auto line = static_cast<i128>(high_product(magnitude << 11, log2e_127) >> 25);
    // a at 2^-74, rounded; a^2 at 2^-84, a^3 at 2^-94, a^4 at 2^-104, a^7 at
    // 2^-134, a^8 at 2^-144.
    const auto a = static_cast<std::uint64_t>((magnitude + (u128{1} << 52)) >> 53);
    const std::uint64_t a2 = high(a, a), a3 = high(a2, a), a4 = high(a2, a2);
    const std::uint64_t a7 = high(a3, a4), a8 = high(a4, a4);
    // rho^2 Q = a^2 e0 - s (a^3 (o1 + o3 a^2) + a^7 o5) + a^4 (e2 + e4 a^2) + a^8 e6,
    // each product at 2^-148, the brackets at 2^-54 and 2^-44: side by side.
    const std::uint64_t odd = series.o1 + high(series.o3, a2);
    const std::uint64_t even = series.e2 + high(series.e4, a2);
    const u128 even_part = u128{a2} * series.e0 + u128{a4} * even + u128{a8} * series.e6;
    const u128 odd_part = u128{a3} * odd + u128{a7} * series.o5;
    const u128 square_Q = negative ? even_part + odd_part : even_part - odd_part;
    // At 2^-112 (the table value and the linear term shifted apart: their sum
    // may reach 2^127 at 2^-127).
    const auto table = static_cast<i128>(tables.log2_step[i] >> 15);
    return {(static_cast<i128>(k) << 112) + table + (negative ? -line : line),
            static_cast<std::uint64_t>(square_Q >> 64)};
}

// z = L |y| at 2^-112 for L at 2^-112 and |y| = my 2^(ky - 63), 2^-64 <=
// |y| < 8: L (my / 2) is a product of 192 bits, signed, shifted right by
// 62 - ky (60 to 126), rounding toward minus infinity.
[[gnu::always_inline]] inline i128 times(i128 L, std::uint64_t my, int ky) {
    const std::uint64_t half_y = my >> 1;  // exact: a double's mantissa
    const u128 low = u128{static_cast<std::uint64_t>(L)} * half_y;
    const i128 high =
        static_cast<i128>(static_cast<std::int64_t>(L >> 64)) * static_cast<std::int64_t>(half_y) +
        static_cast<i128>(low >> 64);
    const int shift = 62 - ky;
    if (shift >= 64) return high >> (shift - 64);
    return static_cast<i128>((static_cast<u128>(high) << (64 - shift)) |
                             (static_cast<std::uint64_t>(low) >> shift));
}

// 2^z for z at 2^-112, |z| < 2^14: M at 2^-125 and n, 2^z = M 2^(n - 125).
[[gnu::always_inline]] inline u128 exp2_of(i128 z, int& n) {
    n = static_cast<int>(z >> 112);  // floor
    const u128 f = static_cast<u128>(z) & ((u128{1} << 112) - 1);
    const auto j1 = static_cast<std::size_t>(f >> 106),
               j2 = static_cast<std::size_t>((f >> 100) & 63);
    const u128 t = f & ((u128{1} << 100) - 1);            // below 2^-12 at 2^-112
    const u128 u = high_product(t << 15, ln2_128);        // t ln 2 at 2^-127
    const auto t1 = static_cast<std::uint64_t>(t >> 36);  // t at 2^-76
    const std::uint64_t t2 = high(t1, t1);                // t^2 at 2^-88
    const std::uint64_t R =
        series.r0 + high(series.r1, t1) + high(series.r2 + high(series.r3, t1), t2);  // 2^-64
    const std::uint64_t square_R = high(t2, R);  // t^2 R at 2^-88, below 2^-24.5
    // M = C (1 + t ln 2 + t^2 R) at 2^-125 for C = 2^(j1/64) 2^(j2/4096) at
    // 2^-126: the last product with C's upper half only.
    const u128 C = high_product(tables.coarse[j1], tables.fine[j2]);
    return (C >> 1) + high_product(C, u) +
           ((u128{static_cast<std::uint64_t>(C >> 64)} * square_R) >> 25);
}

[[gnu::always_inline]] inline ext_math_detail::PowerApproximation approximation(
    std::uint64_t m, int k, std::uint64_t my, int ky, bool y_negative) {
    const Log2Parts L = log2_parts(m, k);
    // z = y log2 x at 2^-112: early |y| (as early is known, the 192-bit
    // product) less late |y|, late (my / 2) 2^(ky - 146) shifted to 2^-112.
    const i128 early_y = times(L.early, my, ky);
    const auto late_y = static_cast<i128>((u128{L.late} * (my >> 1)) >> (34 - ky));
    int n = 0;
    const u128 M = exp2_of(y_negative ? late_y - early_y : early_y - late_y, n);
    return {M, n};
}

// x^y rounded twice, or false: for a positive normal x other than 1 and
// 2^-64 <= |y| < 8 with (|k| + 1) |y| < 2^14, with M within 2^47.44 units
// (section 16), allowed for as 2^49.
ext_math_detail::DoubleDecision power(double x, double y) {
    const auto xb = std::bit_cast<std::uint64_t>(x), yb = std::bit_cast<std::uint64_t>(y);
    const auto ex = static_cast<int>(xb >> 52), ey = static_cast<int>((yb >> 52) & 0x7FF);
    constexpr std::uint64_t fraction = (std::uint64_t{1} << 52) - 1;
    if (ex == 0 || ex >= 0x7FF || ey < 1023 - 64 || ey > 1025 ||
        xb == std::bit_cast<std::uint64_t>(1.0))
        return {0.0, false};
    const int k = ex - 1023, ky = ey - 1023;
    const int Y = ky < 0 ? 0 : ky + 1;  // |y| < 2^Y, Y <= 3
    const int kx = k < 0 ? -k : k;
    if (((kx + 1) << Y) >= (1 << 14)) return {0.0, false};
    const std::uint64_t m = top_bit | ((xb & fraction) << 11),
                        my = top_bit | ((yb & fraction) << 11);
    const auto [M, n] = approximation(m, k, my, ky, (yb >> 63) != 0);
    double out = 0.0;
    const bool decided = rounded_twice(M, n, u128{1} << 49, out);
    return {out, decided};
}

}  // namespace lean

}  // namespace first_pass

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

Decided power(ExtBits base, ExtBits exponent, bool fast, bool first = true) {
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

    ExtResult out;
    // The first pass, for the exponents of the formulas and bases in range:
    // then |y log2 x| < 2^14 and the result is normal, before any double
    // estimate of it is needed.
    const int Y = std::max(0, y.k + 1);  // |y| < 2^Y
    const int kx = x.k < 0 ? -x.k : x.k;
    if (fast && first && Y <= 8 && ((kx + 1) << Y) < (1 << 14) &&
        first_pass::power(x, y, Y, negative, out))
        return {out, Tier::first};

    // Out of range at once: |x|^y > 2^16400 or < 2^-16500; so for any |y| >
    // 2^1000, as |log2 x| > 2^-64. (No step here may raise a flag of its own.)
    const double l = rough_log2(x);
    const double z = y.k > 1000 ? ((y.negative != (l < 0)) ? -HUGE_VAL : HUGE_VAL)
                                : std::ldexp(static_cast<double>(y.m), y.k - 63) * (y.negative ? -l : l);
    if (z > 16400) return {fault(ArithmeticFault::overflow, negative), special};
    if (z < -16500) return {zero(negative), special};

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
    // What the formulas raise to a power, a positive normal base other than
    // 1 and a normal exponent in the first pass's range, goes there at once:
    // power() would take the same way, after tests that all pass.
    const int bx = base.sign_exponent, by = exponent.sign_exponent & 0x7FFF;
    if (bx >= 1 && bx < 0x7FFF && (base.mantissa & top_bit) != 0 && by >= 1 && by < 0x7FFF &&
        (exponent.mantissa & top_bit) != 0 && !(bx == bias && base.mantissa == top_bit)) {
        const Parts x{Kind::finite, false, bx - bias, base.mantissa};
        const Parts y{Kind::finite, (exponent.sign_exponent & 0x8000u) != 0, by - bias,
                      exponent.mantissa};
        const int Y = std::max(0, y.k + 1);
        const int kx = x.k < 0 ? -x.k : x.k;
        ExtResult out;
        if (Y <= 8 && ((kx + 1) << Y) < (1 << 14) && first_pass::power(x, y, Y, false, out))
            return out;
    }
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
Decided power_decided_after_first_pass(ExtBits base, ExtBits exponent) noexcept {
    return power(base, exponent, true, false);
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
PowerApproximation first_pass_power(std::uint64_t m, int k, std::uint64_t my, int ky,
                                    bool y_negative) noexcept {
    return first_pass::approximation(m, k, my, ky, y_negative);
}
u128 power_at_125(std::uint64_t m, int k, std::uint64_t my, int ky, bool y_negative,
                  int n) noexcept {
    const Fixed<4> L = from_integer<4>(k) + ln_mantissa<4>(m) * table<4>(log2e);
    int n4 = 0;
    const Fixed<4> M = exp2(times(L, my, ky, y_negative), n4);
    // M 2^n4 at 2^-238 as a multiple of 2^(n - 125), rounded to nearest.
    const int drop = Fixed<4>::frac - 125 - (n4 - n);
    Fixed<4> half;
    half.limb[(drop - 1) / 64] = std::uint64_t{1} << ((drop - 1) % 64);
    const Fixed<4> r = shifted(M + half, drop);
    return (u128{r.limb[1]} << 64) | r.limb[0];
}
PowerApproximation double_pass_power(std::uint64_t m, int k, std::uint64_t my, int ky,
                                     bool y_negative) noexcept {
    return first_pass::double_approximation(m, k, my, ky, y_negative);
}
bool double_pass(double x, double y, double& out) noexcept {
    return first_pass::double_power(x, y, out);
}
PowerApproximation lean_double_pass_power(std::uint64_t m, int k, std::uint64_t my, int ky,
                                          bool y_negative) noexcept {
    return first_pass::lean::approximation(m, k, my, ky, y_negative);
}
DoubleDecision lean_double_power(double x, double y) noexcept {
    return first_pass::lean::power(x, y);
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
