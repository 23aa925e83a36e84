#include "free_input.hpp"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace riego {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_separator(char c) { return is_blank(c) || c == ',' || c == '/'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The offending text as it can stand on one line of an error report.
std::string quoted(std::string_view text) {
    constexpr std::size_t longest = 40;
    std::string q = "\"";
    for (std::size_t i = 0; i < text.size() && i < longest; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            q += static_cast<char>(c);
        } else {
            constexpr char hex[] = "0123456789ABCDEF";
            q += "\\x";
            q += hex[c >> 4];
            q += hex[c & 0xF];
        }
    }
    if (text.size() > longest) q += "...";
    q += '"';
    return q;
}

int digit_value(char c) {
    if (is_digit(c)) return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    return 99;
}

constexpr std::int64_t int32_max = 2147483647;

// Digits of `text` in `radix`, at least one; false if any is not a digit.
bool accumulate(std::string_view text, int radix, std::int64_t limit, std::int64_t& value, bool& too_big) {
    if (text.empty()) return false;
    value = 0;
    too_big = false;
    for (char c : text) {
        const int d = digit_value(c);
        if (d >= radix) return false;
        if (!too_big) {
            value = value * radix + d;
            if (value > limit) too_big = true;
        }
    }
    return true;
}

// The usual real typed at a prompt: at most 19 significant digits and a
// small power of ten, converted exactly in integers, rounded to the nearest
// float (ties to even), touching no floating-point state. False when the
// text is outside that range; the general conversion then takes over.
bool short_decimal_to_float(std::string_view text, float& value) {
    __extension__ using u128 = unsigned __int128;
    std::size_t i = 0;
    const bool negative = text[0] == '-';
    if (text[0] == '+' || text[0] == '-') ++i;
    std::uint64_t D = 0;
    int significant = 0;
    std::int64_t scale = 0;  // value = D * 10^(exponent - scale); leading zeros of a fraction count
    bool in_fraction = false;
    for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
        if (text[i] == '.') {
            in_fraction = true;
            continue;
        }
        if (D == 0 && text[i] == '0') {
            if (in_fraction) ++scale;
            continue;
        }
        if (++significant > 19) return false;
        D = D * 10 + static_cast<std::uint64_t>(text[i] - '0');
        if (in_fraction) ++scale;
    }
    int exponent = 0;
    if (i < text.size()) {
        ++i;
        const bool exponent_negative = text[i] == '-';
        if (text[i] == '+' || text[i] == '-') ++i;
        for (; i < text.size(); ++i) {
            exponent = exponent * 10 + (text[i] - '0');
            if (exponent > 1000) return false;
        }
        if (exponent_negative) exponent = -exponent;
    }
    if (D == 0) {
        value = negative ? -0.0f : 0.0f;
        return true;
    }
    if (scale > 19 + 1000) return false;
    const int k = exponent - static_cast<int>(scale);
    if (k > 19 || k < -19) return false;

    const auto bit_length = [](u128 n) {
        int l = 0;
        for (; n != 0; n >>= 1) ++l;
        return l;
    };
    std::uint64_t power10 = 1;
    for (int j = 0; j < (k < 0 ? -k : k); ++j) power10 *= 10;

    // q * 2^e2 with q of 26 bits or more, and whether anything was cut off.
    u128 q = 0;
    int e2 = 0;
    bool sticky = false;
    if (k >= 0) {
        q = u128{D} * power10;
    } else {
        const int s = std::max(0, 27 + bit_length(power10) - bit_length(D));
        const u128 numerator = u128{D} << s;
        q = numerator / power10;
        sticky = numerator % power10 != 0;
        e2 = -s;
    }
    const int length = bit_length(q);
    std::uint64_t mantissa = 0;
    if (length <= 24) {
        mantissa = static_cast<std::uint64_t>(q << (24 - length));
        e2 -= 24 - length;
    } else {
        const int shift = length - 24;
        mantissa = static_cast<std::uint64_t>(q >> shift);
        const u128 low = q & ((u128{1} << shift) - 1);
        const u128 half = u128{1} << (shift - 1);
        if (low > half || (low == half && (sticky || (mantissa & 1) != 0))) ++mantissa;
        e2 += shift;
        if (mantissa == (std::uint64_t{1} << 24)) {
            mantissa >>= 1;
            ++e2;
        }
    }
    const int biased = e2 + 23 + 127;  // the leading bit of the mantissa is bit 23
    if (biased < 1 || biased > 254) return false;
    const std::uint32_t bits = (negative ? 0x80000000u : 0u) | (static_cast<std::uint32_t>(biased) << 23) |
                               (static_cast<std::uint32_t>(mantissa) & 0x7FFFFFu);
    value = std::bit_cast<float>(bits);
    return true;
}

