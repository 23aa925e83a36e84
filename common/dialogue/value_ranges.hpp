#pragma once
// The physical ranges of the typed values, for read_checked: each check
// returns "" for a value in its range, or the one-line reason, in Spanish,
// that names the value and the range:
//
//     Se = 0 fuera de rango: debe ser mayor que 0
//
// The ranges are where the formulas lose their meaning or fault: a zero
// length, spacing, flow, diameter or head divides by zero or has no
// physical sense; a uniformity or a variation is a fraction, not a
// percentage.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace riego {

// Each check is inline, and the reason is built, out of line, only for a
// value out of its range: a table checks a dozen values a row.
namespace range_reasons {
std::string greater_than_zero(std::string_view name, float v);
std::string not_negative(std::string_view name, float v);
std::string at_least(std::string_view name, std::int32_t v, std::int32_t low);
std::string fraction_above_zero(std::string_view name, float v);
std::string fraction_below_one(std::string_view name, float v);
std::string one_of(std::string_view name, std::int32_t v, std::int32_t low, std::int32_t high);
std::string one_spacing_at_least(float L, float Se, std::string_view L_name, std::string_view Se_name);
}  // namespace range_reasons

inline std::string greater_than_zero(std::string_view name, float v) {
    return v > 0.0f ? std::string() : range_reasons::greater_than_zero(name, v);
}
inline std::string not_negative(std::string_view name, float v) {
    return v >= 0.0f ? std::string() : range_reasons::not_negative(name, v);
}
// At least `low` (emitters per plant, at least 1).
inline std::string at_least(std::string_view name, std::int32_t v, std::int32_t low) {
    return v >= low ? std::string() : range_reasons::at_least(name, v, low);
}
// 0 < v <= 1: a uniformity, an emitter exponent. A percentage typed for a
// fraction (1 < v <= 100) is met with the fraction to type.
inline std::string fraction_above_zero(std::string_view name, float v) {
    return v > 0.0f && v <= 1.0f ? std::string() : range_reasons::fraction_above_zero(name, v);
}
// 0 <= v < 1: a coefficient of variation; a percentage met likewise.
inline std::string fraction_below_one(std::string_view name, float v) {
    return v >= 0.0f && v < 1.0f ? std::string() : range_reasons::fraction_below_one(name, v);
}
// One of the integers low to high: a connection type or size.
inline std::string one_of(std::string_view name, std::int32_t v, std::int32_t low, std::int32_t high) {
    return v >= low && v <= high ? std::string() : range_reasons::one_of(name, v, low, high);
}
// A lateral at least one spacing long, so that it has an emitter.
// The names are the dialogue's, or a table's columns.
inline std::string one_spacing_at_least(float L, float Se, std::string_view L_name = "l", std::string_view Se_name = "Se") {
    return L >= Se ? std::string() : range_reasons::one_spacing_at_least(L, Se, L_name, Se_name);
}

// The first reason of the list that is not empty, or "".
std::string first_reason(std::initializer_list<std::string> reasons);

}  // namespace riego
