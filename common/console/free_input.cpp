#include "console/free_input.hpp"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace riego {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_separator(char c) { return is_blank(c) || c == ',' || c == '/'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_quote(char c) { return c == '\'' || c == '"'; }

// The number of bytes from p that are decimal digits, up to n; eight at a
// time while they are, as a long value's digits are.
std::size_t digits_at(const char* p, std::size_t n) {
    constexpr std::uint64_t high_nibbles = 0xF0F0F0F0F0F0F0F0u, threes = 0x3030303030303030u,
                            sixes = 0x0606060606060606u;
    std::size_t j = 0;
    for (; j + 8 <= n; j += 8) {
        std::uint64_t w = 0;
        std::memcpy(&w, p + j, 8);
        // Every byte is 0x30 to 0x3F, and adding 6 leaves it below 0x40
        // (no byte then carries into the next): '0' to '9'.
        if ((w & high_nibbles) != threes || ((w + sixes) & high_nibbles) != threes) break;
    }
    while (j < n && is_digit(p[j])) ++j;
    return j;
}

// A report quotes the offending text up to here, then "...".
constexpr std::size_t quoted_length = 40;

// The first characters of a text and its length: all that a report of it
// quotes, however long the text.
class TextHead {
public:
    void add(const char* p, std::size_t n) {
        if (length_ < quoted_length) {
            const auto k = static_cast<std::size_t>(std::min<std::uint64_t>(n, quoted_length - length_));
            std::memcpy(bytes_ + length_, p, k);
        }
        length_ += n;
    }
    std::uint64_t length() const { return length_; }
    bool empty() const { return length_ == 0; }
    char first() const { return bytes_[0]; }

    // The text as it can stand on one line of an error report.
    std::string quoted() const {
        std::string q = "\"";
        const auto shown = static_cast<std::size_t>(std::min<std::uint64_t>(length_, quoted_length));
        for (std::size_t i = 0; i < shown; ++i) {
            const auto c = static_cast<unsigned char>(bytes_[i]);
            if (c >= 0x20 && c < 0x7F) {
                q += static_cast<char>(c);
            } else {
                constexpr char hex[] = "0123456789ABCDEF";
                q += "\\x";
                q += hex[c >> 4];
                q += hex[c & 0xF];
            }
        }
        if (length_ > quoted_length) q += "...";
        q += '"';
        return q;
    }

private:
    char bytes_[quoted_length] = {};
    std::uint64_t length_ = 0;
};

TextHead head_of(std::string_view text) {
    TextHead head;
    head.add(text.data(), text.size());
    return head;
}

// The words of the reports, after the quoted text.
const char* not_a_number(Target::Kind kind) {
    return kind == Target::Kind::integer ? " no es un numero entero valido" : " no es un numero real valido";
}
const char* out_of_range(Target::Kind kind) {
    return kind == Target::Kind::integer ? " esta fuera del rango de los enteros de 32 bits"
                                         : " esta fuera del rango de los numeros reales de precision simple";
}
constexpr const char* a_text = " es un texto; se esperaba un numero";
constexpr const char* a_zero_count = ": el factor de repeticion es cero";
constexpr const char* a_second_star = ": hay un segundo \"*\"";

int digit_value(char c) {
    if (is_digit(c)) return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    return 99;
}

constexpr std::int64_t int32_max = 2147483647;

enum class Conversion { value, not_a_number, out_of_range };

// An integer's text, a character at a time: [sign]decimal digits, or
// radix#digits. Once a character makes it no integer, nothing after can.
class IntegerScan {
public:
    void feed(const char* p, std::size_t n) {
        for (std::size_t i = 0; i < n && state_ != State::dead; ++i) take(p[i]);
    }
    bool dead() const { return state_ == State::dead; }

    Conversion finish(std::int32_t& v) const {
        switch (state_) {
            case State::decimal:
                if (too_big_ || (!negative_ && value_ > int32_max)) return Conversion::out_of_range;
                v = static_cast<std::int32_t>(negative_ ? -value_ : value_);
                return Conversion::value;
            case State::radix:
                if (too_big_) return Conversion::out_of_range;
                v = static_cast<std::int32_t>(value_);
                return Conversion::value;
            default: return Conversion::not_a_number;
        }
    }

private:
    enum class State : std::uint8_t { start, sign, decimal, radix_start, radix, dead };