// Any other decimal, already checked for syntax, rounded to the nearest
// float; false beyond the float range. The value is restated first as at
// most `kept` significant digits and a power of ten: the digits beyond are
// replaced by one non-zero digit when any of them is not zero. That rounds
// the same, since every float and every point halfway between two floats
// has at most 113 significant digits. strtof then reads the short text; it
// raises the overflow and underflow flags on its way, so it runs with the
// traps held and the flags it raised are dropped.
//
// The power of ten is the typed exponent plus the place of the point among
// the digits, which a long mantissa makes as long as itself: 1 and a million
// zeros, e-1000001, is 0.1. The two are added first, and only their sum is
// clamped. The exponent saturates at `exponent_cap`: a mantissa that could
// bring a larger one back into the float range would need more digits than
// any input holds, and the sum of two numbers of that size fits.
bool long_decimal_to_float(std::string_view text, float& value) {
    constexpr std::size_t kept = 200;
    constexpr std::int64_t exponent_limit = 100000;  // far beyond the range of any float, either way
    constexpr std::int64_t exponent_cap = 1'000'000'000'000'000'000;  // 10^18
    char restated[kept + 16];  // [-] 0. digits [1] e [-] exponent
    std::size_t n = 0;
    std::size_t i = 0;
    if (text[i] == '+' || text[i] == '-') {
        if (text[i] == '-') restated[n++] = '-';
        ++i;
    }
    restated[n++] = '0';
    restated[n++] = '.';
    std::size_t digits = 0;
    bool dropped_non_zero = false;
    std::int64_t point = 0;  // value = 0.digits x 10^(point + exponent)
    bool in_fraction = false;
    for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
        const char c = text[i];
        if (c == '.') {
            in_fraction = true;
            continue;
        }
        if (digits == 0 && c == '0') {  // a leading zero
            if (in_fraction) --point;
            continue;
        }
        if (!in_fraction) ++point;
        if (digits < kept) {
            restated[n++] = c;
        } else if (c != '0') {
            dropped_non_zero = true;
        }
        ++digits;
    }
    if (digits == 0) {
        value = text[0] == '-' ? -0.0f : 0.0f;
        return true;
    }
    if (dropped_non_zero) restated[n++] = '1';
    std::int64_t exponent = 0;
    if (i < text.size()) {
        ++i;
        const bool exponent_negative = text[i] == '-';
        if (text[i] == '+' || text[i] == '-') ++i;
        for (; i < text.size(); ++i) {
            const int d = text[i] - '0';
            exponent = exponent > (exponent_cap - d) / 10 ? exponent_cap : exponent * 10 + d;
        }
        if (exponent_negative) exponent = -exponent;
    }
    const std::int64_t power = std::clamp<std::int64_t>(point + exponent, -exponent_limit, exponent_limit);
    restated[n++] = 'e';
    // A sign and six digits always fit.
    const char* end = std::to_chars(restated + n, restated + sizeof restated - 1, power).ptr;
    n = static_cast<std::size_t>(end - restated);
    restated[n] = '\0';

    std::fenv_t environment;
    std::feholdexcept(&environment);
    errno = 0;
    const float v = std::strtof(restated, nullptr);
    const bool overflow = errno == ERANGE && std::isinf(v);
    std::fesetenv(&environment);
    if (overflow) return false;
    value = v;
    return true;
}

}  // namespace

bool parse_integer(std::string_view text, std::int32_t& value, std::string& message) {
    std::int64_t magnitude = 0;
    bool too_big = false;
    const auto hash = text.find('#');
    if (hash != std::string_view::npos) {
        // radix#digits: a decimal radix from 2 to 36, no sign; a number, not a bit pattern.
        const std::string_view radix_text = text.substr(0, hash);
        std::int64_t radix = 16;
        bool radix_too_big = false;
        if (!radix_text.empty() && !accumulate(radix_text, 10, 36, radix, radix_too_big)) radix = 0;
        if (radix_too_big || radix < 2 || radix > 36 ||
            !accumulate(text.substr(hash + 1), static_cast<int>(radix), int32_max, magnitude, too_big)) {
            message = quoted(text) + " no es un numero entero valido";
            return false;
        }
        if (too_big) {
            message = quoted(text) + " esta fuera del rango de los enteros de 32 bits";
            return false;
        }
        value = static_cast<std::int32_t>(magnitude);
        return true;
    }
    const bool negative = !text.empty() && text[0] == '-';
    const std::string_view digits = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? text.substr(1) : text;
    if (!accumulate(digits, 10, int32_max + 1, magnitude, too_big)) {
        message = quoted(text) + " no es un numero entero valido";
        return false;
    }
    if (too_big || (!negative && magnitude > int32_max)) {
        message = quoted(text) + " esta fuera del rango de los enteros de 32 bits";
        return false;
    }
    value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    return true;
}

