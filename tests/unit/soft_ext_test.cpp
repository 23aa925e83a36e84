// The software extended type on the cases where rounding and the x87's
// rules are decided: ties, the denormal range, the ends of the range, the
// special values, and the faults each operation raises. The expected bits
// are worked out by hand from the x87's rules, and the faults from IEEE 754.
// (tests/tools/ext_equality.cpp compares the type with the x87 itself.)
#include "arith/soft_ext.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

using namespace riego;

namespace {

constexpr std::uint64_t top = std::uint64_t{1} << 63;
constexpr unsigned none = 0;
constexpr unsigned invalid = fault_bit(ArithmeticFault::invalid_operation);
constexpr unsigned by_zero = fault_bit(ArithmeticFault::division_by_zero);
constexpr unsigned overflow = fault_bit(ArithmeticFault::overflow);

// A value from its sign, biased exponent and mantissa.
constexpr SoftExt v(bool negative, unsigned biased, std::uint64_t mantissa) {
    return SoftExt::from_bits(mantissa,
                              static_cast<std::uint16_t>((negative ? 0x8000u : 0u) | biased));
}
constexpr SoftExt one = v(false, 16383, top);
constexpr SoftExt zero = v(false, 0, 0);
constexpr SoftExt minus_zero = v(true, 0, 0);
constexpr SoftExt infinity = v(false, 0x7FFF, top);
constexpr SoftExt indefinite = v(true, 0x7FFF, top | (top >> 1));  // the x87's default NaN
constexpr SoftExt largest = v(false, 0x7FFE, ~std::uint64_t{0});
constexpr SoftExt smallest_normal = v(false, 1, top);
constexpr SoftExt smallest_denormal = v(false, 0, 1);

std::string show(SoftExt x) {
    char text[40];
    std::snprintf(text, sizeof text, "%04x:%016llx", x.sign_exponent,
                  static_cast<unsigned long long>(x.mantissa));
    return text;
}

struct Case {
    const char* name;
    SoftExt a, b;
    char op;
    SoftExt expected;
    unsigned faults;
};

SoftExt run(char op, SoftExt a, SoftExt b) {
    switch (op) {
        case '+':
            return a + b;
        case '-':
            return a - b;
        case '*':
            return a * b;
        case '/':
            return a / b;
        default:
            return sqrt(a);
    }
}

class Arithmetic : public testing::TestWithParam<Case> {};

TEST_P(Arithmetic, RoundsAndRaisesAsTheX87) {
    const Case& c = GetParam();
    clear_soft_ext_faults();
    const SoftExt r = run(c.op, c.a, c.b);
    EXPECT_EQ(show(r), show(c.expected));
    EXPECT_EQ(soft_ext_faults_raised(), c.faults);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Arithmetic,
    testing::Values(
        // 1 + 2^-64 is halfway between 1 and its successor: to the even one, 1.
        Case{"TieDownToEven", one, v(false, 16383 - 64, top), '+', one, none},
        // (1 + 2^-63) + 2^-64: halfway again, now up to the even 1 + 2^-62.
        Case{"TieUpToEven", v(false, 16383, top | 1), v(false, 16383 - 64, top), '+',
             v(false, 16383, top | 2), none},
        // Just above the tie rounds up even from an even mantissa.
        Case{"AboveTie", one, v(false, 16383 - 64, top | 1), '+', v(false, 16383, top | 1), none},
        // 1 - 2^-65 lies between 1 - 2^-64 and 1: the tie goes to 1, the even one.
        Case{"TieBelowOne", one, v(false, 16383 - 65, top), '-', one, none},
        // x - x is +0, (-0) + (-0) is -0.
        Case{"ExactZero", one, one, '-', zero, none},
        Case{"NegativeZeros", minus_zero, minus_zero, '+', minus_zero, none},
        // (1 + 2^-32)^2 = 1 + 2^-31 + 2^-64: a tie, down to 1 + 2^-31.
        Case{"ProductTie", v(false, 16383, top | (std::uint64_t{1} << 31)),
             v(false, 16383, top | (std::uint64_t{1} << 31)), '*',
             v(false, 16383, top | (std::uint64_t{1} << 32)), none},
        // Denormals: the smallest normal halved is exact; the smallest
        // denormal halved is a tie between 0 and itself, to 0.
        Case{"HalfOfSmallestNormal", smallest_normal, v(false, 16383 + 1, top), '/',
             v(false, 0, top >> 1), none},
        Case{"HalfOfSmallestDenormal", smallest_denormal, v(false, 16383 + 1, top), '/', zero,
             none},
        // 3 * 2^-16446: halfway between 2^-16445 and 2 * 2^-16445, to the even 2.
        Case{"DenormalTie", v(false, 0, 3), v(false, 16383 - 1, top), '*', v(false, 0, 2), none},
        // The largest denormal plus the smallest is the smallest normal.
        Case{"DenormalCarry", v(false, 0, top - 1), smallest_denormal, '+', smallest_normal, none},
        // Overflow to infinity, raised.
        Case{"Overflow", largest, v(false, 16383 + 1, top), '*', infinity, overflow},
        Case{"OverflowOfASum", largest, v(false, 0x7FFE - 64, top), '+', infinity, overflow},
        Case{"LargestStays", largest, v(false, 0x7FFE - 65, top), '+', largest, none},
        // Division by zero, and the invalid operations with the default NaN.
        Case{"DivisionByZero", v(true, 16383, top), zero, '/', v(true, 0x7FFF, top), by_zero},
        Case{"ZeroByZero", zero, zero, '/', indefinite, invalid},
        Case{"InfinityMinusInfinity", infinity, infinity, '-', indefinite, invalid},
        Case{"ZeroTimesInfinity", zero, infinity, '*', indefinite, invalid},
        Case{"InfinityOverInfinity", infinity, infinity, '/', indefinite, invalid},
        Case{"RootOfNegative", v(true, 16383, top), zero, 'r', indefinite, invalid},
        Case{"RootOfMinusZero", minus_zero, zero, 'r', minus_zero, none},
        // A quiet NaN goes through quietly; a signalling one is quietened and
        // invalid; of two quiet NaNs the larger significand wins.
        Case{"QuietNaN", v(false, 0x7FFF, top | (top >> 1) | 5), one, '+',
             v(false, 0x7FFF, top | (top >> 1) | 5), none},
        Case{"SignallingNaN", one, v(false, 0x7FFF, top | 5), '*',
             v(false, 0x7FFF, top | (top >> 1) | 5), invalid},
        Case{"TwoNaNs", v(false, 0x7FFF, top | (top >> 1) | 5),
             v(true, 0x7FFF, top | (top >> 1) | 9), '-', v(true, 0x7FFF, top | (top >> 1) | 9),
             none},
        // 2^63 sqrt 2 = 0xB504F333F9DE6484.597D..., rounded down.
        Case{"RootOfTwo", v(false, 16384, top), zero, 'r', v(false, 16383, 0xB504F333F9DE6484u),
             none}),
    [](const testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

struct ToFloat {
    const char* name;
    SoftExt a;
    std::uint32_t expected;
    unsigned faults;
};

class Store : public testing::TestWithParam<ToFloat> {};

TEST_P(Store, RoundsToFloatAsTheX87) {
    const ToFloat& c = GetParam();
    clear_soft_ext_faults();
    EXPECT_EQ(std::bit_cast<std::uint32_t>(static_cast<float>(c.a)), c.expected);
    EXPECT_EQ(soft_ext_faults_raised(), c.faults);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Store,
    testing::Values(
        // 1 + 2^-24: halfway between 1 and the next float, to 1.
        ToFloat{"TieToEven", v(false, 16383, top | (std::uint64_t{1} << 39)), 0x3F800000u, none},
        ToFloat{"AboveTie", v(false, 16383, top | (std::uint64_t{1} << 39) | 1), 0x3F800001u, none},
        // Halfway between FLT_MAX and 2^128 goes up, to infinity: an overflow.
        ToFloat{"OverflowAtTheTie", v(false, 16383 + 127, ~std::uint64_t{0} << 39), 0x7F800000u,
                overflow},
        ToFloat{"LargestFloat", v(false, 16383 + 127, (~std::uint64_t{0} << 39) - 1), 0x7F7FFFFFu,
                none},
        // 2^-150 is halfway between 0 and the smallest denormal: to 0;
        // 3 * 2^-150 halfway between 1 and 2 of them: to 2.
        ToFloat{"DenormalTie", v(false, 16383 - 150, top), 0x00000000u, none},
        ToFloat{"DenormalTieUp", v(false, 16383 - 149, top | (top >> 1)), 0x00000002u, none},
        ToFloat{"FarBelow", smallest_denormal, 0x00000000u, none},
        ToFloat{"NegativeZero", minus_zero, 0x80000000u, none},
        ToFloat{"QuietNaNKeepsItsTop",
                v(false, 0x7FFF, top | (top >> 1) | (std::uint64_t{3} << 40)), 0x7FC00003u, none}),
    [](const testing::TestParamInfo<ToFloat>& p) { return std::string(p.param.name); });

TEST(SoftExt, FromFloatAndIntegerExactly) {
    EXPECT_EQ(show(SoftExt(1.0f)), show(one));
    EXPECT_EQ(show(SoftExt(-0.0f)), show(minus_zero));
    EXPECT_EQ(show(SoftExt(std::bit_cast<float>(0x00000001u))),
              show(v(false, 16383 - 149, top)));  // 2^-149
    EXPECT_EQ(show(SoftExt(std::bit_cast<float>(0x7F7FFFFFu))),
              show(v(false, 16383 + 127, ~std::uint64_t{0} << 40)));
    EXPECT_EQ(show(SoftExt(std::int32_t{-2147483647 - 1})), show(v(true, 16383 + 31, top)));
    EXPECT_EQ(show(SoftExt(std::int32_t{3})), show(v(false, 16384, top | (top >> 1))));
    clear_soft_ext_faults();
    const SoftExt quiet = SoftExt(std::bit_cast<float>(0x7F800001u));  // a signalling float NaN
    EXPECT_EQ(show(quiet), show(v(false, 0x7FFF, top | (top >> 1) | (std::uint64_t{1} << 40))));
    EXPECT_EQ(soft_ext_faults_raised(), invalid);
}

TEST(SoftExt, TruncatesToInt32) {
    EXPECT_EQ(static_cast<std::int32_t>(v(false, 16383 + 1, top | (top >> 2))), 2);  // 2.5
    EXPECT_EQ(static_cast<std::int32_t>(v(true, 16383 + 1, top | (top >> 2))), -2);
    EXPECT_EQ(static_cast<std::int32_t>(v(false, 16383 - 1, top)), 0);
    EXPECT_EQ(static_cast<std::int32_t>(v(true, 16383 + 31, top)), -2147483647 - 1);
    EXPECT_EQ(static_cast<std::int32_t>(v(false, 16383 + 30, ~std::uint64_t{0})), 2147483647);
}

TEST(SoftExt, Comparisons) {
    EXPECT_TRUE(zero == minus_zero);
    EXPECT_FALSE(zero < minus_zero);
    EXPECT_TRUE(v(true, 16383, top) < smallest_denormal);
    EXPECT_TRUE(smallest_denormal < smallest_normal);
    EXPECT_TRUE(largest < infinity);
    EXPECT_TRUE(-infinity < v(true, 0x7FFE, ~std::uint64_t{0}));
    // An ordered comparison with a NaN is false and invalid; == is quiet.
    clear_soft_ext_faults();
    EXPECT_FALSE(indefinite == indefinite);
    EXPECT_EQ(soft_ext_faults_raised(), none);
    EXPECT_FALSE(indefinite < one);
    EXPECT_FALSE(one >= indefinite);
    EXPECT_EQ(soft_ext_faults_raised(), invalid);
}

// The encodings the x87 rejects as operands (the Intel manual's
// "unsupported" formats): every operation on one is an invalid operation
// with the default NaN, whatever the other operand, a NaN included; a
// comparison is unordered and invalid, == too; the store to float gives the
// float's default NaN. A pseudo-denormal is no such encoding: it is taken as
// the denormal of the same value, as the x87 takes it.
constexpr SoftExt unnormal = v(false, 0x3FFE, top >> 1);  // 0.25 written with the integer bit clear
constexpr SoftExt pseudo_zero = v(true, 0x4001, 0);
constexpr SoftExt pseudo_infinity = v(false, 0x7FFF, 0);
constexpr SoftExt pseudo_nan = v(true, 0x7FFF, 0x1234);
constexpr SoftExt quiet_nan = v(false, 0x7FFF, top | (top >> 1) | 7);

TEST(SoftExt, EncodingsTheX87RejectsAreInvalidOperands) {
    const SoftExt rejected[] = {unnormal, pseudo_zero, pseudo_infinity, pseudo_nan};
    const SoftExt others[] = {one, zero, infinity, quiet_nan, smallest_denormal};
    for (const SoftExt r : rejected) {
        for (const SoftExt o : others) {
            for (const char op : {'+', '-', '*', '/'}) {
                for (const bool first : {true, false}) {
                    clear_soft_ext_faults();
                    const SoftExt result = first ? run(op, r, o) : run(op, o, r);
                    EXPECT_EQ(show(result), show(indefinite))
                        << show(r) << " " << op << " " << show(o);
                    EXPECT_EQ(soft_ext_faults_raised(), invalid)
                        << show(r) << " " << op << " " << show(o);
                }
            }
            clear_soft_ext_faults();
            EXPECT_FALSE(r < o);
            EXPECT_FALSE(o >= r);
            EXPECT_FALSE(r == o);
            EXPECT_FALSE(r == r);
            EXPECT_EQ(soft_ext_faults_raised(), invalid) << show(r);
        }
        clear_soft_ext_faults();
        EXPECT_EQ(show(sqrt(r)), show(indefinite)) << show(r);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(static_cast<float>(r)), 0xFFC00000u) << show(r);
        EXPECT_EQ(soft_ext_faults_raised(), invalid) << show(r);
        // Sign changes are no arithmetic: they raise nothing and keep the bits.
        clear_soft_ext_faults();
        EXPECT_EQ(show(-r), show(SoftExt::from_bits(r.mantissa, r.sign_exponent ^ 0x8000)));
        EXPECT_EQ(show(fabs(r)), show(SoftExt::from_bits(r.mantissa, r.sign_exponent & 0x7FFF)));
        EXPECT_EQ(soft_ext_faults_raised(), none);
    }
    // The example: 0.25 as an unnormal plus 1 is invalid, not 1.25.
    clear_soft_ext_faults();
    EXPECT_EQ(show(unnormal + one), show(indefinite));
    EXPECT_EQ(soft_ext_faults_raised(), invalid);
}

TEST(SoftExt, PseudoDenormalIsTheDenormalOfItsValue) {
    // Exponent field 0 with the integer bit set: 2^-16382, the smallest normal.
    const SoftExt pseudo_denormal = v(false, 0, top);
    clear_soft_ext_faults();
    EXPECT_EQ(show(pseudo_denormal + zero), show(smallest_normal));
    EXPECT_EQ(show(pseudo_denormal * one), show(smallest_normal));
    EXPECT_TRUE(pseudo_denormal == smallest_normal);
    EXPECT_EQ(soft_ext_faults_raised(), none);
}

}  // namespace