    // Digits beyond `limit` are still checked, no longer added.
    void accumulate(int d, std::int64_t limit) {
        if (too_big_) return;
        value_ = value_ * radix_ + d;
        if (value_ > limit) too_big_ = true;
    }

    void take(char c) {
        switch (state_) {
            case State::start:
                if (c == '+' || c == '-') {
                    negative_ = c == '-';
                    signed_ = true;
                    state_ = State::sign;
                    return;
                }
                if (c == '#') {  // no radix in front: 16
                    radix_ = 16;
                    state_ = State::radix_start;
                    return;
                }
                [[fallthrough]];
            case State::sign:
                state_ = is_digit(c) ? State::decimal : State::dead;
                value_ = c - '0';
                return;
            case State::decimal:
                if (is_digit(c)) {
                    accumulate(c - '0', int32_max + 1);
                    return;
                }
                // The digits so far were the radix: decimal, unsigned, from 2 to 36.
                if (c == '#' && !signed_ && !too_big_ && value_ >= 2 && value_ <= 36) {
                    radix_ = static_cast<int>(value_);
                    value_ = 0;
                    state_ = State::radix_start;
                    return;
                }
                state_ = State::dead;
                return;
            case State::radix_start:
            case State::radix: {
                const int d = digit_value(c);
                if (d >= radix_) {
                    state_ = State::dead;
                    return;
                }
                accumulate(d, int32_max);
                state_ = State::radix;
                return;
            }
            case State::dead: return;
        }
    }

    State state_ = State::start;
    bool negative_ = false;
    bool signed_ = false;  // a sign came first: no radix can follow
    bool too_big_ = false;
    int radix_ = 10;
    std::int64_t value_ = 0;
};

