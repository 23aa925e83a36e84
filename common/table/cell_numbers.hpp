#pragma once
// The numbers of a table's cells in their usual form, read without the
// general scan of console/free_input.hpp: a few digits with at most one
// decimal point or comma, perhaps a sign. Each gives exactly what the
// general conversion gives for the same text (the comma taken for the
// point); any other cell is left to that conversion.

#include <cstdint>
#include <string_view>

namespace riego {

// The most digits, leading zeros included, of a cell read here: below
// 2^24, so that the digits are exact in a float's mantissa, and as many as
// an exhaustive comparison with parse_real covers (tests/tools).
inline constexpr std::size_t short_cell_digits = 7;

// [+-] digits [. or ,] digits, with from 1 to short_cell_digits digits:
// the float nearest its value (ties to even). False for any other text.
bool short_cell_real(std::string_view text, float& value);

// [+-] digits, from 1 to 9 of them. False for any other text.
bool short_cell_integer(std::string_view text, std::int32_t& value);

}  // namespace riego
