#include "console/decimal_text.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "console/shortest_float.hpp"

namespace riego {
namespace {

// A finite, non-zero number as its significant digits (no trailing zeros)
// and the power of ten of the first: 1234 and -5 for 1.234e-05.
struct Digits {
    bool negative = false;
    std::string significant;
    int exponent = 0;
};

float read_back(const char* text, float) { return std::strtof(text, nullptr); }
double read_back(const char* text, double) { return std::strtod(text, nullptr); }

// "d.ddde-XX" as printf's %e writes it, into digits.
Digits split(const std::string& text, bool negative) {
    Digits d;
    d.negative = negative;
    const std::size_t e = text.find('e');
    for (std::size_t i = 0; i < e; ++i) {
        if (text[i] != '.') d.significant += text[i];
    }
    d.exponent = std::atoi(text.c_str() + e + 1);
    while (d.significant.size() > 1 && d.significant.back() == '0') d.significant.pop_back();
    return d;
}

std::string scientific(const std::string& significant, int exponent) {
    std::string t(1, significant[0]);
    if (significant.size() > 1) {
        t.push_back('.');
        t.append(significant, 1, std::string::npos);
    }
    char power[16];
    std::snprintf(power, sizeof power, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return t + power;
}

// The next decimal of as many digits above "d.ddde-XX".
std::string next_up(const std::string& text) {
    const std::size_t e = text.find('e');
    std::string significant;
    for (std::size_t i = 0; i < e; ++i) {
        if (text[i] != '.') significant += text[i];
    }
    int exponent = std::atoi(text.c_str() + e + 1);
    std::size_t i = significant.size();
    while (i > 0 && significant[i - 1] == '9') significant[--i] = '0';
    if (i == 0) {
        significant.insert(significant.begin(), '1');
        significant.pop_back();
        ++exponent;
    } else {
        ++significant[i - 1];
    }
    return scientific(significant, exponent);
}

template <class T>
bool is_power_of_two(T a) {
    int e = 0;
    return std::frexp(a, &e) == static_cast<T>(0.5);
}

// The fewest digits that read back as v, the nearest of them: printf's %e
// gives the decimal of p digits nearest v (ties to even, as to_chars
// breaks them), and the first p at which it reads back is the shortest.
// Below a power of two the gap to the next number is half the one above,
// so there the nearest decimal may lie below, outside, when the next one up
// is inside: that one is tried too.
template <class T>
Digits shortest_digits(T v) {
    const bool negative = std::signbit(v);
    const T a = std::fabs(v);
    char text[64];
    for (int p = 1; p < std::numeric_limits<T>::max_digits10; ++p) {
        std::snprintf(text, sizeof text, "%.*e", p - 1, static_cast<double>(a));
        if (read_back(text, a) == a) return split(text, negative);
        if (is_power_of_two(a)) {
            const std::string up = next_up(text);
            if (read_back(up.c_str(), a) == a) return split(up, negative);
        }
    }
    // max_digits10 digits always read back.
    std::snprintf(text, sizeof text, "%.*e", std::numeric_limits<T>::max_digits10 - 1, static_cast<double>(a));
    return split(text, negative);
}

std::string fixed_layout(const Digits& d) {
    const std::string sign = d.negative ? "-" : "";
    const int size = static_cast<int>(d.significant.size());
    const int point = d.exponent + 1;  // digits before the point
    if (point <= 0) return sign + "0." + std::string(static_cast<std::size_t>(-point), '0') + d.significant;
    if (point >= size) return sign + d.significant + std::string(static_cast<std::size_t>(point - size), '0');
    return sign + d.significant.substr(0, static_cast<std::size_t>(point)) + "." +
           d.significant.substr(static_cast<std::size_t>(point));
}

// Zero, infinities and NaNs as to_chars writes them; empty otherwise.
template <class T>
std::string special_text(T v) {
    const std::string sign = std::signbit(v) ? "-" : "";
    if (std::isnan(v)) return sign + "nan";
    if (std::isinf(v)) return sign + "inf";
    if (v == 0) return sign + "0";
    return {};
}

template <class T>
std::string shortest_by_printf(T v) {
    if (std::string s = special_text(v); !s.empty()) return s;
    const Digits d = shortest_digits(v);
    std::string fixed = fixed_layout(d);
    std::string sci = d.negative ? "-" : "";
    sci.append(scientific(d.significant, d.exponent));
    if (fixed.size() > sci.size()) return sci;
    // A whole number wider than its shortest digits is written as it is,
    // exactly, as to_chars writes it: as wide, with the true digits.
    if (d.exponent + 1 > static_cast<int>(d.significant.size())) {
        char text[64];
        const int n = std::snprintf(text, sizeof text, "%.0f", static_cast<double>(v));
        return std::string(text, static_cast<std::size_t>(n));
    }
    return fixed;
}

// As much of [text, end) as [first, last) holds; its end, or last.
char* copy_into(char* first, char* last, const char* text, const char* end) {
    const auto n = std::min(end - text, last - first);
    std::memcpy(first, text, static_cast<std::size_t>(n));
    return first + n;
}

}  // namespace

// Floats by the suite's own conversion on every platform, the same bytes as
// std::to_chars writes (shortest_float.hpp).
std::string shortest_text(float v) {
    char text[shortest_float_room];
    return std::string(text, write_shortest_float(text, v));
}

char* write_shortest(char* first, char* last, float v) {
    if (last - first >= shortest_float_room) return write_shortest_float(first, v);
    char text[shortest_float_room];
    return copy_into(first, last, text, write_shortest_float(text, v));
}

std::string shortest_text_by_printf(float v) { return shortest_by_printf(v); }
std::string shortest_text_by_printf(double v) { return shortest_by_printf(v); }

std::string fixed_text_by_printf(double v, int decimals) {
    if (decimals >= 0 || !std::isfinite(v) || v == 0) {
        if (decimals < 0) return special_text(v);
        char text[400];
        const int n = std::snprintf(text, sizeof text, "%.*f", decimals, v);
        return std::string(text, static_cast<std::size_t>(n));
    }
    return fixed_layout(shortest_digits(v));
}

#if defined(__cpp_lib_to_chars)

namespace {
template <class T>
std::string shortest_by_to_chars(T v) {
    char text[64];
    return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}
}  // namespace

std::string shortest_text(double v) { return shortest_by_to_chars(v); }
char* write_shortest(char* first, char* last, double v) { return std::to_chars(first, last, v).ptr; }

std::string fixed_text(double v, int decimals) {
    char text[400];
    const auto result = decimals < 0 ? std::to_chars(text, text + sizeof text, v, std::chars_format::fixed)
                                     : std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, decimals);
    return std::string(text, result.ptr);
}

std::optional<double> double_of_text(std::string_view digits) {
    double v = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (ec != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return v;
}

#else

// strtod rounds correctly too, and reads the point in the "C" locale, which
// the programs never leave.
std::optional<double> double_of_text(std::string_view digits) {
    const std::string text(digits);
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size()) return std::nullopt;
    return v;
}

std::string shortest_text(double v) { return shortest_text_by_printf(v); }

char* write_shortest(char* first, char* last, double v) {
    const std::string text = shortest_text_by_printf(v);
    return copy_into(first, last, text.data(), text.data() + text.size());
}
std::string fixed_text(double v, int decimals) { return fixed_text_by_printf(v, decimals); }

#endif

}  // namespace riego
