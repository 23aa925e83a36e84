#pragma once
// Doubles and the extended type: a double placed exactly in the extended
// type's bits, an extended result rounded to double, and power and log10 of
// doubles from the suite's own correctly rounded routines (ext_math.hpp),
// so that a calculation in double precision gets the same bits on every
// machine rather than those of the platform's C library.

#include "arith/ext_math.hpp"
#include "arith/numeric.hpp"

namespace riego {

// Exact: the 53-bit significand at the top of the 64-bit one; zero,
// subnormals, infinities and NaNs included.
ExtBits ext_bits_of_double(double v) noexcept;

// Rounded to nearest with ties to even. A faulting result raises its fault
// as any operation of the extended type does.
double double_of(const ExtResult& r) noexcept;

// The double as a value of the extended type, exactly.
inline ext ext_of_double(double v) noexcept {
    const ExtBits b = ext_bits_of_double(v);
    return from_result({b.mantissa, b.sign_exponent, false, ArithmeticFault::invalid_operation});
}

// base^exponent and log10(v): the correctly rounded extended results
// rounded once more, to double.
inline double power_double(double base, double exponent) noexcept {
    return double_of(ext_power(ext_bits_of_double(base), ext_bits_of_double(exponent)));
}
inline double log10_double(double v) noexcept {
    return double_of(ext_log10(ext_bits_of_double(v)));
}

}  // namespace riego
