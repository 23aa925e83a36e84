#include "table/cell_numbers.hpp"

#include <bit>

namespace riego {
namespace {

constexpr std::uint32_t power_of_ten[short_cell_digits + 1] = {1, 10, 100, 1000, 10'000, 100'000, 1'000'000, 10'000'000};

int bit_length(std::uint64_t n) { return static_cast<int>(std::bit_width(n)); }

}  // namespace

bool short_cell_real(std::string_view text, float& value) {
    const char* p = text.data();
    const char* const end = p + text.size();
    const bool negative = p != end && *p == '-';
    if (p != end && (*p == '-' || *p == '+')) ++p;
    // The digits as one integer D (wrapping, harmlessly, where there are
    // too many to be read here), and how many follow the point.
    std::uint64_t D = 0;
    const char* const first = p;
    for (; p != end && *p >= '0' && *p <= '9'; ++p) D = D * 10 + static_cast<std::uint64_t>(*p - '0');
    std::size_t digits = static_cast<std::size_t>(p - first), fraction = 0;
    if (p != end && (*p == '.' || *p == ',')) {
        const char* const after_point = ++p;
        for (; p != end && *p >= '0' && *p <= '9'; ++p) D = D * 10 + static_cast<std::uint64_t>(*p - '0');
        fraction = static_cast<std::size_t>(p - after_point);
        digits += fraction;
    }
    if (p != end || digits == 0 || digits > short_cell_digits) return false;
    const std::uint32_t sign = negative ? 0x80000000u : 0u;
    if (D == 0) {
        value = std::bit_cast<float>(sign);
        return true;
    }
    // D / 10^fraction as q * 2^-s, q the quotient of 26 bits or more and
    // `sticky` whether it cut anything off; D < 2^24 and 10^fraction < 2^24
    // keep D * 2^s within 52 bits.
    const std::uint64_t P = power_of_ten[fraction];
    const int s = 27 + bit_length(P) - bit_length(D);
    const std::uint64_t numerator = std::uint64_t{D} << s;
    const std::uint64_t q = numerator / P;
    const bool sticky = numerator % P != 0;
    // Rounded to 24 bits, to nearest, ties to even.
    const int shift = bit_length(q) - 24;
    std::uint64_t mantissa = q >> shift;
    const std::uint64_t low = q & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    if (low > half || (low == half && (sticky || (mantissa & 1) != 0))) ++mantissa;
    int e2 = shift - s;
    if (mantissa == (std::uint64_t{1} << 24)) {
        mantissa >>= 1;
        ++e2;
    }
    // 10^-7 <= value < 10^7: always a normal float.
    const auto biased = static_cast<std::uint32_t>(e2 + 23 + 127);  // the mantissa's leading bit is bit 23
    value = std::bit_cast<float>(sign | (biased << 23) | (static_cast<std::uint32_t>(mantissa) & 0x7FFFFFu));
    return true;
}

bool short_cell_integer(std::string_view text, std::int32_t& value) {
    std::size_t i = 0;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    if (i == text.size() || text.size() - i > 9) return false;
    std::int32_t v = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    value = negative ? -v : v;
    return true;
}

}  // namespace riego
