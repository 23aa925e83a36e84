#include "free_input.hpp"

#include <cerrno>
#include <cfenv>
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
    // strtof rounds the decimal text directly to the nearest float. It raises
    // the overflow and underflow flags on its way, so it runs with the traps
    // held and the flags it raised are dropped.
    const std::string copy(text);
    std::fenv_t environment;
    std::feholdexcept(&environment);
    errno = 0;
    const float v = std::strtof(copy.c_str(), nullptr);
    const bool overflow = errno == ERANGE && std::isinf(v);
    std::fesetenv(&environment);
    if (overflow) {
        message = quoted(text) + " esta fuera del rango de los numeros reales de precision simple";
        return false;
    }
    value = v;
    return true;
}

ReadResult read_values(std::span<const Target> targets, NextLine next_line, std::string& line) {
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

    while (!done()) {
        if (!next_line(line)) return {ReadStatus::end_of_input, {}};
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.back() == end_of_file_character) return {ReadStatus::end_of_input, {}};

        const std::string_view s = line;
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