// The usual real typed at a prompt: D x 10^k with D of at most 19 digits and
// |k| <= 19, converted exactly in integers, rounded to the nearest float
// (ties to even), touching no floating-point state. False outside the range
// of normal floats; the general conversion then takes over.
bool short_decimal_to_float(bool negative, std::uint64_t D, int k, float& value) {
    __extension__ using u128 = unsigned __int128;
    const auto bit_length = [](u128 n) {
        const auto high = static_cast<std::uint64_t>(n >> 64);
        return static_cast<int>(high != 0 ? 64 + std::bit_width(high) : std::bit_width(static_cast<std::uint64_t>(n)));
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

// A real's text as it streams, reduced as it comes to what its rounding
// needs: value = 0.d1d2...dn x 10^(point + exponent), of whose significant
// digits the first `kept` are kept, and of the rest whether any is not zero.
// That rounds the same as the whole text, since every float and every point
// halfway between two floats has at most 113 significant digits.
//
// The power of ten is the typed exponent plus the place of the point among
// the digits, which a long mantissa makes as long as itself: 1 and a million
// zeros, e-1000001, is 0.1. The two are added as they stand and only their
// sum is clamped. The exponent saturates at `exponent_cap`: to bring a larger
// one back into the float range the mantissa would need more digits than any
// input holds, and the place of the point, counted in 64 bits, stays below
// the number of digits read.
class RealScan {
public:
    void feed(const char* p, std::size_t n) {
        for (std::size_t i = 0; i < n;) {
            const char c = p[i];
            switch (state_) {
                case State::start:
                    if (c == '+' || c == '-') {
                        negative_ = c == '-';
                        state_ = State::sign;
                        ++i;
                        continue;
                    }
                    [[fallthrough]];
                case State::sign:
                    if (is_digit(c)) {
                        state_ = State::integer_part;  // the digits are taken below
                        continue;
                    }
                    if (c == '.') {
                        state_ = State::fraction;
                        ++i;
                        continue;
                    }
                    state_ = State::dead;
                    return;
                case State::integer_part:
                case State::fraction:
                    if (is_digit(c)) {
                        const std::size_t j = i + digits_at(p + i, n - i);
                        take_digits(p + i, j - i, state_ == State::fraction);
                        i = j;
                        continue;
                    }
                    if (c == '.' && state_ == State::integer_part) {
                        state_ = State::fraction;
                        ++i;
                        continue;
                    }
                    if ((c == 'e' || c == 'E') && any_digit_) {
                        state_ = State::exponent_mark;
                        ++i;
                        continue;
                    }
                    state_ = State::dead;
                    return;
                case State::exponent_mark:
                    if (c == '+' || c == '-') {
                        exponent_negative_ = c == '-';
                        state_ = State::exponent_sign;
                        ++i;
                        continue;
                    }
                    [[fallthrough]];
                case State::exponent_sign:
                case State::exponent_digits: {
                    if (!is_digit(c)) {
                        state_ = State::dead;
                        return;
                    }
                    state_ = State::exponent_digits;
                    const int d = c - '0';
                    exponent_ = exponent_ > (exponent_cap - d) / 10 ? exponent_cap : exponent_ * 10 + d;
                    ++i;
                    continue;
                }
                case State::dead: return;
            }
        }
    }
    bool dead() const { return state_ == State::dead; }

    Conversion finish(float& v) const {
        const bool complete = state_ == State::integer_part || (state_ == State::fraction && any_digit_) ||
                              state_ == State::exponent_digits;
        if (!complete) return Conversion::not_a_number;
        if (significant_ == 0) {
            v = negative_ ? -0.0f : 0.0f;
            return Conversion::value;
        }
        const std::int64_t power = point_ + (exponent_negative_ ? -exponent_ : exponent_);
        if (significant_ <= 19) {
            std::uint64_t D = 0;
            for (std::size_t i = 0; i < significant_; ++i) D = D * 10 + static_cast<std::uint64_t>(digits_[i] - '0');
            const std::int64_t k = power - static_cast<std::int64_t>(significant_);
            if (k >= -19 && k <= 19 && short_decimal_to_float(negative_, D, static_cast<int>(k), v)) {
                return Conversion::value;
            }
        }
        return long_decimal_to_float(power, v) ? Conversion::value : Conversion::out_of_range;
    }

private:
    enum class State : std::uint8_t {
        start, sign, integer_part, fraction, exponent_mark, exponent_sign, exponent_digits, dead
    };
    static constexpr std::size_t kept = 200;
    static constexpr std::int64_t exponent_cap = 1'000'000'000'000'000'000;  // 10^18
    // Beyond 10^1000 any 0.d1d2... is above the largest float, below
    // 10^-1000 under half the smallest: strtof sees it as it is, and the
    // restated text stays short.
    static constexpr std::int64_t power_limit = 1000;

    void take_digits(const char* p, std::size_t n, bool fraction) {
        any_digit_ = true;
        std::size_t k = 0;
        if (significant_ == 0) {  // leading zeros: only their place counts
            while (k < n && p[k] == '0') ++k;
            if (fraction) point_ -= static_cast<std::int64_t>(k);
        }
        const std::size_t rest = n - k;
        if (rest == 0) return;
        if (!fraction) point_ += static_cast<std::int64_t>(rest);
        if (significant_ < kept) {
            const auto m = static_cast<std::size_t>(std::min<std::uint64_t>(rest, kept - significant_));
            std::memcpy(digits_ + significant_, p + k, m);
            k += m;
        }
        if (!dropped_non_zero_) {
            for (; k + 8 <= n && std::memcmp(p + k, "00000000", 8) == 0; k += 8) {
            }
            for (; k < n && !dropped_non_zero_; ++k) dropped_non_zero_ = p[k] != '0';
        }
        significant_ += rest;
    }

    // The digits restated as at most `kept` of them, one non-zero digit
    // standing for the dropped ones, and a power of ten; strtof reads that.
    // It raises the overflow and underflow flags on its way, so it runs with
    // the traps held and the flags it raised are dropped. False beyond the
    // float range.
    bool long_decimal_to_float(std::int64_t power, float& v) const {
        char restated[kept + 16];  // [-] 0. digits [1] e [-] exponent
        std::size_t n = 0;
        if (negative_) restated[n++] = '-';
        restated[n++] = '0';
        restated[n++] = '.';
        const auto shown = static_cast<std::size_t>(std::min<std::uint64_t>(significant_, kept));
        std::memcpy(restated + n, digits_, shown);
        n += shown;
        if (dropped_non_zero_) restated[n++] = '1';
        restated[n++] = 'e';
        // A sign and four digits always fit.
        const std::int64_t clamped = std::clamp(power, -power_limit, power_limit);
        n = static_cast<std::size_t>(std::to_chars(restated + n, restated + sizeof restated - 1, clamped).ptr - restated);
        restated[n] = '\0';

        std::fenv_t environment;
        std::feholdexcept(&environment);
        errno = 0;
        const float f = std::strtof(restated, nullptr);
        const bool overflow = errno == ERANGE && std::isinf(f);
        std::fesetenv(&environment);
        if (overflow) return false;
        v = f;
        return true;
    }

    State state_ = State::start;
    bool negative_ = false;
    bool any_digit_ = false;         // a mantissa digit, leading zeros included
    bool dropped_non_zero_ = false;  // a significant digit beyond the kept ones is not zero
    bool exponent_negative_ = false;
    std::uint64_t significant_ = 0;  // significant digits read, kept or not
    std::int64_t point_ = 0;         // where the point stands after the first significant digit
    std::int64_t exponent_ = 0;      // the typed exponent's magnitude, saturated
    char digits_[kept] = {};
};

// One value's text as it streams, up to the separator that ends it: the
// whole text, or r*v, with the value's conversions made as it comes. A
// verdict that nothing after can change is reached as early as it can be.
class Token {
public:
    enum class Verdict { open, text, not_a_number, zero_count, second_star };

    explicit Token(Target::Kind kind = Target::Kind::real) : kind_(kind) {}

    void feed(const char* p, std::size_t n) {
        if (n == 0) return;
        if (head_.empty() && is_quote(p[0])) verdict_ = Verdict::text;  // checked before anything else
        head_.add(p, n);
        if (verdict_ != Verdict::open) return;
        if (!starred_) {
            const char* star = static_cast<const char*>(std::memchr(p, '*', n));
            const std::size_t m = star != nullptr ? static_cast<std::size_t>(star - p) : n;
            take_count(p, m);
            if (kind_ == Target::Kind::integer) {
                integer_.feed(p, m);
            } else {
                real_.feed(p, m);
            }
            // No star after this can help: the text before it, the repeat
            // count, holds the same character that is no digit.
            if (kind_ == Target::Kind::integer ? integer_.dead() : real_.dead()) {
                verdict_ = Verdict::not_a_number;
                return;
            }
            if (star == nullptr) return;
            starred_ = true;
            if (!count_valid_ || !count_seen_) {
                verdict_ = Verdict::not_a_number;
                return;
            }
            if (count_ == 0) {
                verdict_ = Verdict::zero_count;
                return;
            }
            integer_ = {};
            real_ = {};
            p = star + 1;
            n -= m + 1;
        }
        if (std::memchr(p, '*', n) != nullptr) {
            verdict_ = Verdict::second_star;
            return;
        }
        repeated_.add(p, n);
        integer_.feed(p, n);
        real_.feed(p, n);
    }

    // Reported now: decided, and the text it quotes known.
    bool report_ready() const { return verdict_ != Verdict::open && head_.length() > quoted_length; }
    bool decided() const { return verdict_ != Verdict::open; }
    std::string report() const {
        switch (verdict_) {
            case Verdict::text: return head_.quoted() + a_text;
            case Verdict::not_a_number: return head_.quoted() + not_a_number(kind_);
            case Verdict::zero_count: return head_.quoted() + a_zero_count;
            case Verdict::second_star: return head_.quoted() + a_second_star;
            case Verdict::open: break;
        }
        return {};
    }

    bool starred() const { return starred_; }
    std::int64_t count() const { return count_; }
    bool nothing_repeated() const { return repeated_.empty(); }
    bool text_repeated() const { return !repeated_.empty() && is_quote(repeated_.first()); }
    std::string report_of_text_repeated() const { return head_.quoted() + a_text; }

    // The value for a target of `kind` (the token's own kind unless starred):
    // its bits, or false and the report.
    bool value(Target::Kind kind, std::uint32_t& bits, std::string& message) const {
        Conversion c = Conversion::not_a_number;
        if (kind == Target::Kind::integer) {
            std::int32_t v = 0;
            c = integer_.finish(v);
            bits = std::bit_cast<std::uint32_t>(v);
        } else {
            float v = 0;
            c = real_.finish(v);
            bits = std::bit_cast<std::uint32_t>(v);
        }
        if (c == Conversion::value) return true;
        message = (starred_ ? repeated_ : head_).quoted() +
                  (c == Conversion::not_a_number ? not_a_number(kind) : out_of_range(kind));
        return false;
    }

private:
    // The repeat count: unsigned decimal digits, at most the largest int32.
    void take_count(const char* p, std::size_t n) {
        if (n > 0) count_seen_ = true;
        for (std::size_t i = 0; i < n && count_valid_; ++i) {
            if (!is_digit(p[i])) {
                count_valid_ = false;
                break;
            }
            count_ = count_ * 10 + (p[i] - '0');
            if (count_ > int32_max) count_valid_ = false;
        }
    }

    Target::Kind kind_;  // of the target the value starts at
    Verdict verdict_ = Verdict::open;
    TextHead head_;      // the whole text
    bool starred_ = false;
    bool count_seen_ = false, count_valid_ = true;
    std::int64_t count_ = 0;
    TextHead repeated_;  // after the star
    IntegerScan integer_;
    RealScan real_;
};

// One request: the targets, how far they are filled, and the values of the
// line being read, which take effect at its end.
class Request {
public:
    explicit Request(std::span<const Target> targets) : targets_(targets) {}

    ReadResult read(NextPiece next) {
        LinePiece piece;
        while (next(piece)) {  // a line begins
            Step step = Step::more;
            LineEnd end;
            Held held;
            for (;;) {
                end.add(piece.bytes);
                if (piece.ends_line) break;
                if (step == Step::more) step = take_part(piece.bytes, held);
                if (step == Step::failed) return failure_;
                if (!next(piece)) piece = {{}, true};  // a source's last line in pieces ends with the input
            }
            // The end rule first: a Ctrl-Z line gives nothing.
            if (end.ends_input()) return {ReadStatus::end_of_input, {}};
            if (step == Step::more) step = take_last(piece.bytes, held);
            if (step == Step::more) step = end_line();
            if (step == Step::failed) return failure_;
            commit();
            if (step == Step::done) return {};
            // A request still open goes on with the next line; a "/" or the
            // last target ends it, and the rest of its line is discarded.
        }
        return {ReadStatus::end_of_input, {}};
    }

private:
    enum class Step { more, done, failed };

    // The last bytes of a line in pieces that may yet be its end ("\x1A",
    // "\r" or both): they are read once the next piece shows they are not.
    struct Held {
        char bytes[2] = {0, 0};
        std::size_t n = 0;
    };

    bool full() const { return filled_ >= targets_.size(); }

    Step fail(std::string message) {
        failure_ = {ReadStatus::bad_input, std::move(message)};
        return Step::failed;
    }

    // A piece that does not end its line.
    Step take_part(std::string_view bytes, Held& held) {
        if (bytes.empty()) return Step::more;
        const std::size_t total = held.n + bytes.size();
        const auto at = [&](std::size_t i) { return i < held.n ? held.bytes[i] : bytes[i - held.n]; };
        std::size_t hold = 0;
        if (at(total - 1) == '\r') {
            hold = total >= 2 && at(total - 2) == end_of_file_character ? 2 : 1;
        } else if (at(total - 1) == end_of_file_character) {
            hold = 1;
        }
        Held next_held;
        for (std::size_t i = 0; i < hold; ++i) next_held.bytes[i] = at(total - hold + i);
        next_held.n = hold;
        const Step step = take_bytes(bytes, held, total - hold);
        held = next_held;
        return step;
    }

    // The piece that ends its line, known not to end the input: a carriage
    // return before the line feed is dropped.
    Step take_last(std::string_view bytes, const Held& held) {
        std::size_t total = held.n + bytes.size();
        const char last = bytes.empty() ? (held.n > 0 ? held.bytes[held.n - 1] : '\0') : bytes.back();
        if (total > 0 && last == '\r') --total;
        return take_bytes(bytes, held, total);
    }

    // The first `count` bytes of held + bytes.
    Step take_bytes(std::string_view bytes, const Held& held, std::size_t count) {
        const std::size_t from_held = std::min(held.n, count);
        Step step = take(held.bytes, from_held);
        if (step == Step::more && count > held.n) step = take(bytes.data(), count - held.n);
        return step;
    }

    // Bytes of the line, in order; a value may go on in the next bytes.
    Step take(const char* p, std::size_t n) {
        std::size_t pos = 0;
        while (!full()) {
            if (in_token_) {
                std::size_t end = pos + digits_at(p + pos, n - pos);  // digits are no separators
                while (end < n && !is_separator(p[end])) ++end;
                token_.feed(p + pos, end - pos);
                if (token_.report_ready()) return fail(token_.report());  // at once, whatever follows
                pos = end;
                if (pos == n) return Step::more;
                in_token_ = false;
                if (finish_token() == Step::failed) return Step::failed;
                continue;
            }
            while (pos < n && is_blank(p[pos])) ++pos;
            if (pos == n) return Step::more;
            const char c = p[pos];
            if (c == '/') return Step::done;
            if (c == ',') {
                ++pos;
                if (after_value_) {
                    after_value_ = false;
                } else {
                    ++filled_;  // a null: the target keeps its value
                }
                continue;
            }
            token_ = Token(targets_[filled_].kind);
            in_token_ = true;
            after_value_ = true;
        }
        return Step::done;
    }

    // The line end separates like a blank.
    Step end_line() {
        if (in_token_) {
            in_token_ = false;
            if (finish_token() == Step::failed) return Step::failed;
        }
        return full() ? Step::done : Step::more;
    }

    Step finish_token() {
        if (token_.decided()) return fail(token_.report());
        if (!token_.starred()) return store();
        if (token_.text_repeated()) return fail(token_.report_of_text_repeated());
        for (std::int64_t k = 0; k < token_.count() && !full(); ++k) {
            if (token_.nothing_repeated()) {
                ++filled_;  // r*: r nulls
            } else if (store() == Step::failed) {
                return Step::failed;
            }
        }
        return Step::more;
    }

    Step store() {
        std::uint32_t bits = 0;
        std::string message;
        if (!token_.value(targets_[filled_].kind, bits, message)) return fail(std::move(message));
        staged_[filled_] = bits;
        staged_set_[filled_] = true;
        ++filled_;
        return Step::more;
    }

    void commit() {
        for (std::size_t k = line_first_; k < filled_; ++k) {
            if (staged_set_[k]) std::memcpy(targets_[k].where, &staged_[k], 4);  // both kinds are 4 bytes
            staged_set_[k] = false;
        }
        line_first_ = filled_;
    }

    static_assert(sizeof(std::int32_t) == 4 && sizeof(float) == 4);
    std::span<const Target> targets_;
    std::size_t filled_ = 0;      // targets dealt with, by a value or a null
    std::size_t line_first_ = 0;  // the first target of the line being read
    bool after_value_ = false;    // a comma now separates rather than makes a null
    bool in_token_ = false;       // a value's text goes on
    Token token_;
    std::uint32_t staged_[most_targets] = {};
    bool staged_set_[most_targets] = {};
    ReadResult failure_;
};

}  // namespace

void LineEnd::add(std::string_view bytes) {
    if (bytes.size() >= 2) {
        last_[0] = bytes[bytes.size() - 2];
        last_[1] = bytes.back();
        seen_ = 2;
    } else if (bytes.size() == 1) {
        last_[0] = last_[1];
        last_[1] = bytes[0];
        seen_ = std::min(seen_ + 1, 2);
    }
}

bool LineEnd::ends_input() const {
    if (seen_ > 0 && last_[1] == '\r') return seen_ == 2 && last_[0] == end_of_file_character;
    return seen_ > 0 && last_[1] == end_of_file_character;
}

bool parse_integer(std::string_view text, std::int32_t& value, std::string& message) {
    IntegerScan scan;
    scan.feed(text.data(), text.size());
    const Conversion c = scan.finish(value);
    if (c == Conversion::value) return true;
    message = head_of(text).quoted() +
              (c == Conversion::not_a_number ? not_a_number(Target::Kind::integer) : out_of_range(Target::Kind::integer));
    return false;
}

bool parse_real(std::string_view text, float& value, std::string& message) {
    RealScan scan;
    scan.feed(text.data(), text.size());
    const Conversion c = scan.finish(value);
    if (c == Conversion::value) return true;
    message = head_of(text).quoted() +
              (c == Conversion::not_a_number ? not_a_number(Target::Kind::real) : out_of_range(Target::Kind::real));
    return false;
}

ReadResult read_values(std::span<const Target> targets, NextPiece next_piece) {
    if (targets.size() > most_targets) std::abort();  // a request of the programs asks for at most 8
    return Request(targets).read(next_piece);
}

}  // namespace riego
