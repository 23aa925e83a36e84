// The printf way to the shortest decimals, which the WebAssembly build
// takes, held to std::to_chars on the numbers where the two ways could part:
// powers of two (a narrower gap below), their neighbours, subnormals, the
// extremes, decimals typed with few digits, and random bit patterns.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "console/decimal_text.hpp"

namespace {

template <class T>
std::string by_to_chars(T v) {
    char text[64];
    return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}

std::string fixed_by_to_chars(double v, int decimals) {
    char text[400];
    const auto r = decimals < 0 ? std::to_chars(text, text + sizeof text, v, std::chars_format::fixed)
                                : std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, decimals);
    return std::string(text, r.ptr);
}

// Every power of two of the type, the numbers either side of it, both signs.
template <class T>
std::vector<T> around_powers_of_two() {
    std::vector<T> values;
    for (int e = std::numeric_limits<T>::min_exponent - std::numeric_limits<T>::digits;
         e < std::numeric_limits<T>::max_exponent; ++e) {
        const T p = std::ldexp(T(1), e);
        for (const T v : {p, std::nextafter(p, T(0)), std::nextafter(p, std::numeric_limits<T>::infinity())}) {
            values.push_back(v);
            values.push_back(-v);
        }
    }
    return values;
}

template <class T, class Bits>
std::vector<T> random_finite(std::size_t count, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::vector<T> values;
    while (values.size() < count) {
        const T v = std::bit_cast<T>(static_cast<Bits>(random()));
        if (std::isfinite(v)) values.push_back(v);
    }
    return values;
}

template <class T>
std::vector<T> typed_decimals() {
    std::vector<T> values;
    for (int digits = 1; digits < 100000; digits = digits * 3 + 1) {
        for (int scale = -12; scale <= 12; ++scale) {
            values.push_back(static_cast<T>(std::stod(std::to_string(digits) + "e" + std::to_string(scale))));
        }
    }
    for (const T v : {T(0), -T(0), std::numeric_limits<T>::max(), std::numeric_limits<T>::min(),
                      std::numeric_limits<T>::denorm_min(), std::numeric_limits<T>::infinity(),
                      -std::numeric_limits<T>::infinity(), std::numeric_limits<T>::quiet_NaN()}) {
        values.push_back(v);
    }
    return values;
}

// The printf way serves the WebAssembly build, whose C library's printf and
// strtod are exact, as glibc's are; the Windows C runtime's are not at 17
// digits for doubles (3.839223843572815e-239 reads back one unit low), so
// there only the to_chars way, which the programs take, is checked for them.
#if defined(_WIN32)
constexpr bool exact_c_library = false;
#else
constexpr bool exact_c_library = true;
#endif

template <class T, class Bits>
void expect_shortest_as_to_chars() {
    if (sizeof(T) == sizeof(double) && !exact_c_library) {
        GTEST_SKIP() << "the C runtime's printf and strtod are not exact here";
    }
    std::vector<T> values = around_powers_of_two<T>();
    for (const T v : typed_decimals<T>()) values.push_back(v);
    for (const T v : random_finite<T, Bits>(200000, 1)) values.push_back(v);
    int differences = 0;
    for (const T v : values) {
        const std::string expected = by_to_chars(v);
        if (riego::shortest_text_by_printf(v) != expected && ++differences <= 5) {
            ADD_FAILURE() << "bits " << std::hex << std::bit_cast<Bits>(v) << ": " << riego::shortest_text_by_printf(v)
                          << " against " << expected;
        }
        EXPECT_EQ(riego::shortest_text(v), expected);
    }
    EXPECT_EQ(differences, 0);
}

TEST(DecimalText, ShortestFloatsAsToChars) { expect_shortest_as_to_chars<float, std::uint32_t>(); }
TEST(DecimalText, ShortestDoublesAsToChars) { expect_shortest_as_to_chars<double, std::uint64_t>(); }

// Fixed notation: with a precision for any double, and shortest below 2^53.
TEST(DecimalText, FixedAsToChars) {
    if (!exact_c_library) GTEST_SKIP() << "the C runtime's printf and strtod are not exact here";
    std::vector<double> values = around_powers_of_two<double>();
    for (const double v : typed_decimals<double>()) values.push_back(v);
    for (const double v : random_finite<double, std::uint64_t>(50000, 2)) values.push_back(v);
    int differences = 0;
    for (const double v : values) {
        for (const int decimals : {0, 3, 4, 17}) {
            if (std::fabs(v) > 1e300) continue;  // wider than the buffer of a report's field
            if (riego::fixed_text_by_printf(v, decimals) != fixed_by_to_chars(v, decimals)) ++differences;
        }
        if (!(std::fabs(v) < 0x1p53)) continue;
        const std::string expected = fixed_by_to_chars(v, -1);
        if (riego::fixed_text_by_printf(v, -1) != expected && ++differences <= 5) {
            ADD_FAILURE() << riego::fixed_text_by_printf(v, -1) << " against " << expected;
        }
        EXPECT_EQ(riego::fixed_text(v, -1), expected);
    }
    EXPECT_EQ(differences, 0);
}

TEST(DecimalText, Examples) {
    EXPECT_EQ(riego::shortest_text_by_printf(0.1f), "0.1");
    EXPECT_EQ(riego::shortest_text_by_printf(1e-5f), "1e-05");
    EXPECT_EQ(riego::shortest_text_by_printf(4e20), "4e+20");
    EXPECT_EQ(riego::shortest_text_by_printf(250.0f), "250");
    EXPECT_EQ(riego::fixed_text_by_printf(-0.0, -1), "-0");
    EXPECT_EQ(riego::fixed_text_by_printf(12.25, 1), "12.2");
}

}  // namespace
