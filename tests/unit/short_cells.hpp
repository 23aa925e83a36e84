#pragma once
// The cells that table/cell_numbers.hpp reads without the general scan, all
// of them for a number of digits, and the reading they must equal: the
// table mode's before it, the one decimal comma made a point and the text
// given to parse_real (console/free_input.hpp). Shared by the unit test,
// which takes the short ones and a sample, and the exhaustive tool
// (tests/tools/cell_number_check.cpp, make cell-check).

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/free_input.hpp"
#include "table/cell_numbers.hpp"

namespace short_cells {

// The cell's float as parse_real gives it; false where it gives none.
inline bool oracle_real(std::string_view cell, float& v) {
    std::string text(cell);
    if (const std::size_t comma = text.find(','); comma != std::string::npos && text.find(',', comma + 1) == std::string::npos) {
        text[comma] = '.';
    }
    std::string message;
    return riego::parse_real(text, v, message);
}

// Every real cell of the `digits` digits of D (leading zeros included):
// the point or the comma at each place, or none, with no sign, - or +;
// `f(text)` for each.
template <class F>
void each_real_cell(std::size_t digits, std::uint32_t D, F&& f) {
    char d[16];
    for (std::size_t k = digits; k-- > 0; D /= 10) d[k] = static_cast<char>('0' + D % 10);
    for (const std::string_view sign : {"", "-", "+"}) {
        for (const char mark : {'.', ','}) {
            // The point after `integer` digits; integer == digits + 1: none.
            for (std::size_t integer = 0; integer <= digits + 1; ++integer) {
                if (integer == digits + 1 && mark == ',') continue;  // no mark: once
                std::string text(sign);
                text.append(d, integer <= digits ? integer : digits);
                if (integer <= digits) {
                    text += mark;
                    text.append(d + integer, digits - integer);
                }
                f(std::string_view(text));
            }
        }
    }
}

// Every integer cell of the `digits` digits of D: no sign, - or +.
template <class F>
void each_integer_cell(std::size_t digits, std::uint32_t D, F&& f) {
    char d[16];
    for (std::size_t k = digits; k-- > 0; D /= 10) d[k] = static_cast<char>('0' + D % 10);
    for (const std::string_view sign : {"", "-", "+"}) f(std::string(sign) + std::string(d, digits));
}

// "" where the fast reading of the cell is the oracle's, else what differs.
inline std::string real_mismatch(std::string_view cell) {
    float fast = 0, slow = 0;
    if (!riego::short_cell_real(cell, fast)) return "not read: " + std::string(cell);
    if (!oracle_real(cell, slow)) return "parse_real refuses: " + std::string(cell);
    if (std::bit_cast<std::uint32_t>(fast) != std::bit_cast<std::uint32_t>(slow)) return "a different float: " + std::string(cell);
    return "";
}

inline std::string integer_mismatch(std::string_view cell) {
    std::int32_t fast = 0, slow = 0;
    std::string message;
    if (!riego::short_cell_integer(cell, fast)) return "not read: " + std::string(cell);
    if (!riego::parse_integer(cell, slow, message)) return "parse_integer refuses: " + std::string(cell);
    if (fast != slow) return "a different integer: " + std::string(cell);
    return "";
}

}  // namespace short_cells
