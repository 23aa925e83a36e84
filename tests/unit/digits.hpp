#pragma once
// Compares a float with a value written to as many significant digits as the
// text gives: digits("0.4150797") checks seven, digits("1.0079739") eight.
// Seven digits can hide an ulp: where a test pins a computed float, it pins
// its bit pattern instead, EXPECT_BITS(v, 0x3EBCBFCCu), from the independent
// model of the arithmetic (tests/tools/x87_model.py).
#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

namespace test_support {

inline std::string to_digits(float actual, const std::string& expected) {
    int significant = 0;
    bool leading = true;
    for (char c : expected) {
        if (c < '0' || c > '9') continue;
        if (leading && c == '0') continue;
        leading = false;
        ++significant;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.*g", significant, static_cast<double>(actual));
    std::string s = text;
    // %g drops trailing zeros; pad back to the expected text's length.
    if (s.find('.') != std::string::npos || expected.find('.') == std::string::npos) {
        while (s.size() < expected.size()) s += '0';
    }
    return s;
}

}  // namespace test_support

#define EXPECT_BITS(actual, expected) \
    EXPECT_EQ(std::bit_cast<std::uint32_t>(static_cast<float>(actual)), (expected)) << (actual)
#define EXPECT_DIGITS(actual, expected) EXPECT_EQ(test_support::to_digits((actual), (expected)), (expected))
