// Number fields, compared as literal bytes; a ';' after each field shows its blanks.
#include "console/fields.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <string_view>

using namespace riego;

namespace {

// Gives values with no handy decimal literal: 0x7F800000 is positive infinity and 1 is the
// smallest subnormal, about 1.4e-45.
float from_bits(std::uint32_t b) { return std::bit_cast<float>(b); }

struct FixedCase {
    float v;
    // Total width and digits after the point; `shown` is exactly w characters long, even when it
    // is all asterisks.
    int w, d;
    const char* shown;
};
// A test's label from the value it formats: "-1.25e+08" is m1p25ep08. The
// test names must be unique: gtest refuses two alike.
std::string label_of(float v) {
    if (std::isinf(v)) return v > 0 ? "inf" : "minus_inf";
    // The shortest decimal that reads back as v: 0.357, not 0.35699999.
    char text[32];
    // Nine significant digits identify any finite float, so the loop ends on a match. For 0.357f
    // it tries 0.4, then 0.36, and stops at 0.357.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(v));
        // Zero equals minus zero here, but the text keeps the sign, so they become "0" and "m0".
        if (std::strtof(text, nullptr) == v) break;
    }
    std::string label;
    for (const char ch : std::string_view(text)) {
        // gtest takes only letters, digits and underscores in a parameter's name, so the sign and
        // the point are spelled as letters.
        if (ch == '-') label += 'm';
        else if (ch == '.') label += 'p';
        else if (ch == '+') label += 'p';
        else label += ch;
    }
    return label;
}

// With the format added, one value can be tested at several widths: 0.357f at 5, 3 is 0p357_w5d3.
std::string fixed_label(const testing::TestParamInfo<FixedCase>& p) {
    return label_of(p.param.v) + "_w" + std::to_string(p.param.w) + "d" + std::to_string(p.param.d);
}

class Fixed : public testing::TestWithParam<FixedCase> {};

TEST_P(Fixed, ShowsExactBytes) {
    const auto& c = GetParam();
    EXPECT_EQ(fixed_field(c.v, c.w, c.d) + ";", std::string(c.shown) + ";") << c.v;
}

INSTANTIATE_TEST_SUITE_P(
    Examples, Fixed,
    testing::Values(
        FixedCase{0.357f, 5, 3, " .357"}, FixedCase{-0.5f, 7, 2, "   -.50"},
        FixedCase{17632.4f, 7, 0, " 17632."}, FixedCase{0.0f, 7, 2, "    .00"},
        FixedCase{123456.7f, 7, 1, "*******"}, FixedCase{123456.78f, 10, 2, " 123456.80"},
        FixedCase{0.9996f, 5, 3, "1.000"}, FixedCase{9.9996f, 5, 3, "*****"},
        FixedCase{0.004f, 7, 2, "    .00"}, FixedCase{0.006f, 7, 2, "    .01"},
        // exact ties go away from zero, unlike printf's ties-to-even
        FixedCase{0.125f, 5, 2, "  .13"}, FixedCase{-0.125f, 5, 2, " -.13"},
        FixedCase{2.5f, 4, 0, "  3."}, FixedCase{0.375f, 5, 2, "  .38"},
        // rounded zero has no sign; d = 0 writes "0."
        FixedCase{-0.004f, 7, 2, "    .00"}, FixedCase{-0.0f, 7, 2, "    .00"},
        FixedCase{0.3f, 4, 0, "  0."}, FixedCase{1234.0f, 6, 0, " 1234."},
        // the 7-significant-digit rule and the field limits
        FixedCase{9999.99f, 7, 2, "9999.99"}, FixedCase{9999.995f, 7, 2, "*******"},
        FixedCase{10000.0f, 7, 2, "*******"}, FixedCase{1.0079739f, 5, 3, "1.008"},
        FixedCase{3.769244f, 7, 2, "   3.77"}, FixedCase{22040.2f, 7, 0, " 22040."},
        FixedCase{1e-30f, 7, 2, "    .00"}, FixedCase{100000000.0f, 12, 2, "100000000.00"},
        FixedCase{0.5f, 4, 0, "  1."}, FixedCase{0.49999997f, 4, 0, "  0."},
        FixedCase{from_bits(0x7F800000u), 7, 2, "*******"}),
    fixed_label);

struct FreeCase {
    float v;
    const char* shown;
};
// The value is the whole label, so each value can appear only once in the list.
std::string free_label(const testing::TestParamInfo<FreeCase>& p) { return label_of(p.param.v); }

class FreeReal : public testing::TestWithParam<FreeCase> {};

TEST_P(FreeReal, FifteenColumns) {
    const auto& c = GetParam();
    EXPECT_EQ(free_real_field(c.v) + ";", std::string(c.shown) + ";") << c.v;
}

// The cases sit on both sides of the switch of notation: 1 and 9999999 are written plainly,
// 0.99999994 and 1e7 with an exponent, as is zero, which loses its sign.
INSTANTIATE_TEST_SUITE_P(
    Examples, FreeReal,
    testing::Values(FreeCase{2.5f, "       2.500000"}, FreeCase{1.0f, "       1.000000"},
                    FreeCase{125.0f, "     125.000000"}, FreeCase{0.5f, "   5.000000E-01"},
                    FreeCase{-1.25e8f, "  -1.250000E+08"}, FreeCase{0.0f, "   0.000000E+00"},
                    FreeCase{-0.0f, "   0.000000E+00"}, FreeCase{-3.0f, "      -3.000000"},
                    FreeCase{9999999.0f, " 9999999.000000"}, FreeCase{1e7f, "   1.000000E+07"},
                    FreeCase{from_bits(1), "   1.401298E-45"},
                    FreeCase{0.99999994f, "   9.999999E-01"}, FreeCase{3.4028235e38f, "   3.402823E+38"}),
    free_label);

// 99999 fills its five columns; 100000 needs six and gives asterisks, not cut digits.
TEST(IntegerField, RightAlignedOrAsterisks) {
    EXPECT_EQ(integer_field(100, 5), "  100");
    EXPECT_EQ(integer_field(0, 4), "   0");
    EXPECT_EQ(integer_field(-12, 4), " -12");
    EXPECT_EQ(integer_field(99999, 5), "99999");
    EXPECT_EQ(integer_field(100000, 5), "*****");
    // Written as a subtraction because 2147483648 does not fit a 32-bit int; the sign and ten
    // digits fill all eleven columns.
    EXPECT_EQ(integer_field(-2147483647 - 1, 11), "-2147483648");
}

TEST(TextField, TruncatesOrPadsOnTheLeft) {
    std::string s;
    // Eight characters into seven columns: the last blank is dropped. Below, "ab" in four columns
    // gets its two blanks in front.
    append_text(s, "caso1   ", 7);
    append_text(s, "|", 1);
    append_text(s, "ab", 4);
    EXPECT_EQ(s, "caso1  |  ab");
}

}  // namespace
