#pragma once
// A 128-bit number divided by a 64-bit one whose top bit is set, the
// quotient known to fit 64 bits (high < divisor): what the software extended
// type's division and square root need, on the processor's own instruction
// where it has one (x86-64's div), and elsewhere in two 64-by-32-bit steps
// of long division, each a hardware 64-bit division and a correction of at
// most two.

#include <cstdint>

namespace riego::wide_divide {

struct QuotientRemainder {
    std::uint64_t quotient;
    std::uint64_t remainder;
};

// (high 2^64 + low) / divisor by long division in base 2^32. The divisor is
// normalized, so that each estimated quotient digit, from the divisor's top
// 32 bits, is at most 2 too large.
constexpr QuotientRemainder divide_portably(std::uint64_t high, std::uint64_t low,
                                            std::uint64_t divisor) noexcept {
    constexpr std::uint64_t base = std::uint64_t{1} << 32;
    const std::uint64_t d1 = divisor >> 32, d0 = divisor & (base - 1);
    const std::uint64_t n1 = low >> 32, n0 = low & (base - 1);
    // The digit of `top`, the current 96 bits (top 2^32 + next) over the divisor.
    const auto digit = [&](std::uint64_t top, std::uint64_t next) {
        std::uint64_t q = top / d1, rest = top - q * d1;
        while (q >= base || q * d0 > ((rest << 32) | next)) {
            --q;
            rest += d1;
            if (rest >= base) break;
        }
        return q;
    };
    const std::uint64_t q1 = digit(high, n1);
    const std::uint64_t middle = ((high << 32) | n1) - q1 * divisor;  // below the divisor
    const std::uint64_t q0 = digit(middle, n0);
    return {(q1 << 32) | q0, ((middle << 32) | n0) - q0 * divisor};
}

inline QuotientRemainder divide(std::uint64_t high, std::uint64_t low,
                                std::uint64_t divisor) noexcept {
#if defined(__x86_64__)
    std::uint64_t quotient = 0, remainder = 0;
    asm("divq %4" : "=a"(quotient), "=d"(remainder) : "a"(low), "d"(high), "rm"(divisor));
    return {quotient, remainder};
#else
    return divide_portably(high, low, divisor);
#endif
}

}  // namespace riego::wide_divide
