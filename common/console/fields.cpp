#include "console/fields.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>

namespace riego {
namespace {

// The exact decimal expansion of a finite float, |v| = 0.d1 d2 d3 ... x 10^point,
// with no leading zero digit (no digits at all for zero).
struct Decimal {
    std::array<char, 128> digit{};  // a float has at most 112 significant digits
    int count = 0;
    int point = 0;
    bool negative = false;

    bool is_zero() const { return count == 0; }
    char at(int i) const { return i >= 0 && i < count ? digit[static_cast<std::size_t>(i)] : '0'; }
};

// Big natural number in base 10^9, least significant limb first: enough for
// 2^24 * 2^104 (float maximum) and 2^24 * 5^149 (smallest subnormal).
struct Natural {
    static constexpr std::uint32_t base = 1'000'000'000;
    std::array<std::uint32_t, 16> limb{};
    int size = 1;

    void multiply(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (int i = 0; i < size; ++i) {
            const std::uint64_t t = std::uint64_t{limb[static_cast<std::size_t>(i)]} * factor + carry;
            limb[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(t % base);
            carry = t / base;
        }
        if (carry != 0) limb[static_cast<std::size_t>(size++)] = static_cast<std::uint32_t>(carry);
    }
};

Decimal exact_decimal(float v) {
    const auto bits = std::bit_cast<std::uint32_t>(v);
    Decimal r;
    r.negative = (bits >> 31) != 0;
    const std::uint32_t biased = (bits >> 23) & 0xFFu;
    std::uint32_t mantissa = bits & 0x7FFFFFu;
    int exponent2 = 0;  // |v| = mantissa * 2^exponent2
    if (biased == 0) {
        exponent2 = -149;
    } else {
        mantissa |= 0x800000u;
        exponent2 = static_cast<int>(biased) - 150;
    }
    if (mantissa == 0) return r;

    Natural n;
    n.limb[0] = mantissa % Natural::base;
    if (mantissa >= Natural::base) n.limb[n.size++] = mantissa / Natural::base;
    int scale = 0;  // |v| = n * 10^-scale
    // Powers of 2 and 5 in chunks that keep limb * factor within 64 bits.
    constexpr int chunk2 = 29, chunk5 = 13;  // 2^29 and 5^13 are below 2^32
    for (; exponent2 >= chunk2; exponent2 -= chunk2) n.multiply(1u << chunk2);
    if (exponent2 > 0) n.multiply(1u << exponent2);
    for (; exponent2 <= -chunk5; exponent2 += chunk5, scale += chunk5) n.multiply(1220703125u);  // 5^13
    if (exponent2 < 0) {
        std::uint32_t power5 = 1;
        for (; exponent2 < 0; ++exponent2, ++scale) power5 *= 5;
        n.multiply(power5);
    }

    // Digits of n, most significant first.
    std::array<char, 160> text{};
    int length = 0;
    for (int i = n.size - 1; i >= 0; --i) {
        std::uint32_t l = n.limb[static_cast<std::size_t>(i)];
        std::array<char, 9> nine{};
        for (int k = 8; k >= 0; --k) {
            nine[static_cast<std::size_t>(k)] = static_cast<char>('0' + l % 10);
            l /= 10;
        }
        for (char c : nine) text[static_cast<std::size_t>(length++)] = c;
    }
    int first = 0;
    while (first < length && text[static_cast<std::size_t>(first)] == '0') ++first;
    int last = length;
    while (last > first && text[static_cast<std::size_t>(last - 1)] == '0') --last;
    r.count = last - first;
    std::copy(text.begin() + first, text.begin() + last, r.digit.begin());
    r.point = (length - first) - scale;
    return r;
}

// Keeps the first `keep` digits, rounding half away from zero on the rest.
void round_to(Decimal& x, int keep) {
    if (x.is_zero() || keep >= x.count) return;
    const bool up = keep >= 0 && x.digit[static_cast<std::size_t>(keep)] >= '5';
    if (keep <= 0) {
        x.count = 0;
        if (up) {  // 0.5.. rounded at its own leading digit: one unit of 10^point
            x.digit[0] = '1';
            x.count = 1;
            x.point += 1;
        }
        return;
    }
    x.count = keep;
    if (up) {
        int i = keep - 1;
        while (i >= 0 && x.digit[static_cast<std::size_t>(i)] == '9') --i;
        if (i < 0) {
            x.digit[0] = '1';
            x.count = 1;
            x.point += 1;
            return;
        }
        ++x.digit[static_cast<std::size_t>(i)];
        x.count = i + 1;
    }
    while (x.count > 0 && x.digit[static_cast<std::size_t>(x.count - 1)] == '0') --x.count;
}

constexpr int significant_digits = 7;

int digit_count(std::uint64_t n) {
    int k = 0;
    for (; n != 0; n /= 10) ++k;
    return k;
}

// The decimal of |v| rounded to d decimals, or to 7 significant digits when
// d decimals would show more: the digits and the point of the shown value.
//
// The usual fields take a short road in 64-bit integers: with |v| = m 2^e,
// T = floor(m 10^d 2^e) counts the digits that d decimals would show, and the
// shown value is R = floor(m 10^s 2^e + 1/2) for s = d, or s = d - (digits(T)
// - 7). Everything else goes through the exact expansion.
Decimal rounded_for_field(float v, int d) {
    static constexpr std::uint64_t power10[] = {1,       10,       100,       1000,       10000,      100000,
                                                1000000, 10000000, 100000000, 1000000000, 10000000000, 100000000000};
    const auto bits = std::bit_cast<std::uint32_t>(v);
    const std::uint32_t biased = (bits >> 23) & 0xFFu;
    const std::uint64_t m = biased == 0 ? (bits & 0x7FFFFFu) : ((bits & 0x7FFFFFu) | 0x800000u);
    const int e = biased == 0 ? -149 : static_cast<int>(biased) - 150;
    if (m != 0 && d <= 11 && e >= -62 && e <= 0) {
        const int shift = -e;
        const std::uint64_t T = (m * power10[d]) >> shift;
        const int shown = digit_count(T);
        const int s = shown > significant_digits ? d - (shown - significant_digits) : d;
        if (s >= 0) {
            const std::uint64_t N = m * power10[s];
            const std::uint64_t R = shift == 0 ? N : (N + (std::uint64_t{1} << (shift - 1))) >> shift;
            Decimal x;
            x.negative = (bits >> 31) != 0;
            const int count = digit_count(R);
            x.point = count - s;
            std::uint64_t r = R;
            for (int i = count - 1; i >= 0; --i, r /= 10) x.digit[static_cast<std::size_t>(i)] = static_cast<char>('0' + r % 10);
            x.count = count;
            while (x.count > 0 && x.digit[static_cast<std::size_t>(x.count - 1)] == '0') --x.count;
            return x;
        }
    }
    Decimal x = exact_decimal(v);
    round_to(x, std::min(x.point + d, significant_digits));  // digits down to the last decimal: point + d
    return x;
}

void append_aligned(std::string& out, const char* text, int length, int w) {
    if (length > w) {
        out.append(static_cast<std::size_t>(std::max(w, 0)), '*');
        return;
    }
    out.append(static_cast<std::size_t>(w - length), ' ');
    out.append(text, static_cast<std::size_t>(length));
}

bool is_finite(float v) {
    return ((std::bit_cast<std::uint32_t>(v) >> 23) & 0xFFu) != 0xFFu;
}

}  // namespace

void append_fixed(std::string& out, float v, int w, int d) {
    if (!is_finite(v) || d < 0) {
        out.append(static_cast<std::size_t>(std::max(w, 0)), '*');
        return;
    }
    const Decimal x = rounded_for_field(v, d);

    std::array<char, 192> text{};
    int n = 0;
    const auto put = [&](char c) {
        if (n < static_cast<int>(text.size())) text[static_cast<std::size_t>(n)] = c;
        ++n;
    };
    if (x.negative && !x.is_zero()) put('-');
    if (!x.is_zero() && x.point > 0) {
        for (int i = 0; i < x.point; ++i) put(x.at(i));
    } else if (d == 0) {
        put('0');
    }
    put('.');
    for (int j = 0; j < d; ++j) put(x.is_zero() ? '0' : x.at(x.point + j));
    if (n > static_cast<int>(text.size())) {  // wider than any screen field
        append_aligned(out, "", w + 1, w);
        return;
    }
    append_aligned(out, text.data(), n, w);
}

void append_integer(std::string& out, std::int32_t v, int w) {
    std::array<char, 12> text{};
    const auto [end, ec] = std::to_chars(text.data(), text.data() + text.size(), v);
    (void)ec;
    append_aligned(out, text.data(), static_cast<int>(end - text.data()), w);
}

void append_text(std::string& out, std::string_view text, int w) {
    if (w <= 0) return;
    const auto width = static_cast<std::size_t>(w);
    if (text.size() >= width) {
        out.append(text.substr(0, width));
    } else {
        out.append(width - text.size(), ' ');
        out.append(text);
    }
}

void append_free_real(std::string& out, float v) {
    constexpr int width = 15;
    if (!is_finite(v)) {
        const bool nan = (std::bit_cast<std::uint32_t>(v) & 0x7FFFFFu) != 0;
        const std::string_view t = nan ? "NaN" : (std::signbit(v) ? "-Infinity" : "Infinity");
        append_aligned(out, t.data(), static_cast<int>(t.size()), width);
        return;
    }
    Decimal x = exact_decimal(v);
    // 1 <= |v| < 10^7 exactly when the leading digit stands at 10^0 .. 10^6.
    if (!x.is_zero() && x.point >= 1 && x.point <= 7) {
        append_fixed(out, v, width, 6);
        return;
    }
    round_to(x, significant_digits);
    std::array<char, 16> text{};
    int n = 0;
    if (x.negative && !x.is_zero()) text[static_cast<std::size_t>(n++)] = '-';
    text[static_cast<std::size_t>(n++)] = x.at(0);
    text[static_cast<std::size_t>(n++)] = '.';
    for (int i = 1; i < significant_digits; ++i) text[static_cast<std::size_t>(n++)] = x.at(i);
    const int exponent = x.is_zero() ? 0 : x.point - 1;
    const int magnitude = exponent < 0 ? -exponent : exponent;
    text[static_cast<std::size_t>(n++)] = 'E';
    text[static_cast<std::size_t>(n++)] = exponent < 0 ? '-' : '+';
    text[static_cast<std::size_t>(n++)] = static_cast<char>('0' + magnitude / 10);
    text[static_cast<std::size_t>(n++)] = static_cast<char>('0' + magnitude % 10);
    append_aligned(out, text.data(), n, width);
}

std::string fixed_field(float v, int w, int d) {
    std::string s;
    append_fixed(s, v, w, d);
    return s;
}

std::string integer_field(std::int32_t v, int w) {
    std::string s;
    append_integer(s, v, w);
    return s;
}

std::string free_real_field(float v) {
    std::string s;
    append_free_real(s, v);
    return s;
}

}  // namespace riego
