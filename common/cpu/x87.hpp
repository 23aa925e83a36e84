#pragma once
// The x87's own instructions that the arithmetic rule needs inline, with no
// call, since a call would make a formula spill its x87 registers. x86 only.

#include <cstdint>

namespace riego::x87 {

// Waits for the x87, which delivers an exception left pending by its last
// instruction only at its next one. `stored` is what that instruction made
// (a float store that overflowed with the trap unmasked writes nothing), so
// that the wait comes after it and before the value is used.
inline void wait_after(float stored) noexcept { asm volatile("fwait" : : "x"(stored)); }

// Whether the x87 or SSE has flagged an invalid operation, a division by
// zero or an overflow since the flags were cleared, read in place. `after` is
// the conversion just done, so that it is done first.
inline bool fault_flagged_after(float after) noexcept {
    std::uint16_t x87 = 0;
    std::uint32_t sse = 0;
    asm volatile("fnstsw %0\n\tstmxcsr %1" : "=m"(x87), "=m"(sse) : "x"(after));
    return ((x87 | sse) & 0x0Du) != 0;
}

// Waits for the x87 after the instructions that made `v`, none of what
// follows moved before it: a pending trap of theirs is delivered here, and
// the flags read next are theirs and no later instruction's. The memory
// clobber keeps the loads of what follows after it.
inline void settle(long double& v) noexcept {
    asm volatile("fwait" : "+t"(v) : : "memory");
}

// Whether an invalid operation, a division by zero or an overflow is
// flagged, read after whatever came before in the source.
inline bool fault_flagged() noexcept {
    std::uint16_t x87 = 0;
    std::uint32_t sse = 0;
    asm volatile("fnstsw %0\n\tstmxcsr %1" : "=m"(x87), "=m"(sse) : : "memory");
    return ((x87 | sse) & 0x0Du) != 0;
}

// The ten bytes of an extended value as the x87 stores them, taken from
// its register: the mantissa, then sign and exponent.
inline void store_bits(long double v, unsigned char (&raw)[16]) noexcept {
    asm("fstpt %0" : "=m"(raw) : "t"(v) : "st");
}

}  // namespace riego::x87
