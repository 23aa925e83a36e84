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
    long taken = 0, domain = 0, domain_taken = 0, lean_taken = 0;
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
        double lean = 0.0;
        if (ext_math_detail::lean_double_pass(x, y, lean)) {
            ++lean_taken;
            ASSERT_EQ(bits(lean), bits(by_the_extended_type(x, y)))
                << "lean " << std::hexfloat << x << " ^ " << y;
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
    // The lean pass takes the same (|y| < 8 there) but for x near 1 with |y|
    // up to 250 and the random doubles.
    EXPECT_GT(lean_taken, domain - domain / 256);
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

// The lean pass's M against the 238-bit approximation: below its derived
// bound 2^42.2 + 2^(Y + 44.40) + 2^14.47 (ERROR-BOUNDS.md, section 16) for
// |y| in each [2^(Y - 1), 2^Y) up to 8 and below 1, bases over the binades
// it takes, and |rho| near 2^-10 in two thirds of them.
TEST(PowerDouble, TheLeanPassWithinItsBound) {
    std::mt19937_64 g(31);
    double worst_ratio[4] = {0, 0, 0, 0};
    for (int t = 0; t < 40000; ++t) {
        std::uint64_t m = (g() | top) & ~std::uint64_t{0x7FF};
        if (t % 3 == 1) m &= ~((std::uint64_t{1} << 54) - 1);
        if (t % 3 == 2) m |= ((std::uint64_t{1} << 54) - 1) & ~std::uint64_t{0x7FF};
        const int Y = static_cast<int>(g() % 4);
        const int ky = Y == 0 ? -static_cast<int>(g() % 20) - 1 : Y - 1;
        const std::uint64_t my = (g() | top) & ~std::uint64_t{0x7FF};
        const int limit = (1 << (14 - Y)) - 1;
        const int k =
            static_cast<int>(g() % static_cast<std::uint64_t>(2 * limit - 1)) - (limit - 1);
        const bool y_negative = (g() & 1) != 0;
        if (k == 0 && m == top) continue;
        const auto pass = ext_math_detail::lean_double_pass_power(m, k, my, ky, y_negative);
        const u128 reference = ext_math_detail::power_at_125(m, k, my, ky, y_negative, pass.n);
        const double error = apart(pass.M, reference);
        const double bound = std::exp2(42.2) + std::exp2(Y + 44.40) + std::exp2(14.47) + 0.51;
        EXPECT_LT(error, bound) << k << " " << m << " ^ " << ky << " " << my;
        worst_ratio[Y] = std::max(worst_ratio[Y], error / bound);
    }
    for (const double r : worst_ratio) EXPECT_GT(r, 0.125);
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
// midpoint between two doubles (an allowance in units of X^2 of the top
// binade: by default the general pass's, derived here). In the top binade (X^2 >= 2^105) the double
// keeps the bits of X^2 from 53 up, the midpoint is at 2^52 mod 2^53, and
// the pass's allowance, 2^61 + 2^52 + 2^50 units of M = X^2 2^20 at Y = 2,
// is 2^41 + 2^32 + 2^30 units of X^2; in the binade below, half of that, at
// 2^51 mod 2^52. 2^41 of X^2 is the extended type's half unit: within it,
// x^2 rounded to the extended type is the midpoint itself.
double square_near_midpoint(bool top_binade, double allowances,
                            double allowance = std::exp2(41) + std::exp2(32) + std::exp2(30)) {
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

// The lean pass's allowance, 2^63 + 2^49 units of N = M 2^2 (section 16),
// is 2^41 + 2^29 units of X^2 in the top binade: decided outside it,
// declined inside, also just inside and outside the bound's part (2^29 ±
// 2^27, beyond the error of x^2, 2^26.5 of those units): halving the half
// unit or halving or doubling the bound in the test fails a case.
TEST(PowerDouble, TheLeanPassDecidesSquaresOutsideItsAllowanceOnly) {
    const double half_unit = std::exp2(41), bound = std::exp2(29);
    struct Case {
        bool top_binade;
        double offset;  // from the midpoint, in units of X^2 of the top binade
        bool decided;
    };
    const Case cases[] = {
        {true, 1.5 * (half_unit + bound), true},   {true, -1.5 * (half_unit + bound), true},
        {true, 0.75 * (half_unit + bound), false}, {false, -0.75 * (half_unit + bound), false},
        {false, 1.5 * (half_unit + bound), true},  {true, 0.4 * (half_unit + bound), false},
        {true, half_unit + 1.25 * bound, true},    {true, -(half_unit + 1.25 * bound), true},
        {true, half_unit + 0.75 * bound, false},   {true, -(half_unit + 0.75 * bound), false},
        {false, half_unit + 1.25 * bound, true},   {false, -(half_unit + 0.75 * bound), false},
    };
    for (const Case& c : cases) {
        const double x = square_near_midpoint(c.top_binade, c.offset, 1.0);
        const auto X = static_cast<u128>(std::ldexp(x, 52));
        const double twice = std::ldexp(static_cast<double>(rounded(rounded(X * X, 64), 53)), -104);
        double out = 0.0;
        EXPECT_EQ(ext_math_detail::lean_double_pass(x, 2.0, out), c.decided)
            << std::hexfloat << x << std::defaultfloat << " at " << c.offset;
        if (c.decided) {
            EXPECT_EQ(bits(out), bits(twice)) << std::hexfloat << x;
        }
        EXPECT_EQ(bits(power_double(x, 2.0)), bits(twice)) << std::hexfloat << x;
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
        EXPECT_FALSE(ext_math_detail::lean_double_pass(x, 2.0, out)) << X;
        const auto even = static_cast<double>(static_cast<std::uint64_t>(rounded(square, 53)));
        EXPECT_EQ(bits(power_double(x, 2.0)), bits(even)) << X;
    }
}

}  // namespace

// The square root's pass (double_ext.hpp, ERROR-BOUNDS.md section 13) ----------

namespace {

// floor(sqrt(N)) for N in [2^126, 2^128): Newton's iteration in integers
// from above (the double's estimate raised past its error), which decreases
// to the floor and stops there.
u128 integer_square_root(u128 N) {
    const double estimate =
        std::sqrt(static_cast<double>(static_cast<std::uint64_t>(N >> 64)) * 0x1p64 +
                  static_cast<double>(static_cast<std::uint64_t>(N)));
    u128 r = std::min(static_cast<u128>(estimate) + (u128{1} << 13), (u128{1} << 64) - 1);
    for (;;) {
        const u128 next = (r + N / r) / 2;
        if (next >= r) return r;
        r = next;
    }
}

// x^0.5 rounded to the extended type and then to double, from exact
// integers: x = X 2^scale (X of 53 bits) as N = X 2^up in [2^126, 2^128)
// with up - scale even, so that sqrt N = sqrt(x) 2^((up - scale)/2) has 64
// bits; rounded to nearest (sqrt N is never a tie of that rounding), then
// to 53 bits with ties to even.
double square_root_rounded_twice(double x) {
    int e = 0;
    const double f = std::frexp(x, &e);  // x = f 2^e, f in [1/2, 1)
    const auto X = static_cast<u128>(std::ldexp(f, 53));
    const int scale = e - 53;
    const int up = ((74 - scale) & 1) == 0 ? 74 : 75;
    const u128 N = X << up;
    u128 r = integer_square_root(N);
    if (N - r * r > r) ++r;             // N >= r^2 + r + 1: nearer r + 1 (2^64 at most)
    const int down = (up - scale) / 2;  // sqrt x = sqrt N 2^-down
    auto kept = static_cast<std::uint64_t>(r >> 11);
    const auto rest = static_cast<std::uint64_t>(r) & 0x7FF;
    if (rest > 0x400 || (rest == 0x400 && (kept & 1) != 0)) ++kept;
    return std::ldexp(static_cast<double>(kept), 11 - down);
}

}  // namespace

namespace {

// Heads of the emitter law, doubles of every binade (bit patterns), values
// near 1 and just below and above even powers of 2 (where sqrt x rounds to
// a power of 2 from below): the pass against the extended path, and the
// exact integers against both.
TEST(PowerDouble, TheSquareRootPassGivesTheExtendedPathsBits) {
    std::mt19937_64 g(31);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    long taken = 0, tried = 0;
    for (int t = 0; t < 300000; ++t) {
        double x = 0.0;
        switch (t % 4) {
            case 0:
                x = 0.01 + 100.0 * unit(g);
                break;
            case 1:
                x = std::bit_cast<double>((g() >> 12) | (std::uint64_t{1 + g() % 2045} << 52));
                break;
            case 2:
                x = 1.0 + (unit(g) - 0.5) * 1e-12;
                break;
            default:
                x = std::ldexp(1.0 + (unit(g) - 0.5) * 0x1p-40,
                               2 * static_cast<int>(g() % 200) - 200);
                break;
        }
        double out = 0.0;
        const bool pass = ext_math_detail::square_root_pass(x, out);
        const double extended = by_the_extended_type(x, 0.5);
        if (t % 4 < 2) {
            ++tried;
            taken += pass ? 1 : 0;
        }
        if (pass) {
            ASSERT_EQ(bits(out), bits(extended)) << std::hexfloat << x;
        }
        ASSERT_EQ(bits(power_double(x, 0.5)), bits(extended)) << std::hexfloat << x;
        if (t % 16 == 0) {
            ASSERT_EQ(bits(square_root_rounded_twice(x)), bits(extended)) << std::hexfloat << x;
        }
    }
    // Of the heads and the random doubles, all but about one in 2^11 (those
    // near a midpoint) go the pass; near 1 and near the powers of 4 the
    // roots of x = 4^k (1 + j 2^-52), j odd, lie near a midpoint, and those
    // just below a power of 2 are declined.
    EXPECT_GT(taken, tried - tried / 256);
}

// A double x whose sqrt lies `allowances` extended half units (2^-12 of
// the double's last place) from the midpoint above (`upper`) or below the
// double nearest it, with x in an even or an odd binade; found by a search
// over random x, the distance measured from the exact x - s^2.
struct NearMidpoint {
    double x;
    double allowances;  // measured
};
NearMidpoint square_root_near_midpoint(std::mt19937_64& g, bool upper, bool odd_binade,
                                       double allowances, double within) {
    for (long attempt = 0; attempt < 20000000; ++attempt) {
        // H = X 2^shift, 2^104 <= H < 2^106: sqrt H = S + d, S the nearest integer.
        const int shift = odd_binade ? 53 : 52;
        const std::uint64_t X = (std::uint64_t{1} << 52) | (g() >> 12);
        const u128 H = u128{X} << shift;
        const u128 r = integer_square_root(H << 22) >> 11;  // floor(sqrt H)
        const u128 S = H - r * r > r ? r + 1 : r;           // nearest
        if (S == (u128{1} << 52) || S >= (u128{1} << 53)) continue;
        const auto D =
            static_cast<double>(static_cast<std::int64_t>(static_cast<std::uint64_t>(H - S * S)));
        const double s = static_cast<double>(static_cast<std::uint64_t>(S));
        const double root = s + D / (2 * s);  // sqrt H to far better than 2^-40
        // The distance from the midpoint, over 2^-12.
        const double measured = upper ? (s + 0.25 - D) / (s + 0.5 + root) * 4096
                                      : (s - 0.25 + D) / (s - 0.5 + root) * 4096;
        if (std::fabs(measured - allowances) <= within) {
            const double x = std::ldexp(static_cast<double>(X), shift - 104);
            return {x, measured};
        }
    }
    ADD_FAILURE() << "no x found";
    return {2.0, 0.0};
}

// The pass decides just outside its allowance and declines just inside it
// (a tenth of a per cent either way), on both sides of a midpoint in both
// binades; there and nearer the midpoint, power_double gives the two
// roundings that exact integers give, which near enough to the midpoint
// differ from the double square root's one.
TEST(PowerDouble, TheSquareRootPassDecidesOutsideItsAllowanceOnly) {
    std::mt19937_64 g(37);
    int differ_from_one_rounding = 0;
    for (const bool upper : {true, false}) {
        for (const bool odd_binade : {false, true}) {
            for (const double a : {1.5, 1.001, 0.999, 0.75, 0.4, 0.02, 0.0}) {
                const double within = a == 1.001 || a == 0.999 ? 0.0005 : 0.02;
                const NearMidpoint c = square_root_near_midpoint(g, upper, odd_binade, a, within);
                double out = 0.0;
                const bool decided = ext_math_detail::square_root_pass(c.x, out);
                EXPECT_EQ(decided, c.allowances > 1.0)
                    << std::hexfloat << c.x << std::defaultfloat << " at " << c.allowances;
                const double twice = square_root_rounded_twice(c.x);
                if (decided) {
                    EXPECT_EQ(bits(out), bits(twice)) << std::hexfloat << c.x;
                }
                EXPECT_EQ(bits(power_double(c.x, 0.5)), bits(twice)) << std::hexfloat << c.x;
                EXPECT_EQ(bits(by_the_extended_type(c.x, 0.5)), bits(twice))
                    << std::hexfloat << c.x;
                differ_from_one_rounding += bits(twice) != bits(std::sqrt(c.x)) ? 1 : 0;
            }
        }
    }
    // Within the allowance the two roundings are not the one of sqrt.
    EXPECT_GT(differ_from_one_rounding, 0);
}

}  // namespace
