// The suite's own shortest decimal of a float (console/shortest_float) held
// to std::to_chars where the library has it for floats: on the numbers where
// a conversion goes wrong (powers of two, whose interval is narrower below,
// and their neighbours; subnormals; the extremes; the lengths at which fixed
// and scientific notation trade places; decimals halfway between two
// shortest candidates or on an end of the interval; scaled values nearly
// whole; whole numbers above 2^24; zeros, infinities and NaNs), and on a
// strided sample of the bit patterns. Without to_chars (the
// WebAssembly build's library) the oracle is the printf way of
// decimal_text, itself held to to_chars where both are
// (decimal_text_test.cpp), on a smaller sample. make shortest-check
// compares every float.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "console/decimal_text.hpp"
#include "console/shortest_float.hpp"

namespace {

#if defined(__cpp_lib_to_chars)
constexpr bool have_to_chars = true;
std::string oracle(float v) {
    char text[64];
    return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}
#else
constexpr bool have_to_chars = false;
std::string oracle(float v) { return riego::shortest_text_by_printf(v); }
#endif

std::string ours(float v) {
    char text[riego::shortest_float_room];
    return std::string(text, riego::write_shortest_float(text, v));
}

// strtof, not std::stof, which refuses the subnormals.
float parsed(const std::string& text) { return std::strtof(text.c_str(), nullptr); }

float of_bits(std::uint32_t b) { return std::bit_cast<float>(b); }
std::uint32_t bits_of(float v) { return std::bit_cast<std::uint32_t>(v); }

void add_with_neighbours(std::vector<float>& values, float v) {
    const std::uint32_t b = bits_of(v);
    for (std::uint32_t d = 0; d <= 2; ++d) {
        values.push_back(of_bits(b + d));
        if (b >= d) values.push_back(of_bits(b - d));
    }
}

std::vector<float> hard_cases() {
    std::vector<float> values;
    // Every power of two, and two floats either side.
    for (int e = -149; e <= 127; ++e) add_with_neighbours(values, std::ldexp(1.0f, e));
    // The subnormals' ends and the smallest normal.
    for (std::uint32_t b = 1; b < 64; ++b) values.push_back(of_bits(b));
    for (std::uint32_t b = 0x7fffc0; b < 0x800040; ++b) values.push_back(of_bits(b));
    add_with_neighbours(values, std::numeric_limits<float>::max());
    // Powers of ten, and where fixed notation gives way to scientific: a
    // digit or several at 1e-05, 1e-04, 1e+15, 1e+16, and whole numbers
    // wider than their shortest digits.
    for (int e = -45; e <= 38; ++e) add_with_neighbours(values, parsed("1e" + std::to_string(e)));
    for (const char* text : {"1.5e-05", "1.25e-05", "1.2345678e-05", "0.0001", "0.00015", "0.00012345678", "0.001",
                             "0.0012345678", "12345", "99999", "100000", "123456", "1234567", "12345678", "123456789",
                             "1.2e+6", "1.2e+7", "1.5e+11", "1.25e+12", "1.234e+13", "1e+14", "1.2345678e+14",
                             "123456790528", "1e+16", "9999999488", "4294967296", "1073741824", "3.4028235e+38",
                             "1.1754944e-38", "1.4e-45", "13.6", "0.0166", "1234.567", "3.1e-05", "0.1", "0.3"}) {
        add_with_neighbours(values, parsed(text));
    }
    // Halfway between two shortest candidates (the even one is written):
    // 2097152.25, 2097152.75, and floats of few bits whose exact decimal
    // ends in a 5 just past their shortest digits (0.00732421875 as
    // 0.0073242188).
    for (const std::uint32_t b : {0x4a000001u, 0x4a000003u, 0x3bf00000u, 0x3c880000u, 0x3c980000u}) {
        add_with_neighbours(values, of_bits(b));
    }
    // A short decimal on an end of the interval: read back to the float
    // when its significand is even (1085000064 as 1.085e+09), not when odd.
    for (const std::uint32_t b : {0x4e815792u, 0x4e815793u, 0x4e81949bu, 0x4e81949cu, 0x4e824bb6u, 0x4e824bb7u}) {
        values.push_back(of_bits(b));
    }
    // Floats whose scaled value comes nearest a whole number without being
    // one, found by the exhaustive comparison: where too coarse a product
    // takes the one for the other.
    for (const std::uint32_t b : {0x24eb1256u, 0x2e5d7806u, 0x70fa9200u, 0x729c9b40u, 0x7443c210u}) {
        add_with_neighbours(values, of_bits(b));
    }
    // Either side of 10^7, where the conversion leaves its main path for the
    // one that writes whole numbers from 2^24 with their own digits, and of
    // the smallest normal above, where the main path starts.
    for (std::uint32_t b = bits_of(1e7f) - 8; b <= bits_of(1e7f) + 8; ++b) values.push_back(of_bits(b));
    for (std::uint32_t b = 0x800000u; b <= 0x800010u; ++b) values.push_back(of_bits(b));
    // Zeros, infinities and NaNs, quiet and signalling, with payloads.
    for (const std::uint32_t b : {0x00000000u, 0x7f800000u, 0x7fc00000u, 0x7fa00000u, 0x7f800001u, 0x7fffffffu}) {
        values.push_back(of_bits(b));
    }
    const std::size_t n = values.size();
    for (std::size_t i = 0; i < n; ++i) values.push_back(-values[i]);
    return values;
}

// Expected texts written from the rules themselves (the oracle-free check,
// which runs in every build).
TEST(ShortestFloat, Examples) {
    const struct {
        float v;
        const char* text;
    } cases[] = {
        {0.1f, "0.1"},
        {13.6f, "13.6"},
        {-0.0166f, "-0.0166"},
        {1234.567f, "1234.567"},
        {3.1e-05f, "3.1e-05"},
        {1e-05f, "1e-05"},                 // "0.00001" is longer
        {0.0001f, "1e-04"},                // as long as "0.0001" plus one
        {0.00015f, "0.00015"},             // the same length as "1.5e-04": fixed
        {250.0f, "250"},
        {9999999.0f, "9999999"},           // the last whole number below 10^7
        {1e+07f, "1e+07"},
        {12345678.0f, "12345678"},         // "1.2345678e+07" is longer
        {16777216.0f, "16777216"},
        {0.125f, "0.125"},                 // a power of two, its interval narrower below
        {4.0f, "4"},
        {1e+05f, "1e+05"},                 // "100000" is longer
        {123456.0f, "123456"},
        {1073741824.0f, "1073741824"},     // the float's own digits, not 1073741800
        {123456790528.0f, "123456790528"}, // 1.2345679e+11 is a character longer
        {1e+16f, "1e+16"},
        {2097152.25f, "2097152.2"},        // halfway: the even digit
        {2097152.75f, "2097152.8"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::min(), "1.1754944e-38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {-0.0f, "-0"},
        {0.0f, "0"},
        {std::numeric_limits<float>::infinity(), "inf"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
        {std::numeric_limits<float>::quiet_NaN(), "nan"},
        {-std::numeric_limits<float>::quiet_NaN(), "-nan"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ours(c.v), c.text) << "bits " << std::hex << bits_of(c.v);
        EXPECT_EQ(riego::shortest_text(c.v), c.text);
    }
}

// The text and every byte the conversion writes stay within the room of
// shortest_float_room bytes: the digits are stored a word or two at a time,
// past the end of the text but never past the room.
TEST(ShortestFloat, WritesWithinItsRoom) {
    constexpr std::size_t guard = 16;
    for (const float v : hard_cases()) {
        char text[riego::shortest_float_room + guard];
        std::memset(text, '#', sizeof text);
        const char* const end = riego::write_shortest_float(text, v);
        ASSERT_LE(end - text, 15) << "bits " << std::hex << bits_of(v);
        for (std::size_t i = riego::shortest_float_room; i < sizeof text; ++i) {
            ASSERT_EQ(text[i], '#') << "bits " << std::hex << bits_of(v) << ": byte " << std::dec << i << " written";
        }
    }
}

TEST(ShortestFloat, HardCasesAsOracle) {
    int differences = 0;
    for (const float v : hard_cases()) {
        const std::string expected = oracle(v);
        if (ours(v) != expected && ++differences <= 10) {
            ADD_FAILURE() << "bits " << std::hex << bits_of(v) << ": " << ours(v) << " against " << expected;
        }
    }
    EXPECT_EQ(differences, 0);
}

// Bit patterns 0, stride, 2 stride, ... over all 2^32: every exponent, both
// signs, NaNs.
TEST(ShortestFloat, StridedSampleAsOracle) {
    const std::uint64_t stride = have_to_chars ? 1021 : 16381;  // primes: a few million patterns, or 262 000
    int differences = 0;
    for (std::uint64_t b = 0; b < (std::uint64_t{1} << 32); b += stride) {
        const float v = of_bits(static_cast<std::uint32_t>(b));
        const std::string expected = oracle(v);
        if (ours(v) != expected && ++differences <= 10) {
            ADD_FAILURE() << "bits " << std::hex << b << ": " << ours(v) << " against " << expected;
        }
    }
    EXPECT_EQ(differences, 0);
}

// write_shortest into room too small: the text cut at the end of the room,
// whose end it returns, as std::to_chars' pointer.
TEST(ShortestFloat, WriteShortestInSmallRoom) {
    const float v = -1.17549435e-38f;
    const std::string whole = riego::shortest_text(v);
    for (std::size_t room = 0; room <= whole.size() + 2; ++room) {
        char text[64];
        std::memset(text, '#', sizeof text);
        const char* const end = riego::write_shortest(text, text + room, v);
        const std::size_t written = room < whole.size() ? room : whole.size();
        EXPECT_EQ(end, text + written) << room;
        EXPECT_EQ(std::string(text, written), whole.substr(0, written)) << room;
        EXPECT_EQ(text[room], '#') << "written past the room of " << room;
    }
}

}  // namespace
