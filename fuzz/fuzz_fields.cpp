// fuzz_fields: fixed(w,d), integer(w) and the free-form real item against a
// reference built another way: printf's exact expansion of the float, rounded
// digit by digit on the text.
//
// Input: 4 bytes, a float bit pattern (little-endian), which are also the
// integer for integer(w); 1 byte, the width w = b % 40 + 1; 1 byte, the
// decimals d = b % w.

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/fields.hpp"
#include "fuzz_support.hpp"

namespace {

// |v| exactly: its decimal digits, the point after the first `integer_digits`.
struct Exact {
    std::string digits;
    std::size_t integer_digits;
};

Exact exact(float v) {
    // A float widens to double exactly, and 200 decimals hold the longest
    // fraction a float has (149 digits, 2^-149); glibc prints it exactly.
    char text[300];
    std::snprintf(text, sizeof text, "%.200f", std::fabs(static_cast<double>(v)));
    const std::string s = text;
    const std::size_t point = s.find('.');
    return {s.substr(0, point) + s.substr(point + 1), point};
}

// Keeps digits 0..last, rounding half away from zero on what follows
// (the text is exact, so a 5 or more there means at least one half).
void round_after(Exact& x, std::size_t last) {
    const bool up = x.digits[last + 1] >= '5';
    for (std::size_t i = last + 1; i < x.digits.size(); ++i) x.digits[i] = '0';
    if (!up) return;
    std::size_t i = last + 1;
    while (i > 0 && x.digits[i - 1] == '9') x.digits[--i] = '0';
    if (i > 0) {
        ++x.digits[i - 1];
    } else {
        x.digits.insert(0, 1, '1');
        ++x.integer_digits;
    }
}

constexpr std::size_t shown_digits = 7;

std::string aligned(const std::string& text, int w) {
    const auto width = static_cast<std::size_t>(w);
    return text.size() > width ? std::string(width, '*') : std::string(width - text.size(), ' ') + text;
}

std::string reference_fixed(float v, int w, int d) {
    if (!std::isfinite(v)) return std::string(static_cast<std::size_t>(w), '*');
    const auto decimals = static_cast<std::size_t>(d);
    Exact x = exact(v);
    const std::size_t first = x.digits.find_first_not_of('0');
    if (first != std::string::npos) {
        round_after(x, std::min(x.integer_digits + decimals - 1, first + shown_digits - 1));
    }
    const bool zero = x.digits.find_first_not_of('0') == std::string::npos;
    std::string integer = x.digits.substr(0, x.integer_digits);
    integer.erase(0, integer.find_first_not_of('0'));
    if (integer.empty() && d == 0) integer = "0";
    std::string text = (std::signbit(v) && !zero) ? "-" : "";
    text += integer + "." + x.digits.substr(x.integer_digits, decimals);
    return aligned(text, w);
}

std::string reference_free_real(float v) {
    const float magnitude = std::fabs(v);
    if (magnitude >= 1.0f && magnitude < 1e7f) return reference_fixed(v, 15, 6);
    Exact x = exact(v);
    std::string mantissa(shown_digits, '0');
    long exponent = 0;
    std::size_t first = x.digits.find_first_not_of('0');
    if (first != std::string::npos) {
        round_after(x, first + shown_digits - 1);
        first = x.digits.find_first_not_of('0');
        mantissa = x.digits.substr(first, shown_digits);
        exponent = static_cast<long>(x.integer_digits) - 1 - static_cast<long>(first);
    }
    char text[32];
    std::snprintf(text, sizeof text, "%s%c.%sE%c%02ld", v < 0 ? "-" : "", mantissa[0], mantissa.substr(1).c_str(),
                  exponent < 0 ? '-' : '+', std::labs(exponent));
    return aligned(text, 15);
}

std::string reference_integer(std::int32_t v, int w) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(v));
    return aligned(text, w);
}

std::string describe(float v, std::uint32_t bits, int w, int d, const std::string& got, const std::string& want) {
    char text[128];
    std::snprintf(text, sizeof text, "v=%.9g (0x%08X) w=%d d=%d", static_cast<double>(v), bits, w, d);
    return std::string(text) + "\n got:  [" + got + "]\n want: [" + want + "]";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 6) return 0;
    std::uint32_t bits = 0;
    std::memcpy(&bits, data, sizeof bits);
    const float v = std::bit_cast<float>(bits);
    const auto n = std::bit_cast<std::int32_t>(bits);
    const int w = data[4] % 40 + 1;
    const int d = data[5] % w;

    // Each writer appends: what was in the record before stays.
    std::string fixed = "|", integer = "|", free_real = "|";
    fuzz::as_in_the_programs([&] {
        riego::append_fixed(fixed, v, w, d);
        riego::append_integer(integer, n, w);
        riego::append_free_real(free_real, v);
    });

    const std::string want_fixed = "|" + reference_fixed(v, w, d);
    fuzz::require(fixed == want_fixed, "fixed(w,d)", describe(v, bits, w, d, fixed, want_fixed));

    const std::string want_integer = "|" + reference_integer(n, w);
    fuzz::require(integer == want_integer, "integer(w)", describe(v, bits, w, d, integer, want_integer));

    fuzz::require(free_real.size() == 16 && free_real[0] == '|', "free-form real: 15 columns",
                  describe(v, bits, 15, 0, free_real, ""));
    if (std::isfinite(v)) {
        const std::string want_free = "|" + reference_free_real(v);
        fuzz::require(free_real == want_free, "free-form real", describe(v, bits, 15, 0, free_real, want_free));
    }
    return 0;
}
