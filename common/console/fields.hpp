#pragma once
// Number and text fields of the screen records.
//
// Every writer appends exactly its field to `out` and touches no floating-
// point state: the exact decimal value of the float is formed with integers,
// so formatting never raises an exception flag and never rounds twice.

#include <cstdint>
#include <string>
#include <string_view>

namespace riego {

// fixed(w,d): |v| rounded to d decimals, a remainder of exactly one half away
// from zero, at most 7 significant digits (the rest of the decimals shown as
// 0); no leading 0 before the point unless d = 0 ("0."); the point always;
// "-" unless the rounded value is zero; right-aligned in w columns, or w
// asterisks when it needs more.
void append_fixed(std::string& out, float v, int w, int d);

// integer(w): the decimal digits, "-" for a negative value, right-aligned in
// w columns, or w asterisks when it needs more.
void append_integer(std::string& out, std::int32_t v, int w);

// text(w): the first w characters of a text of w or more, otherwise the text
// right-aligned with blanks in front.
void append_text(std::string& out, std::string_view text, int w);

// A real item of a free-form record: 15 columns, right-aligned; as fixed(15,6)
// for 1 <= |v| < 10^7, otherwise d.ddddddE+xx (E-xx below 1) with 7
// significant digits.
void append_free_real(std::string& out, float v);

// Convenience for tests and callers that want the field alone.
std::string fixed_field(float v, int w, int d);
std::string integer_field(std::int32_t v, int w);
std::string free_real_field(float v);

}  // namespace riego
