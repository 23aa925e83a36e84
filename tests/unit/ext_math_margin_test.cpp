// The rounding tests of power and log10 (ext_math.cpp) at their edges.
// Each step rounds its approximation only when the approximation lies at
// least its allowance away from the nearest tie; ERROR-BOUNDS.md derives the
// bound on each approximation's error that the allowance must exceed. The
// arguments here are built to lie just inside an allowance (between one and
// two allowances from the tie: the step must decide, and be right) and just
// outside it (between a half and one: the step must leave the result to the
// next), so that an allowance narrowed or widened by a bit fails them.
//
// The expected results and the distances in the tables are checked with
// 120-digit decimals, independently of the code under test, by
// tests/tools/ext_math_margin_cases.py (the CTest test ext_math_margin_cases);
// the results of the squares are computed here with exact integers.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "arith/ext_math.hpp"

using namespace riego;
using ext_math_detail::Tier;
using ext_math_detail::u128;

namespace {

constexpr std::uint64_t top = std::uint64_t{1} << 63;

std::string show(std::uint16_t sign_exponent, std::uint64_t mantissa) {
    char text[40];
    std::snprintf(text, sizeof text, "%04x:%016llx", sign_exponent,
                  static_cast<unsigned long long>(mantissa));
    return text;
}
std::string show(ExtBits x) {
    return show(x.sign_exponent, x.mantissa);
}
std::string show(const ExtResult& r) {
    return show(r.sign_exponent, r.mantissa) +
           (r.fault ? " fault " + std::to_string(static_cast<int>(r.kind)) : "");
}
// v 2^e as an extended value, v a nonzero integer.
ExtBits scaled(std::int64_t v, int e) {
    const std::uint64_t u = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    const int width = static_cast<int>(std::bit_width(u));
    return {u << (64 - width),
            static_cast<std::uint16_t>((v < 0 ? 0x8000 : 0) | (16383 + width - 1 + e))};
}

const char* name(Tier t) {
    switch (t) {
        case Tier::special: return "special";
        case Tier::first:
            return "first";
        case Tier::fast: return "fast";
        case Tier::wide: return "wide";
        case Tier::exact: return "exact";
        case Tier::nearest: return "nearest";
    }
    return "?";
}

// The fast log10's allowance is 2^36 units of 2^-112 (its bound 2^30.81):
// distances in allowances, from the checking script. Results below 2^-10
// are never the fast way's.
struct Log10Case {
    ExtBits x, expected;
    Tier tier;
    const char* label;
};
const Log10Case log10_cases[] = {
    // log10 x in [1, 2)
    {{0xd840632006fd0492, 0x4005}, {0x822be534131d4176, 0x4000}, Tier::fast, "inside +1.68"},
    {{0x9318a9633a3cf395, 0x4002}, {0xf6a6bf6b4316febe, 0x3ffe}, Tier::wide, "outside -0.55"},
    // x near 2^13000: log10 x near 3913 (shift 4, the least but one)
    {{0xf72855733f02c1ce, 0x72c7}, {0xf49acfb2b86c3eb9, 0x400a}, Tier::fast, "inside -1.26"},
    {{0x934600323a326258, 0x72c7}, {0xf49736b6fa3eee61, 0x400a}, Tier::wide, "outside +0.65"},
    // x near 2^-16000, a negative result
    {{0x8ae11a76c4c35365, 0x017f}, {0x96838e579c8711ac, 0xc00b}, Tier::fast, "inside +1.33"},
    {{0x9e8386633f5cd543, 0x017f}, {0x968318ba0b2a987c, 0xc00b}, Tier::wide, "outside -0.53"},
    // x near 1.005: results near 2^-8 (shift 24 and 25, near the most)
    {{0x808aa776de0bbb31, 0x3fff}, {0xf05bd89f4fb9f749, 0x3ff5}, Tier::fast, "inside +1.57"},
    {{0x809bb31e03dba8c5, 0x3fff}, {0x86eb32440f6d8701, 0x3ff6}, Tier::wide, "outside +0.75"},
    // On either side of 2^-10, far from a tie.
    {{0x8049c400271b57a2, 0x3fff}, {0x80000001ffffff69, 0x3ff5}, Tier::fast, "result above 2^-10"},
    {{0x8049c40024cc8db8, 0x3fff}, {0xfffffffc00000405, 0x3ff4}, Tier::wide, "result below 2^-10"},
};

TEST(Log10Margin, FastWayDecidesInsideItsAllowanceOnly) {
    for (const Log10Case& c : log10_cases) {
        const auto decided = ext_math_detail::log10_decided(c.x);
        EXPECT_STREQ(name(decided.tier), name(c.tier)) << show(c.x) << ", " << c.label;
        EXPECT_EQ(show(decided.result), show(c.expected)) << show(c.x) << ", " << c.label;
        EXPECT_EQ(show(ext_log10(c.x)), show(c.expected)) << show(c.x) << ", " << c.label;
    }
}

// |a - b| in units, as a double.
double apart(u128 a, u128 b) {
    const u128 d = a > b ? a - b : b - a;
    return static_cast<double>(static_cast<std::uint64_t>(d >> 64)) * 0x1p64 +
           static_cast<double>(static_cast<std::uint64_t>(d));
}

TEST(Log10Margin, FastApproximationWithinItsBound) {
    // The derived bound, 2^30.81 units of 2^-112, against the 238-bit
    // approximation rounded to 2^-112 (within 0.51 units): on random
    // mantissas and on both ends of each 512th, where |rho| is near its
    // largest, 2^-10, and the error terms that grow with rho with it.
    std::mt19937_64 g(20);
    const double bound = std::exp2(30.81) + 0.51;
    double worst = 0;
    for (int t = 0; t < 60000; ++t) {
        std::uint64_t m = g() | top;
        if (t % 3 == 1) m &= ~((std::uint64_t{1} << 54) - 1);  // rho near -2^-10
        if (t % 3 == 2) m |= (std::uint64_t{1} << 54) - 1;     // rho near +2^-10
        const int k = t % 4 == 0 ? static_cast<int>(g() % 21) - 10
                                 : static_cast<int>(g() % 32765) - 16382;
        if (k == 0 && m == top) continue;
        const auto fast = ext_math_detail::fast_log10_approximation(m, k);
        const u128 reference = ext_math_detail::log10_at_112(m, k);
        const double error = apart(fast.v, reference);
        EXPECT_LT(error, bound) << show(static_cast<std::uint16_t>(k + 16383), m);
        EXPECT_EQ(fast.negative, k < 0) << show(static_cast<std::uint16_t>(k + 16383), m);
        if (error > worst) worst = error;
    }
    // The arguments reach the error terms the bound is made of (the
    // largest of them alone is up to 2^31 units).
    EXPECT_GT(worst, std::exp2(29));
}

// x^2 for x = X / 2^63, X chosen so that X^2 lies d allowances from a tie:
// the fast power's allowance at y = 2 (y_log2 = 2) is 2^10 units of 2^-110
// of M, and its bound there 7.41 + 8.38 * 2 = 24.2 units.

// The square root modulo 2^64 of t = 1 mod 8 that is odd, bit by bit: one
// of four, r, -r, 2^63 + r, 2^63 - r.
std::uint64_t square_root_mod_2_64(std::uint64_t t) {
    std::uint64_t r = 1;
    for (int k = 3; k < 64; ++k)
        if (((r * r - t) >> k) & 1) r += std::uint64_t{1} << (k - 1);
    return r;
}

struct Square {
    std::uint64_t X;
    ExtBits expected;  // x^2 rounded once, from the exact X^2
};

// With X^2 >= 2^127, M = X^2 / 2^127 keeps the bits of X^2 from 64 up: the
// tie is X^2 = 2^63 mod 2^64, and a unit of 2^-110 of M is 2^17 of X^2.
// Below, M = X^2 / 2^126, the tie is at 2^62 mod 2^63, and a unit 2^16.
// The first pass's M is at 2^-125: a unit of it is 2^2 of X^2 above, 2^1 below.
// `allowance_log2` is the allowance's in units of X^2 in the top binade.
Square square_near_tie(bool top_binade, double allowances, int allowance_log2 = 10 + 17) {
    const auto offset =
        static_cast<std::int64_t>(allowances * std::exp2(allowance_log2 - (top_binade ? 0 : 1)));
    std::uint64_t X = 0;
    if (top_binade) {
        const std::uint64_t r = square_root_mod_2_64(top + static_cast<std::uint64_t>(offset) + 1);
        for (const std::uint64_t c : {r, 0 - r, r + top, top - r}) X = c > X ? c : X;
    } else {
        // Roots modulo 2^63 of 2^62 + offset + 1, the least put above 2^63.
        const std::uint64_t r =
            square_root_mod_2_64((top >> 1) + static_cast<std::uint64_t>(offset) + 1) & (top - 1);
        std::uint64_t least = top;
        for (const std::uint64_t c : {r, (top - r) & (top - 1), (r + (top >> 1)) & (top - 1),
                                      ((top >> 1) - r) & (top - 1)})
            least = c < least ? c : least;
        X = top + least;
    }
    const u128 s = u128{X} * X;
    EXPECT_EQ(s >= (u128{1} << 127), top_binade);
    const int drop = top_binade ? 64 : 63;
    auto kept = static_cast<std::uint64_t>(s >> drop);
    const u128 rest = s & ((u128{1} << drop) - 1), half = u128{1} << (drop - 1);
    EXPECT_EQ(static_cast<double>(static_cast<std::int64_t>(rest - half)),
              static_cast<double>(offset + 1));
    if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;  // no carry: kept < 2^64 - 1
    // x^2 = X^2 2^-126: the leading bit is worth 2^1 or 2^0.
    return {X, {kept, static_cast<std::uint16_t>(16383 + (top_binade ? 1 : 0))}};
}

TEST(PowerMargin, FastWayDecidesSquaresInsideItsAllowanceOnly) {
    struct Case {
        bool top_binade;
        double allowances;
        Tier tier;
    };
    const Case cases[] = {
        {true, 1.5, Tier::fast},  {true, -1.5, Tier::fast},  {true, 0.75, Tier::wide},
        {true, -0.75, Tier::wide}, {false, 1.5, Tier::fast}, {false, -1.5, Tier::fast},
        {false, 0.75, Tier::wide}, {false, -0.75, Tier::wide},
    };
    const ExtBits two = {top, 16384};
    for (const Case& c : cases) {
        const Square s = square_near_tie(c.top_binade, c.allowances);
        const ExtBits x = {s.X, 16383};
        const auto decided = ext_math_detail::power_decided_after_first_pass(x, two);
        EXPECT_STREQ(name(decided.tier), name(c.tier)) << show(x) << " at " << c.allowances;
        EXPECT_EQ(show(decided.result), show(s.expected)) << show(x) << " at " << c.allowances;
        EXPECT_EQ(show(ext_power(x, two)), show(s.expected)) << show(x);
    }
}

// Powers with larger exponents, where the allowance is 2^(y_log2 + 8) units
// and the bound 2^(y_log2 + 4): bases near 1 and |y| in [2^(Y-1), 2^Y).
// Beyond y_log2 = 32 the fast way takes no argument at all.
struct PowerCase {
    ExtBits x, y, expected;
    Tier tier;
    const char* label;
};
const PowerCase power_cases[] = {
    {{0x8000000074ce3299, 0x3fff}, {0xe8d117f025f83cb9, 0xc01a}, {0xf30f5ec72f7488ca, 0x3ffe}, Tier::fast, "inside +1.71, Y = 28"},
    {{0x80000000501089a7, 0x3fff}, {0x988c7b9ce3f9a4d9, 0x401a}, {0x8304521c7ccea0bb, 0x3fff}, Tier::wide, "outside +0.89, Y = 28"},
    {{0x8000000079eae371, 0x3fff}, {0x89dafa98cf620fef, 0xc01a}, {0xf7ec716ead46de19, 0x3ffe}, Tier::wide, "outside -0.58, Y = 28"},
    {{0xfffffffff3fb4bb3, 0x3ffe}, {0xfc2ee10bdd73da91, 0xc01e}, {0x860f00fe58ed5b5f, 0x3fff}, Tier::fast, "inside -1.26, Y = 32"},
    {{0x8000000004d256b9, 0x3fff}, {0xcd8fe52f64b047b1, 0xc01e}, {0xf85f63732b8ee8bb, 0x3ffe}, Tier::fast, "inside +1.67, Y = 32"},
    {{0xfffffffffddb7019, 0x3ffe}, {0xe2c59a6f73cf236f, 0xc01e}, {0x80f3de665464063f, 0x3fff}, Tier::wide, "outside -0.85, Y = 32"},
    {{0x80000000018be0d3, 0x3fff}, {0xabe88b89b11b0338, 0xc01e}, {0xfdee790e5b88f770, 0x3ffe}, Tier::wide, "outside +0.67, Y = 32"},
    {{0x800000000217bae1, 0x3fff}, {0xa4534ebc37aa8e5f, 0x401f}, {0x82b708da0382e145, 0x3fff}, Tier::wide, "beyond the fast way, -1.35, Y = 33"},
};

// The first pass's allowance at y = 2 (Y = 2) is 2^20 units of 2^-125 of M,
// its bound 2^13.7 + 2^16.95 = 2^17.1 units: squares 1.5 and 0.75
// allowances from a tie are decided by the first pass and left to the
// next steps (the 110-bit one declines them too: they lie within 2^-4 of
// its allowance; the 238-bit one decides).
TEST(PowerMargin, FirstPassDecidesSquaresInsideItsAllowanceOnly) {
    struct Case {
        bool top_binade;
        double allowances;
        Tier tier;
    };
    const Case cases[] = {
        {true, 1.5, Tier::first},  {true, -1.5, Tier::first},  {true, 0.75, Tier::wide},
        {true, -0.75, Tier::wide}, {false, 1.5, Tier::first},  {false, -1.5, Tier::first},
        {false, 0.75, Tier::wide}, {false, -0.75, Tier::wide},
    };
    const ExtBits two = {top, 16384};
    for (const Case& c : cases) {
        const Square s = square_near_tie(c.top_binade, c.allowances, 20 + 2);
        const ExtBits x = {s.X, 16383};
        const auto decided = ext_math_detail::power_decided(x, two);
        EXPECT_STREQ(name(decided.tier), name(c.tier)) << show(x) << " at " << c.allowances;
        EXPECT_EQ(show(decided.result), show(s.expected)) << show(x) << " at " << c.allowances;
        EXPECT_EQ(show(ext_power(x, two)), show(s.expected)) << show(x);
    }
}

TEST(PowerMargin, FastWayDecidesInsideItsAllowanceOnly) {
    for (const PowerCase& c : power_cases) {
        const auto decided = ext_math_detail::power_decided(c.x, c.y);
        EXPECT_STREQ(name(decided.tier), name(c.tier)) << show(c.x) << " ^ " << show(c.y) << ", " << c.label;
        EXPECT_EQ(show(decided.result), show(c.expected)) << show(c.x) << " ^ " << show(c.y) << ", " << c.label;
        EXPECT_EQ(show(ext_power(c.x, c.y)), show(c.expected)) << show(c.x) << " ^ " << show(c.y);
    }
}

TEST(PowerMargin, TiesPassBothApproximationsToTheExactStep) {
    // Exactly a tie: no approximation can lie an allowance away from it,
    // so both leave it to the exact powers, which round it to even. (The
    // 238-bit step's allowance cannot be approached from outside by any
    // argument that can be built: ERROR-BOUNDS.md.)
    struct Case {
        ExtBits x, y;
    };
    const Case ties[] = {
        {scaled(57 * 57 * 57 * 57, -24), scaled(11, -2)},  // 57^11 / 2^66, 65 bits, odd
        {scaled(2, 0), scaled(-16446, 0)},  // 2^-16446: half of the least denormal
    };
    for (const Case& c : ties) {
        const auto decided = ext_math_detail::power_decided(c.x, c.y);
        EXPECT_STREQ(name(decided.tier), "exact") << show(c.x) << " ^ " << show(c.y);
    }
}

}  // namespace

