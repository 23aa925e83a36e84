// The 128-by-64-bit division of the software extended type
// (cpu/wide_divide.hpp): the long division in base 2^32 that machines
// without such an instruction run, and the instruction itself where there
// is one, both against the compiler's own 128-bit division.
#include "cpu/wide_divide.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace {

__extension__ typedef unsigned __int128 u128;

constexpr std::uint64_t top = std::uint64_t{1} << 63;
constexpr std::uint64_t ones = ~std::uint64_t{0};

void check(std::uint64_t high, std::uint64_t low, std::uint64_t divisor) {
    const u128 n = (u128{high} << 64) | low;
    const auto quotient = static_cast<std::uint64_t>(n / divisor);
    const auto remainder = static_cast<std::uint64_t>(n % divisor);
    const auto portable = riego::wide_divide::divide_portably(high, low, divisor);
    EXPECT_EQ(portable.quotient, quotient) << high << ":" << low << " / " << divisor;
    EXPECT_EQ(portable.remainder, remainder) << high << ":" << low << " / " << divisor;
    const auto native = riego::wide_divide::divide(high, low, divisor);
    EXPECT_EQ(native.quotient, quotient) << high << ":" << low << " / " << divisor;
    EXPECT_EQ(native.remainder, remainder) << high << ":" << low << " / " << divisor;
}

TEST(WideDivide, EdgesOfTheDigitEstimates) {
    // The largest quotients (high one below the divisor), divisors whose low
    // half is 0 or all ones (the estimate from the top half is then exact or
    // 2 too large), and exact quotients.
    const std::uint64_t divisors[] = {top,
                                      top + 1,
                                      ones,
                                      ones - 1,
                                      top | 0xFFFFFFFFu,
                                      0xFFFFFFFF00000000u,
                                      0x8000000100000000u,
                                      0xC000000000000001u};
    for (const std::uint64_t d : divisors) {
        check(d - 1, ones, d);
        check(d - 1, 0, d);
        check(0, 0, d);
        check(0, d, d);
        check(d >> 1, d << 63, d);
        check((d - 1) >> 32, ones << 16, d);
        check(d - 1, ones - d + 1, d);
    }
}

TEST(WideDivide, RandomOperands) {
    std::mt19937_64 g(128);
    for (int k = 0; k < 200000; ++k) {
        const std::uint64_t d = g() | top;
        std::uint64_t high = g() % d;
        if (k % 4 == 0) high = d - 1 - (g() % 3);  // the largest digits
        if (k % 4 == 1) high >>= g() % 64;
        check(high, g(),
              k % 8 == 2   ? (d | 0xFFFFFFFFu)
              : k % 8 == 3 ? (d & ~0xFFFFFFFFull) | top
                           : d);
    }
}

}  // namespace