bool parse_real(std::string_view text, float& value, std::string& message) {
    // Syntax first, so that the converter sees nothing but a plain decimal.
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && is_digit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && is_digit(text[i])) ++i, ++digits;
    }
    bool valid = digits > 0;
    if (valid && i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t exponent_digits = 0;
        while (i < text.size() && is_digit(text[i])) ++i, ++exponent_digits;
        valid = exponent_digits > 0;
    }
    if (!valid || i != text.size()) {
        message = quoted(text) + " no es un numero real valido";
        return false;
    }
    if (short_decimal_to_float(text, value)) return true;
    if (!long_decimal_to_float(text, value)) {
        message = quoted(text) + " esta fuera del rango de los numeros reales de precision simple";
        return false;
    }
    return true;
}

ReadResult read_values(std::span<const Target> targets, NextLine next_line) {
    std::size_t filled = 0;        // targets dealt with, by a value or a null
    bool after_value = false;      // a comma now separates rather than makes a null
    const auto done = [&] { return filled >= targets.size(); };

    const auto store = [&](std::string_view text, ReadResult& failure) {
        const Target& t = targets[filled];
        bool ok = false;
        if (t.kind == Target::Kind::integer) {
            std::int32_t v = 0;
            ok = parse_integer(text, v, failure.message);
            if (ok) *static_cast<std::int32_t*>(t.where) = v;
        } else {
            float v = 0.0f;
            ok = parse_real(text, v, failure.message);
            if (ok) *static_cast<float*>(t.where) = v;
        }
        if (!ok) failure.status = ReadStatus::bad_input;
        ++filled;
        return ok;
    };

    std::string_view s;
    while (!done()) {
        if (!next_line(s)) return {ReadStatus::end_of_input, {}};
        if (!s.empty() && s.back() == '\r') s.remove_suffix(1);
        if (!s.empty() && s.back() == end_of_file_character) return {ReadStatus::end_of_input, {}};

        std::size_t pos = 0;
        while (!done()) {
            while (pos < s.size() && is_blank(s[pos])) ++pos;
            if (pos >= s.size()) break;  // the line end separates like a blank
            const char c = s[pos];
            if (c == '/') return {};
            if (c == ',') {
                ++pos;
                if (after_value) {
                    after_value = false;
                } else {
                    ++filled;  // a null: the target keeps its value
                }
                continue;
            }
            std::size_t end = pos;
            while (end < s.size() && !is_separator(s[end])) ++end;
            const std::string_view token = s.substr(pos, end - pos);
            pos = end;
            after_value = true;

            ReadResult failure;
            if (token[0] == '\'' || token[0] == '"') {
                failure.message = quoted(token) + " es un texto; se esperaba un numero";
                return {ReadStatus::bad_input, failure.message};
            }
            const auto star = token.find('*');
            if (star == std::string_view::npos) {
                if (!store(token, failure)) return failure;
                continue;
            }
            // r*v or r*: the repeat count is unsigned decimal digits.
            std::int64_t count = 0;
            bool too_big = false;
            if (!accumulate(token.substr(0, star), 10, int32_max, count, too_big) || too_big) {
                const bool integer = targets[filled].kind == Target::Kind::integer;
                failure.message = quoted(token) + (integer ? " no es un numero entero valido"
                                                           : " no es un numero real valido");
                return {ReadStatus::bad_input, failure.message};
            }
            if (count == 0) return {ReadStatus::bad_input, quoted(token) + ": el factor de repeticion es cero"};
            const std::string_view repeated = token.substr(star + 1);
            if (repeated.find('*') != std::string_view::npos) {
                return {ReadStatus::bad_input, quoted(token) + ": hay un segundo \"*\""};
            }
            if (!repeated.empty() && (repeated[0] == '\'' || repeated[0] == '"')) {
                return {ReadStatus::bad_input, quoted(token) + " es un texto; se esperaba un numero"};
            }
            for (std::int64_t k = 0; k < count && !done(); ++k) {
                if (repeated.empty()) {
                    ++filled;  // r*: r nulls
                } else if (!store(repeated, failure)) {
                    return failure;
                }
            }
        }
        // A request still open goes on with the next line; a "/" or the
        // last target ends it, and the rest of this line is discarded.
    }
    return {};
}

}  // namespace riego
