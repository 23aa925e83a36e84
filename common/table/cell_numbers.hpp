#pragma once
// The numbers of a table's cells in their usual form, read without the
// general scan of console/free_input.hpp: a few digits with at most one
// decimal point or comma, perhaps a sign. Each gives exactly what the
// general conversion gives for the same text (the comma taken for the
// point); any other cell is left to that conversion.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace riego {

// The most digits, leading zeros included, of a cell read here: below
// 2^24, so that the digits are exact in a float's mantissa, and as many as
// an exhaustive comparison with parse_real covers (tests/tools).
inline constexpr std::size_t short_cell_digits = 7;

inline constexpr float short_cell_power_of_ten[short_cell_digits + 1] = {
    1, 10, 100, 1000, 10'000, 100'000, 1'000'000, 10'000'000};

// [+-] digits [. or ,] digits, with from 1 to short_cell_digits digits:
// the float nearest its value (ties to even). False for any other text.
// Inline: a table reads a few a row.
inline bool short_cell_real(std::string_view text, float& value) {
    // At most a sign, short_cell_digits digits and a point: a longer cell
    // is not one of these, and the digits, read in one loop, fit 32 bits.
    std::size_t n = text.size();
    if (n - 1 > short_cell_digits + 1) return false;  // none, or too many (n - 1 wraps for none)
    const char* p = text.data();
    const bool negative = *p == '-';
    if (negative || *p == '+') {
        ++p;
        --n;
    }
    // The digits as one integer D, and the place of the point (n: none).
    std::uint32_t D = 0;
    std::size_t point = n;
    for (std::size_t i = 0; i < n; ++i) {
        const auto digit = static_cast<std::uint32_t>(static_cast<unsigned char>(p[i])) - '0';
        if (digit < 10) {
            D = D * 10 + digit;
        } else if ((p[i] == '.' || p[i] == ',') && point == n) {
            point = i;
        } else {
            return false;
        }
    }
    const std::size_t fraction = point != n ? n - 1 - point : 0;
    const std::size_t digits = point != n ? n - 1 : n;
    if (digits == 0 || digits > short_cell_digits) return false;
    // D < 2^24 and 10^fraction <= 10^7 are exact floats, and a division is
    // rounded once, to the nearest float, ties to even: the float nearest
    // D / 10^fraction (the fast path of Clinger's conversion). It raises
    // none of the flags of a fault.
    const float q = static_cast<float>(D) / short_cell_power_of_ten[fraction];
    value = negative ? -q : q;
    return true;
}

// [+-] digits, from 1 to 9 of them. False for any other text.
inline bool short_cell_integer(std::string_view text, std::int32_t& value) {
    std::size_t n = text.size();
    if (n - 1 > 9) return false;  // none, or more than a sign and 9 digits (n - 1 wraps for none)
    const char* p = text.data();
    const bool negative = *p == '-';
    if (negative || *p == '+') {
        ++p;
        --n;
    }
    if (n == 0 || n > 9) return false;
    std::int32_t v = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const auto digit = static_cast<std::uint32_t>(static_cast<unsigned char>(p[i])) - '0';
        if (digit >= 10) return false;
        v = v * 10 + static_cast<std::int32_t>(digit);
    }
    value = negative ? -v : v;
    return true;
}

}  // namespace riego
