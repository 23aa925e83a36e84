// log10_double's own pass (double_ext.hpp, ERROR-BOUNDS.md section 14):
// log10 x rounded to the extended type and then to double, from the fast
// log10's approximation, declined near the midpoints between two doubles.
// What it returns must be what the extended path returns, bit for bit: on
// the arguments of Colebrook's equation, on random doubles, and on
// arguments found on either side of its allowance.
#include <gtest/gtest.h>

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

std::uint64_t bits(double v) {
    return std::bit_cast<std::uint64_t>(v);
}

double by_the_extended_type(double x) {
    return double_of(ext_log10(ext_bits_of_double(x)));
}

// The same from the 238-bit steps alone, the fast log10 left out.
double the_slow_way(double x) {
    return double_of(ext_math_detail::log10_the_slow_way(ext_bits_of_double(x)));
}

// Colebrook's u = A + 2.51 y/Re over the pipes and flows of the suite,
// doubles of every binade (bit patterns), values near 1 and near powers of
// 10 (results near 0 and near integers), and results near 2^-10, the pass's
// cutoff.
TEST(Log10Double, ThePassGivesTheExtendedPathsBits) {
    std::mt19937_64 g(41);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    long taken = 0, tried = 0;
    for (int t = 0; t < 300000; ++t) {
        double x = 0.0;
        switch (t % 5) {
            case 0: {
                const double A = std::exp2(-4 - 12 * unit(g)), Re = std::exp2(12 + 12 * unit(g));
                x = A + 2.51 * (4 + 8 * unit(g)) / Re;
                break;
            }
            case 1:
                x = std::bit_cast<double>((g() >> 12) | (std::uint64_t{1 + g() % 2045} << 52));
                break;
            case 2:
                x = 1.0 + (unit(g) - 0.5) * 0.01;
                break;
            case 3:
                x = std::pow(10.0, static_cast<double>(g() % 40) - 20) *
                    (1 + (unit(g) - 0.5) * 1e-9);
                break;
            default:
                x = std::pow(10.0, 0x1p-10 * (1 + (unit(g) - 0.5) * 1e-3));
                break;
        }
        double out = 0.0;
        const bool pass = ext_math_detail::log10_double_pass(x, out);
        const double extended = by_the_extended_type(x);
        if (pass) {
            ASSERT_EQ(bits(out), bits(extended)) << std::hexfloat << x;
        }
        ASSERT_EQ(bits(log10_double(x)), bits(extended)) << std::hexfloat << x;
        if (t % 64 == 0) {
            ASSERT_EQ(bits(the_slow_way(x)), bits(extended)) << std::hexfloat << x;
        }
        if (t % 5 < 2) {
            ++tried;
            taken += pass ? 1 : 0;
        }
    }
    // All but about one in 2^10 of Colebrook's and the random arguments (those
    // near a midpoint, and results below 2^-10) go the pass.
    EXPECT_GT(taken, tried - tried / 256);
}

// The distance of log10 x from the nearest midpoint between two doubles, in
// allowances of the pass (2^63 + 2^(36 + shift) units of v normalized to
// 128 bits), measured on the 238-bit value, and whether the result is at
// least 2^-10 (below, the pass declines whatever the distance).
struct Distance {
    double allowances;
    bool in_range;
};
Distance distance_from_midpoint(double x) {
    const auto xb = bits(x);
    const std::uint64_t m = top | (xb << 11);
    const u128 v = ext_math_detail::log10_at_112(m, static_cast<int>(xb >> 52) - 1023);
    const auto high = static_cast<std::uint64_t>(v >> 64);
    if (high == 0) return {0.0, false};
    const int shift = std::countl_zero(high);
    const u128 n = v << shift;
    const u128 rest = n & ((u128{1} << 75) - 1), half = u128{1} << 74;
    const u128 d = rest > half ? rest - half : half - rest;
    const double allowance = 0x1p63 + std::ldexp(1.0, 36 + shift);
    const double distance = static_cast<double>(static_cast<std::uint64_t>(d >> 64)) * 0x1p64 +
                            static_cast<double>(static_cast<std::uint64_t>(d));
    return {distance / allowance, high >= (std::uint64_t{1} << 38)};
}

// Arguments found 1.5, 0.75 and 0.3 allowances from a midpoint, with
// results of either sign and of several binades: the pass decides the
// first and declines the others, and log10_double gives the 238-bit
// steps' result there. Halving the extended half unit in the allowance
// fails it.
TEST(Log10Double, ThePassDecidesOutsideItsAllowanceOnly) {
    std::mt19937_64 g(43);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    struct Case {
        double low, high;  // where x is drawn, log-uniform
        double allowances;
    };
    const Case cases[] = {
        {1e-6, 1e-5, 1.5},     {1e-6, 1e-5, 0.75},     {1e-6, 1e-5, 0.3},  // about -5.5
        {2e-3, 9e-2, 1.5},     {2e-3, 9e-2, 0.75},     {2e-3, 9e-2, 0.3},  // Colebrook's u
        {1.01, 1.2, 1.5},      {1.01, 1.2, 0.75},      {1.01, 1.2, 0.3},   // small positive
        {3e7, 9e9, 1.5},       {3e7, 9e9, 0.75},       {3e7, 9e9, 0.3},    // 7.5 to 10
        {1e-300, 1e-200, 1.5}, {1e-300, 1e-200, 0.75},                     // -300 to -200
    };
    for (const Case& c : cases) {
        bool found = false;
        for (int attempt = 0; attempt < 2000000 && !found; ++attempt) {
            const double x = c.low * std::pow(c.high / c.low, unit(g));
            const Distance d = distance_from_midpoint(x);
            if (!d.in_range || std::fabs(d.allowances - c.allowances) > 0.05) continue;
            found = true;
            double out = 0.0;
            const bool decided = ext_math_detail::log10_double_pass(x, out);
            EXPECT_EQ(decided, c.allowances > 1.0) << std::hexfloat << x << " at " << d.allowances;
            const double slow = the_slow_way(x);
            if (decided) {
                EXPECT_EQ(bits(out), bits(slow)) << std::hexfloat << x;
            }
            EXPECT_EQ(bits(log10_double(x)), bits(slow)) << std::hexfloat << x;
        }
        EXPECT_TRUE(found) << c.low << " to " << c.high << " at " << c.allowances;
    }
}

}  // namespace
