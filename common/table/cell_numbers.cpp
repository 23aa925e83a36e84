#include "table/cell_numbers.hpp"

namespace riego {
namespace {

constexpr float power_of_ten[short_cell_digits + 1] = {1, 10, 100, 1000, 10'000, 100'000, 1'000'000, 10'000'000};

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
    // D < 2^24 and 10^fraction <= 10^7 are exact floats, and a division is
    // rounded once, to the nearest float, ties to even: the float nearest
    // D / 10^fraction (the fast path of Clinger's conversion). It raises
    // none of the flags of a fault.
    const float q = static_cast<float>(D) / power_of_ten[fraction];
    value = negative ? -q : q;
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
