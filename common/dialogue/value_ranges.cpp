/*
 * Builds the Spanish sentences that tell why a typed value was refused. The builders in
 * range_reasons rely on the header's inline checks having failed and do not repeat them; most pass
 * a name, the value as text and a rule to out_of_range for the common wording. first_reason then
 * reduces several check results to one, an empty string meaning a pass.
 */
#include "dialogue/value_ranges.hpp"

#include <cstdio>

namespace riego {
namespace {

// A value as typed numbers are written: 0.75, 90, 1e+30.
std::string shown(float v) {
    char text[32];
    // Six significant digits hide the float's rounding error: 0.1f widens to 0.100000001... but
    // prints as 0.1.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

std::string out_of_range(std::string_view name, const std::string& value, std::string_view rule) {
    return std::string(name) + " = " + value + " fuera de rango: " + std::string(rule);
}

// "; escriba 0.90" for a percentage typed where a fraction is asked.
std::string as_fraction(float v) {
    // Written negated so that NaN, which fails both comparisons, also gets no hint; neither do 0,
    // -5 or 150.
    if (!(v > 1.0f && v <= 100.0f)) return "";
    char text[32];
    std::snprintf(text, sizeof text, "; escriba %.2f", static_cast<double>(v) / 100.0);
    return text;
}

// "1, 2 o 3": the integers low to high.
std::string listed(std::int32_t low, std::int32_t high) {
    std::string text;
    for (std::int32_t k = low; k <= high; ++k) {
        // No separator precedes the first number, so equal bounds give that number alone.
        if (k > low) text += k == high ? " o " : ", ";
        text += std::to_string(k);
    }
    return text;
}

}  // namespace

namespace range_reasons {

std::string greater_than_zero(std::string_view name, float v) { return out_of_range(name, shown(v), "debe ser mayor que 0"); }

std::string not_negative(std::string_view name, float v) { return out_of_range(name, shown(v), "no puede ser negativo"); }

std::string at_least(std::string_view name, std::int32_t v, std::int32_t low) {
    return out_of_range(name, std::to_string(v), "debe ser al menos " + std::to_string(low));
}

std::string fraction_above_zero(std::string_view name, float v) {
    return out_of_range(name, shown(v), "debe ser mayor que 0 y como mucho 1" + as_fraction(v));
}

std::string fraction_below_one(std::string_view name, float v) {
    return out_of_range(name, shown(v), "debe ser al menos 0 y menor que 1" + as_fraction(v));
}

std::string one_of(std::string_view name, std::int32_t v, std::int32_t low, std::int32_t high) {
    return out_of_range(name, std::to_string(v), "debe ser " + listed(low, high));
}

std::string one_spacing_at_least(float L, float Se, std::string_view L_name, std::string_view Se_name) {
    return std::string(L_name) + " = " + shown(L) + " menor que " + std::string(Se_name) + " = " + shown(Se) +
           ": el lateral debe medir al menos una separacion";
}

}  // namespace range_reasons

std::string first_reason(std::initializer_list<std::string> reasons) {
    // List order decides which reason is shown when several checks fail.
    for (const std::string& r : reasons) {
        if (!r.empty()) return r;
    }
    return "";
}

}  // namespace riego
