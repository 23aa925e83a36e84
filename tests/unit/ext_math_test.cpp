// power and log10 against what is known of them without them: the powers
// that the type's own correctly rounded operations give (x^2 = x x,
// x^-1 = 1/x, x^0.5 = sqrt x), exact powers and logarithms, a power that is
// exactly a tie, and C's rules for the special cases. Both ways are tried:
// with the fast approximation and without it.
#include "arith/ext_math.hpp"

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>
#include <string>

#include "arith/soft_ext.hpp"

using namespace riego;

namespace {

constexpr std::uint64_t top = std::uint64_t{1} << 63;

ExtBits bits(SoftExt x) {
    return {x.mantissa, x.sign_exponent};
}
ExtBits b(bool negative, unsigned biased, std::uint64_t mantissa) {
    return {mantissa, static_cast<std::uint16_t>((negative ? 0x8000u : 0u) | biased)};
}
std::string show(ExtBits x) {
    char text[40];
    std::snprintf(text, sizeof text, "%04x:%016llx", x.sign_exponent,
                  static_cast<unsigned long long>(x.mantissa));
    return text;
}
std::string show(const ExtResult& r) {
    return show(ExtBits{r.mantissa, r.sign_exponent}) +
           (r.fault ? " fault " + std::to_string(static_cast<int>(r.kind)) : "");
}

// Both ways of each function must give the same.
ExtResult power(ExtBits x, ExtBits y) {
    const ExtResult fast = ext_power(x, y), slow = ext_math_detail::power_the_slow_way(x, y);
    EXPECT_EQ(show(fast), show(slow)) << show(x) << " ^ " << show(y);
    return fast;
}
ExtResult log10(ExtBits x) {
    const ExtResult fast = ext_log10(x), slow = ext_math_detail::log10_the_slow_way(x);
    EXPECT_EQ(show(fast), show(slow)) << show(x);
    return fast;
}
std::string value(SoftExt x) {
    return show(bits(x));
}

// Bases across the range: the suite's floats and full 64-bit mantissas.
std::vector<SoftExt> bases() {
    std::vector<SoftExt> xs;
    std::uint64_t m = 0x9E3779B97F4A7C15u;
    for (int k = 0; k < 200; ++k) {
        m = m * 6364136223846793005u + 1442695040888963407u;
        const unsigned biased = 16383 - 400 + static_cast<unsigned>(k * 4);
        xs.push_back(SoftExt::from_bits(m | top, static_cast<std::uint16_t>(biased)));
        xs.push_back(SoftExt(static_cast<float>(k + 1) * 0.37f));
    }
    return xs;
}

TEST(Power, SquareIsTheProduct) {
    for (const SoftExt x : bases())
        EXPECT_EQ(show(power(bits(x), bits(SoftExt(2)))), value(x * x)) << value(x);
}

TEST(Power, MinusOneIsTheQuotient) {
    for (const SoftExt x : bases())
        EXPECT_EQ(show(power(bits(x), bits(SoftExt(-1)))), value(SoftExt(1) / x));
}

TEST(Power, HalfIsTheRoot) {
    for (const SoftExt x : bases())
        EXPECT_EQ(show(power(bits(x), bits(SoftExt(0.5f)))), value(sqrt(x)));
}

TEST(Power, OneIsTheBase) {
    for (const SoftExt x : bases()) EXPECT_EQ(show(power(bits(x), bits(SoftExt(1)))), value(x));
}

TEST(Power, ExactPowers) {
    EXPECT_EQ(show(power(bits(SoftExt(2)), bits(SoftExt(10)))), value(SoftExt(1024)));
    EXPECT_EQ(show(power(bits(SoftExt(16)), bits(SoftExt(0.25f)))), value(SoftExt(2)));
    EXPECT_EQ(show(power(bits(SoftExt(-8)), bits(SoftExt(3)))), value(SoftExt(-512)));
    EXPECT_EQ(show(power(bits(SoftExt(0.0625f)), bits(SoftExt(2.75f)))),
              value(SoftExt(std::bit_cast<float>(0x3A000000u))));  // 2^-11
    // 2^-16445 is the smallest denormal; 2^-16446 is half of it, a tie, to 0.
    EXPECT_EQ(show(power(bits(SoftExt(2)), bits(SoftExt(-16445)))), show(b(false, 0, 1)));
    EXPECT_EQ(show(power(bits(SoftExt(2)), bits(SoftExt(-16446)))), show(b(false, 0, 0)));
    EXPECT_EQ(show(power(bits(SoftExt(2)), bits(SoftExt(16383)))), show(b(false, 0x7FFE, top)));
}

TEST(Power, ExactTieGoesToEven) {
    // y = 57^4 / 2^24 is a float, and y^2.75 = 57^11 / 2^66 exactly; 57^11
    // has 65 bits and is odd: halfway between two neighbours.
    ext_math_detail::u128 p = 1;
    for (int k = 0; k < 11; ++k) p *= 57;
    ASSERT_EQ(static_cast<int>(p >> 64), 1);
    ASSERT_EQ(static_cast<int>(p & 1), 1);
    std::uint64_t m = static_cast<std::uint64_t>(p >> 1);
    if ((m & 1) != 0) ++m;                      // to even
    const float y = 10556001.0f / 16777216.0f;  // 57^4 / 2^24
    ASSERT_EQ(static_cast<double>(y) * 16777216.0, 10556001.0);
    // 57^11 / 2^66 = (p >> 1) * 2^-65, p >> 1 in [2^63, 2^64): exponent -2.
    EXPECT_EQ(show(power(bits(SoftExt(y)), bits(SoftExt(2.75f)))), show(b(false, 16383 - 2, m)));
}

TEST(Power, SpecialCases) {
    const ExtBits zero = b(false, 0, 0), minus_zero = b(true, 0, 0),
                  infinity = b(false, 0x7FFF, top);
    const ExtBits nan = b(false, 0x7FFF, top | (top >> 1));
    struct Case {
        ExtBits x, y;
        std::string expected;
    };
    const Case cases[] = {
        {bits(SoftExt(1)), nan, show(bits(SoftExt(1)))},   // 1^y = 1, even for a NaN
        {nan, zero, show(bits(SoftExt(1)))},               // x^0 = 1, even for a NaN
        {minus_zero, bits(SoftExt(3)), show(minus_zero)},  // an odd power keeps the sign of zero
        {minus_zero, bits(SoftExt(2)), show(zero)},
        {bits(SoftExt(-1)), infinity, show(bits(SoftExt(1)))},  // (-1)^inf = 1
        {bits(SoftExt(0.5f)), infinity, show(zero)},
        {bits(SoftExt(0.5f)), b(true, 0x7FFF, top), show(infinity)},
        {infinity, bits(SoftExt(-2)), show(zero)},
        {b(true, 0x7FFF, top), bits(SoftExt(3)), show(b(true, 0x7FFF, top))},  // (-inf)^3
        {zero, bits(SoftExt(-1)), show(infinity) + " fault 1"},                // division by zero
        {minus_zero, bits(SoftExt(-3)), show(b(true, 0x7FFF, top)) + " fault 1"},
        {bits(SoftExt(-2)), bits(SoftExt(0.5f)),
         show(nan).replace(0, 1, "f") + " fault 0"},  // invalid: the default NaN
        {bits(SoftExt(2)), bits(SoftExt(16384)), show(infinity) + " fault 2"},  // overflow
    };
    for (const Case& c : cases)
        EXPECT_EQ(show(power(c.x, c.y)), c.expected) << show(c.x) << " ^ " << show(c.y);
}

TEST(Power, HugeExponentsRaiseNoFlagOfTheirOwn) {
    // |y| = 2^2000: 0.5^y underflows to +0, 1.5^y and 0.5^-y overflow; only
    // the overflow is a fault, and none leaves a flag of the hardware up.
    const ExtBits huge = b(false, 16383 + 2000, top), minus_huge = b(true, 16383 + 2000, top);
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_EQ(show(power(bits(SoftExt(0.5f)), huge)), show(b(false, 0, 0)));
    EXPECT_EQ(show(power(bits(SoftExt(1.5f)), huge)), show(b(false, 0x7FFF, top)) + " fault 2");
    EXPECT_EQ(show(power(bits(SoftExt(0.5f)), minus_huge)), show(b(false, 0x7FFF, top)) + " fault 2");
    EXPECT_EQ(show(power(bits(SoftExt(1.5f)), b(false, 16383 - 2000, top))), show(bits(SoftExt(1))));  // 1.5^tiny
    EXPECT_EQ(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW), 0);
}

TEST(Log10, PowersOfTenAreExact) {
    SoftExt ten_to_n(1);
    for (int n = 0; n <= 19; ++n) {  // 10^19 still has 64 bits
        EXPECT_EQ(show(log10(bits(ten_to_n))), value(SoftExt(n))) << n;
        ten_to_n = ten_to_n * SoftExt(10);
    }
}

TEST(Log10, SpecialCases) {
    EXPECT_EQ(show(log10(b(false, 0, 0))),
              show(b(true, 0x7FFF, top)) + " fault 1");  // -inf, division by zero
    EXPECT_EQ(show(log10(b(true, 16383, top))),
              show(b(true, 0x7FFF, top | (top >> 1))) + " fault 0");
    EXPECT_EQ(show(log10(b(false, 0x7FFF, top))), show(b(false, 0x7FFF, top)));
    // Near 1, where the result is small and only the slow way can tell it.
    const ExtResult near_one =
        log10(b(false, 16383, top | 1));            // 1 + 2^-63: log10 = 2^-63 / ln 10 (1 - 2^-64)
    EXPECT_EQ(near_one.sign_exponent, 16383 - 65);  // 2^-63 / ln 10 = 2^-64.2...
    EXPECT_FALSE(near_one.fault);
}

}  // namespace