namespace {

// The first pass of power (ERROR-BOUNDS.md, section 11) against the 238-bit
// approximation: its error, in units of 2^-125 of M, below the derived bound
// 2^13.7 + 2^(Y + 14.95) on bases over the binades it takes, mantissas at
// both ends of each 512th (|rho| near 2^-10), and exponents with |y| in each
// [2^(Y - 1), 2^Y) up to 2^8, both signs.
TEST(PowerMargin, FirstPassWithinItsBound) {
    std::mt19937_64 g(11);
    double worst_ratio = 0;
    for (int t = 0; t < 40000; ++t) {
        std::uint64_t m = g() | top;
        if (t % 3 == 1) m &= ~((std::uint64_t{1} << 54) - 1);
        if (t % 3 == 2) m |= (std::uint64_t{1} << 54) - 1;
        const int Y = static_cast<int>(g() % 9);
        const int ky = Y == 0 ? -static_cast<int>(g() % 20) - 1 : Y - 1;
        const std::uint64_t my = g() | top;
        const int limit = (1 << (14 - Y)) - 1;  // (|k| + 1) 2^Y < 2^14
        const int k =
            static_cast<int>(g() % static_cast<std::uint64_t>(2 * limit - 1)) - (limit - 1);
        const bool y_negative = (g() & 1) != 0;
        if (k == 0 && m == top) continue;
        const auto first = ext_math_detail::first_pass_power(m, k, my, ky, y_negative);
        const u128 reference = ext_math_detail::power_at_125(m, k, my, ky, y_negative, first.n);
        const double error = apart(first.M, reference);
        const double bound = std::exp2(13.7) + std::exp2(Y + 14.95) + 0.51;
        EXPECT_LT(error, bound)
            << show(static_cast<std::uint16_t>(k + 16383), m) << " ^ "
            << show(static_cast<std::uint16_t>(ky + 16383 + (y_negative ? 0x8000 : 0)), my);
        worst_ratio = std::max(worst_ratio, error / bound);
    }
    // The arguments reach the terms the bound is made of (measured: 0.41 of it).
    EXPECT_GT(worst_ratio, 0.125);
}

}  // namespace
