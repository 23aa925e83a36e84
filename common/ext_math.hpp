#pragma once
// power and log10 of the extended type, correctly rounded: the exact value
// rounded once to the 64-bit mantissa, to nearest with ties to even. They
// work on the bits of the values in integer arithmetic only, so that every
// machine, with the hardware extended type or the software one, gets the
// same result bit for bit.

#include <cstdint>

#include "arithmetic_fault.hpp"

namespace riego {

// An extended value as the x87 stores it: the 64-bit mantissa with its
// integer bit, then the sign bit and the 15-bit biased exponent.
struct ExtBits {
    std::uint64_t mantissa;
    std::uint16_t sign_exponent;
};

// The result, or the fault that the operation raises (the value then holds
// the sign of the infinity for a division by zero or an overflow).
struct ExtResult {
    ExtBits value;
    bool fault = false;
    ArithmeticFault kind = ArithmeticFault::invalid_operation;
};

// base^exponent as C's pow: a negative base only to an integer power; 0 to a
// negative power divides by zero.
ExtResult ext_power(ExtBits base, ExtBits exponent) noexcept;
// log10(v): v = 0 divides by zero, v < 0 is invalid.
ExtResult ext_log10(ExtBits v) noexcept;

}  // namespace riego
