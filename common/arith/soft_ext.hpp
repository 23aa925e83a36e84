#pragma once
// The x87 extended type in software, for machines without the x87.
//
// A value is stored as the x87 stores it: a 64-bit mantissa with its integer
// bit explicit, a 15-bit biased exponent and a sign. Every operation is done
// in exact integer arithmetic and rounded once, to nearest with ties to even,
// into the x87's 64-bit precision and exponent range, denormals included,
// exactly as the x87 rounds with its precision control at 64 bits. Special
// results (infinities, the default NaN, NaN propagation) are the x87's too.
//
// Faults are detected, not trapped: an invalid operation, a division by zero
// or an overflow is raised as the x87 would raise it (see raise_fault), at the
// operation that causes it, and ends the program once faults are reported
// (fault_report.hpp); until then the IEEE default result is returned and
// the fault is only recorded.

#include <bit>
#include <cstdint>

#include "cpu/arithmetic_faults.hpp"

namespace riego {

struct SoftExt {
    std::uint64_t mantissa = 0;       // integer bit explicit
    std::uint16_t sign_exponent = 0;  // sign bit, then the exponent biased by 16383

    constexpr SoftExt() = default;
    constexpr explicit SoftExt(float v) noexcept;
    constexpr explicit SoftExt(std::int32_t v) noexcept;

    // Rounded to float as an x87 store to single precision; an overflow is a fault.
    explicit operator float() const noexcept;
    // Truncated toward zero; a value outside the 32-bit range gives the
    // x87's integer indefinite (the caller tests the range first).
    explicit operator std::int32_t() const noexcept;

    static constexpr SoftExt from_bits(std::uint64_t mantissa,
                                       std::uint16_t sign_exponent) noexcept {
        SoftExt v;
        v.mantissa = mantissa;
        v.sign_exponent = sign_exponent;
        return v;
    }
};

SoftExt operator+(SoftExt a, SoftExt b) noexcept;
SoftExt operator-(SoftExt a, SoftExt b) noexcept;
SoftExt operator*(SoftExt a, SoftExt b) noexcept;
SoftExt operator/(SoftExt a, SoftExt b) noexcept;
SoftExt sqrt(SoftExt v) noexcept;

// Sign changes never raise anything, as the x87's fchs and fabs.
constexpr SoftExt operator-(SoftExt v) noexcept {
    return SoftExt::from_bits(v.mantissa, static_cast<std::uint16_t>(v.sign_exponent ^ 0x8000u));
}
constexpr SoftExt fabs(SoftExt v) noexcept {
    return SoftExt::from_bits(v.mantissa, static_cast<std::uint16_t>(v.sign_exponent & 0x7FFFu));
}

// Ordered comparisons raise an invalid operation on a NaN, as the x87's fcomi
// that compilers use for them; == and != are quiet, as its fucomi.
bool operator<(SoftExt a, SoftExt b) noexcept;
bool operator>(SoftExt a, SoftExt b) noexcept;
bool operator<=(SoftExt a, SoftExt b) noexcept;
bool operator>=(SoftExt a, SoftExt b) noexcept;
bool operator==(SoftExt a, SoftExt b) noexcept;

// The faults raised by the type in this thread since the last clear, as a
// set of ArithmeticFault bits (fault_bit); for tests and tools.
unsigned soft_ext_faults_raised() noexcept;
void clear_soft_ext_faults() noexcept;

// Records the fault and reports it (fault_report.hpp); returns only while
// faults are not reported.
void raise_fault(ArithmeticFault f) noexcept;

constexpr SoftExt::SoftExt(float v) noexcept {
    const auto bits = std::bit_cast<std::uint32_t>(v);
    const auto sign = static_cast<std::uint16_t>((bits >> 16) & 0x8000u);
    const std::uint32_t biased = (bits >> 23) & 0xFFu;
    const std::uint64_t fraction = bits & 0x7FFFFFu;
    if (biased == 0xFF) {  // infinities and NaNs keep their fraction at the top
        mantissa = (std::uint64_t{1} << 63) | (fraction << 40);
        sign_exponent = static_cast<std::uint16_t>(sign | 0x7FFFu);
        if (fraction != 0 && (fraction & 0x400000u) == 0) {  // a signalling NaN is quietened
            if (!std::is_constant_evaluated()) raise_fault(ArithmeticFault::invalid_operation);
            mantissa |= std::uint64_t{1} << 62;
        }
    } else if (biased == 0) {  // zero, or a float denormal, normal here
        if (fraction == 0) {
            sign_exponent = sign;
        } else {
            const int shift = std::countl_zero(fraction);  // 41 to 63
            mantissa = fraction << shift;
            sign_exponent = static_cast<std::uint16_t>(sign | (16383 - 126 - (shift - 40)));
        }
    } else {
        mantissa = (std::uint64_t{1} << 63) | (fraction << 40);
        sign_exponent = static_cast<std::uint16_t>(sign | (biased - 127 + 16383));
    }
}

constexpr SoftExt::SoftExt(std::int32_t v) noexcept {
    if (v == 0) return;
    const bool negative = v < 0;
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(static_cast<std::int64_t>(v))
                 : static_cast<std::uint64_t>(v);
    const int shift = std::countl_zero(magnitude);
    mantissa = magnitude << shift;
    sign_exponent = static_cast<std::uint16_t>((negative ? 0x8000u : 0u) |
                                               static_cast<unsigned>(16383 + 63 - shift));
}

}  // namespace riego
