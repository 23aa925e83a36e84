#pragma once
// The shortest decimal of a float, by the suite's own arithmetic, so that
// every platform writes the same bytes by the same code: the fewest
// significant digits that read back to the same float, the nearest of them
// (halfway between two, the even one), in fixed or scientific notation,
// whichever is shorter (fixed on a tie); "-" for negative, "0", "inf" and
// "nan" with their signs. A whole number in fixed notation is written with
// its exact digits: 1073741824, not 1073741800. These are the bytes that
// std::to_chars(first, last, v) writes with GCC's library, which
// tests/tools/shortest_check.cpp compares on every float.
//
// The digits come from the rounding interval of v scaled by a power of ten
// (the high word of one 64 x 64-bit product for v and for each bound, a
// table of 64-bit powers of ten per exponent): the Schubfach way, for
// binary32.

#include <cstddef>

namespace riego {

// Bytes from `first` that write_shortest_float may use: the text is at most
// 15 ("-1.17549435e-38"), the rest is room to move the digits about in.
inline constexpr std::ptrdiff_t shortest_float_room = 32;

// v's shortest decimal written at first, which has shortest_float_room
// bytes; returns the end of the text. Bytes after it may be changed.
char* write_shortest_float(char* first, float v);

}  // namespace riego
