// power_double's own pass (ext_math.cpp, ERROR-BOUNDS.md section 12): x^y
// rounded to the extended type and then to double, from an approximation
// good to about 2^-70 that declines wherever the rounding to the extended
// type could land on the midpoint between two doubles. What it returns must
// be what the extended path returns, bit for bit: on the arguments of the
// hydraulics and on random ones, on squares built just inside and just
// outside its allowance, and on exact midpoints.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

#include "arith/double_ext.hpp"
#include "arith/ext_math.hpp"

using namespace riego;
using ext_math_detail::u128;

namespace {

constexpr std::uint64_t top = std::uint64_t{1} << 63;

double by_the_extended_type(double x, double y) {
    return double_of(ext_power(ext_bits_of_double(x), ext_bits_of_double(y)));
}

std::uint64_t bits(double v) {
    return std::bit_cast<std::uint64_t>(v);
}

// The pass against the extended path: the emitter law (h^x), the pipe
// formulas (D^5, Re^0.9, 4000^-1.9), the inverse law ((q/k)^(1/x)), bases
// near 1 and random doubles of every binade the pass takes, or not.
TEST(PowerDouble, ThePassGivesTheExtendedPathsBits) {
    std::mt19937_64 g(23);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    long taken = 0, domain = 0, domain_taken = 0;
    for (int t = 0; t < 300000; ++t) {
        double x = 0.0, y = 0.0;
        switch (t % 6) {
            case 0:
                x = std::exp2(unit(g) * 40 - 20), y = 0.3 + 0.7 * unit(g);
                break;
            case 1:
                x = 1.0 + 99.0 * unit(g), y = 0.5;
                break;
            case 2:
                x = 4000.0 * unit(g) + 1.0, y = t % 12 == 2 ? 0.9 : -1.9;
                break;
            case 3:
                x = 0.5 + 30.0 * unit(g), y = 1.0 / (0.35 + 0.65 * unit(g));
                break;
            case 4:
                x = 1.0 + (unit(g) - 0.5) * 1e-9, y = (unit(g) - 0.5) * 500.0;
                break;
            default:
                x = std::bit_cast<double>(g() >> 1), y = std::bit_cast<double>(g());
                break;
        }
        if (!std::isfinite(x) || !std::isfinite(y)) continue;
        double out = 0.0;
        const bool pass = ext_math_detail::double_pass(x, y, out);
        if (pass) {
            ++taken;
            ASSERT_EQ(bits(out), bits(by_the_extended_type(x, y)))
                << std::hexfloat << x << " ^ " << y;
        }
        EXPECT_EQ(bits(power_double(x, y)), bits(by_the_extended_type(x, y)))
            << std::hexfloat << x << " ^ " << y;
        if (t % 6 < 4) {
            ++domain;
            domain_taken += pass ? 1 : 0;
        }
    }
    // The hydraulics' arguments go the pass, all but about one in 2^10
    // (those near a midpoint).
    EXPECT_GT(domain_taken, domain - domain / 256);
    EXPECT_GT(taken, 200000);
}

// |a - b| in units, as a double.
double apart(u128 a, u128 b) {
    const u128 d = a > b ? a - b : b - a;
    return static_cast<double>(static_cast<std::uint64_t>(d >> 64)) * 0x1p64 +
           static_cast<double>(static_cast<std::uint64_t>(d));
}

// The pass's M against the 238-bit approximation, in units of 2^-125 of M,
// below the derived bound 2^50.26 + 2^(Y + 46.01) + 2^13.47 on bases over
// the binades it takes, mantissas at both ends of each 512th (|rho| near
// 2^-10), and |y| in each [2^(Y - 1), 2^Y) up to 2^8, both signs.
TEST(PowerDouble, ThePassWithinItsBound) {
    std::mt19937_64 g(29);
    double worst_ratio = 0;
    for (int t = 0; t < 40000; ++t) {
        std::uint64_t m = (g() | top) & ~std::uint64_t{0x7FF};  // a double's mantissa
        if (t % 3 == 1) m &= ~((std::uint64_t{1} << 54) - 1);
        if (t % 3 == 2) m |= ((std::uint64_t{1} << 54) - 1) & ~std::uint64_t{0x7FF};
        const int Y = static_cast<int>(g() % 9);
        const int ky = Y == 0 ? -static_cast<int>(g() % 20) - 1 : Y - 1;
        const std::uint64_t my = (g() | top) & ~std::uint64_t{0x7FF};
        const int limit = (1 << (14 - Y)) - 1;  // (|k| + 1) 2^Y < 2^14
        const int k =
            static_cast<int>(g() % static_cast<std::uint64_t>(2 * limit - 1)) - (limit - 1);
        const bool y_negative = (g() & 1) != 0;
        if (k == 0 && m == top) continue;
        const auto pass = ext_math_detail::double_pass_power(m, k, my, ky, y_negative);
        const u128 reference = ext_math_detail::power_at_125(m, k, my, ky, y_negative, pass.n);
        const double error = apart(pass.M, reference);
        const double bound = std::exp2(50.26) + std::exp2(Y + 46.01) + std::exp2(13.47) + 0.51;
        EXPECT_LT(error, bound) << k << " " << m << " ^ " << ky << " " << my;
        worst_ratio = std::max(worst_ratio, error / bound);
    }
    // The arguments reach the terms the bound is made of.
    EXPECT_GT(worst_ratio, 0.125);
}

// The square root modulo 2^64 of t = 1 mod 8 that is odd, bit by bit.
std::uint64_t square_root_mod_2_64(std::uint64_t t) {
    std::uint64_t r = 1;
    for (int k = 3; k < 64; ++k)
        if (((r * r - t) >> k) & 1) r += std::uint64_t{1} << (k - 1);
    return r;
}

// v = X^2 (X < 2^53, v < 2^106) rounded to `keep` bits from its leading one,
// to nearest with ties to even, as an exact integer.
u128 rounded(u128 v, int keep) {
    const int length = 128 - (static_cast<std::uint64_t>(v >> 64) != 0
                                  ? std::countl_zero(static_cast<std::uint64_t>(v >> 64))
                                  : 64 + std::countl_zero(static_cast<std::uint64_t>(v)));
    const int drop = length - keep;
    if (drop <= 0) return v;
    const u128 rest = v & ((u128{1} << drop) - 1), half = u128{1} << (drop - 1);
    u128 kept = v >> drop;
    if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
    return kept << drop;
}

// x^2 for x = X 2^-52, X odd in [2^52, 2^53), with X^2 d allowances from a
// midpoint between two doubles. In the top binade (X^2 >= 2^105) the double
// keeps the bits of X^2 from 53 up, the midpoint is at 2^52 mod 2^53, and
// the pass's allowance, 2^61 + 2^52 + 2^50 units of M = X^2 2^20 at Y = 2,
// is 2^41 + 2^32 + 2^30 units of X^2; in the binade below, half of that, at
// 2^51 mod 2^52. 2^41 of X^2 is the extended type's half unit: within it,
// x^2 rounded to the extended type is the midpoint itself.
double square_near_midpoint(bool top_binade, double allowances) {
    const double allowance = std::exp2(41) + std::exp2(32) + std::exp2(30);
    const int low = top_binade ? 53 : 52;
    const auto root2 =
        static_cast<u128>(0x1p52 * std::sqrt(2.0));  // X^2 = 2^105 between it and the next
    const u128 floor_X = top_binade ? root2 + 1 : u128{1} << 52;
    const u128 ceiling_X = top_binade ? u128{1} << 53 : root2;
    auto offset = static_cast<std::int64_t>(allowances * allowance / (top_binade ? 1 : 2));
    offset += 1 - (offset % 8 + 8) % 8;  // a square of an odd number is 1 mod 8
    for (int attempt = 0; attempt < 64; ++attempt, offset += 8) {
        const std::uint64_t target =
            (std::uint64_t{1} << (low - 1)) + static_cast<std::uint64_t>(offset);
        const std::uint64_t mask = (std::uint64_t{1} << low) - 1;
        const std::uint64_t r = square_root_mod_2_64(target) & mask;
        const std::uint64_t half = std::uint64_t{1} << (low - 1);
        for (const std::uint64_t c : {r, (0 - r) & mask, (r + half) & mask, (half - r) & mask}) {
            for (const u128 X : {u128{c}, u128{c} + (u128{1} << low)}) {
                if (X < floor_X || X >= ceiling_X || X >= (u128{1} << 53)) continue;
                const u128 s = X * X;
                EXPECT_EQ(s >= (u128{1} << 105), top_binade);
                const u128 rest = s & ((u128{1} << low) - 1);
                EXPECT_EQ(static_cast<std::int64_t>(rest) - static_cast<std::int64_t>(half),
                          offset);
                return std::ldexp(static_cast<double>(static_cast<std::uint64_t>(X)), -52);
            }
        }
    }
    ADD_FAILURE() << "no square found";
    return 1.5;
}

TEST(PowerDouble, ThePassDecidesSquaresOutsideItsAllowanceOnly) {
    struct Case {
        bool top_binade;
        double allowances;
        bool decided;
    };
    const Case cases[] = {
        {true, 1.5, true},  {true, -1.5, true},   {true, 0.75, false},  {true, -0.75, false},
        {false, 1.5, true}, {false, -1.5, true},  {false, 0.75, false}, {false, -0.75, false},
        {true, 0.4, false}, {false, -0.4, false},
    };
    for (const Case& c : cases) {
        const double x = square_near_midpoint(c.top_binade, c.allowances);
        const auto X = static_cast<u128>(std::ldexp(x, 52));
        // x^2 rounded twice, from the exact X^2 = x^2 2^104.
        const double twice = std::ldexp(static_cast<double>(rounded(rounded(X * X, 64), 53)), -104);
        double out = 0.0;
        EXPECT_EQ(ext_math_detail::double_pass(x, 2.0, out), c.decided)
            << std::hexfloat << x << " at " << c.allowances;
        if (c.decided) {
            EXPECT_EQ(bits(out), bits(twice)) << std::hexfloat << x;
        }
        EXPECT_EQ(bits(power_double(x, 2.0)), bits(twice))
            << std::hexfloat << x << " at " << c.allowances;
        EXPECT_EQ(bits(by_the_extended_type(x, 2.0)), bits(twice)) << std::hexfloat << x;
    }
}

// Within an extended half unit of a midpoint, rounding twice and rounding
// once can differ; at the midpoint itself, the tie goes to the even double.
TEST(PowerDouble, ExactMidpointsAreLeftToTheExtendedPath) {
    for (const std::uint64_t X :
         {(std::uint64_t{1} << 27) - 1, (std::uint64_t{1} << 27) - 3, std::uint64_t{134217689}}) {
        const auto x = static_cast<double>(X);
        const u128 square = u128{X} * X;  // 54 bits and odd: halfway between two doubles
        double out = 0.0;
        EXPECT_FALSE(ext_math_detail::double_pass(x, 2.0, out)) << X;
        const auto even = static_cast<double>(static_cast<std::uint64_t>(rounded(square, 53)));
        EXPECT_EQ(bits(power_double(x, 2.0)), bits(even)) << X;
    }
}

}  // namespace
