#pragma once
// Numbers as decimal text that reads back to the same bits, and the same
// text on every platform: what a CSV or a report needs so that a
// spreadsheet holds the value the program computed.
//
// Floats are written by the suite's own conversion (shortest_float.hpp) on
// every platform, with the bytes of GCC's std::to_chars. Doubles by
// std::to_chars where the C++ library has it for floating point; the
// WebAssembly build's library (emscripten's libc++ 13) has not, so there the
// same forms are found with the C library's exact printf and strtod;
// decimal_text_test.cpp holds that way to to_chars' answers.

#include <optional>
#include <string>
#include <string_view>

namespace riego {

// The fewest significant digits that read back as v, nearest v among those,
// in fixed or scientific notation, whichever is shorter (fixed on a tie):
// 0.1, 1e-05, 250, 4e+20; as std::to_chars(first, last, v) writes them.
std::string shortest_text(float v);
std::string shortest_text(double v);

// The same text written into [first, last), 64 bytes being room enough for
// any; returns its end (last when it does not fit). No allocation for a
// float, nor for a double where to_chars is there.
char* write_shortest(char* first, char* last, float v);
char* write_shortest(char* first, char* last, double v);

// v in fixed notation: with `decimals` digits after the point, correctly
// rounded, or, with decimals < 0, the fewest digits that read back as v
// (for |v| below 2^53, where fixed notation needs no more digits than that).
std::string fixed_text(double v, int decimals);

// The double nearest the decimal `digits` (digits, a point, an exponent, as
// from_chars reads them), or none when that is not all of it.
std::optional<double> double_of_text(std::string_view digits);

// The same forms by the C library's printf and strtod alone, for the
// libraries without floating-point to_chars and for the test that holds
// them to to_chars.
std::string shortest_text_by_printf(float v);
std::string shortest_text_by_printf(double v);
std::string fixed_text_by_printf(double v, int decimals);

}  // namespace riego
