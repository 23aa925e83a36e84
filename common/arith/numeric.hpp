#pragma once
// The arithmetic rule of the suite, in one place.
//
// Every quantity is stored as a float. Each formula is evaluated in the x87
// extended type (64-bit mantissa, round to nearest) on the stored float
// operands, and rounded to float once, when its result is stored. Constants
// are single-precision values promoted to extended: write X(352.64f), never
// 352.64L, which is another number.
//
//     Re = store(X(ql) * X(352.64f) / X(di));
//
// The extended type is the hardware's long double where that is the x87
// type (x86), and the software type of soft_ext.hpp elsewhere, or everywhere
// when the build asks for it (RIEGO_SOFT_EXT): both round every operation
// alike, bit for bit. power and log_10 are the suite's own, correctly
// rounded, the same code on every machine (ext_math.hpp).
//
// Arithmetic faults (division by zero, invalid operations, overflow) are not
// tested for by the formulas: they are trapped or detected, as chosen once at
// start-up by trap_arithmetic_faults, and end the program with the report of
// fault_report.hpp:
// - trapped, where the floating point can trap (x86): the hardware stops the
//   program at the faulting operation;
// - detected, where it cannot (most ARM cores), or where the program is built
//   to (fault_mode.hpp): the software extended type raises each fault at the
//   operation that causes it (soft_ext.hpp), and with the hardware type the
//   exception flags are tested whenever a result is stored (store() below).
// valgrind neither traps nor keeps the flags: under it, run the software type.

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "arith/ext_math.hpp"
#include "arith/fault_report.hpp"
#include "arith/soft_ext.hpp"

#if defined(RIEGO_SOFT_EXT) || LDBL_MANT_DIG != 64
#define RIEGO_EXT_IS_SOFTWARE 1
#else
#define RIEGO_EXT_IS_SOFTWARE 0
#include "cpu/x87.hpp"
#endif

namespace riego {

// Makes `screen` what a fault must leave intact, and chooses between traps
// and detection: traps where the floating point can trap (x86), unless the
// program is built to detect (fault_mode.hpp); detection otherwise.
void trap_arithmetic_faults(const FaultScreen& screen);

// Ends the program for a result that came out infinite or NaN although the
// faults trap: under a tool or on a machine that delivers no traps. The
// fault is named from the exception flags when they were raised.
[[noreturn]] void untrapped_fault();

namespace detail {
// Set at start-up when the hardware extended type's faults are detected by
// the flag test of store(); the test itself, which ends the program when a
// division by zero, invalid operation or overflow has been flagged.
extern bool fault_flags_tested;
void test_fault_flags() noexcept;
}  // namespace detail

#if RIEGO_EXT_IS_SOFTWARE

using ext = SoftExt;
inline constexpr bool ext_is_software = true;

inline ExtBits bits_of(ext v) noexcept {
    return {v.mantissa, v.sign_exponent};
}
inline ext from_result(const ExtResult& r) noexcept {
    if (r.fault) raise_fault(r.kind);
    return SoftExt::from_bits(r.mantissa, r.sign_exponent);
}

// The type raises its own faults, an overflow of the float included.
inline float store(ext v) noexcept {
    return static_cast<float>(v);
}
inline ext square_root(ext v) noexcept {
    return sqrt(v);
}
inline ext absolute_value(ext v) noexcept {
    return fabs(v);
}

#else

using ext = long double;
inline constexpr bool ext_is_software = false;
static_assert(std::numeric_limits<ext>::digits == 64 &&
                  std::numeric_limits<ext>::max_exponent == 16384,
              "the hardware long double is not the x87 extended type");

// The x87 layout: the mantissa in the first 8 bytes, sign and exponent in the next 2.
inline ExtBits bits_of(ext v) noexcept {
    ExtBits b;
    std::memcpy(&b.mantissa, &v, sizeof b.mantissa);
    std::memcpy(&b.sign_exponent, reinterpret_cast<const unsigned char*>(&v) + 8,
                sizeof b.sign_exponent);
    return b;
}

namespace detail {
// The IEEE default result of the fault, made by a hardware operation that
// raises it, so that it is trapped or flagged like any other.
ext hardware_fault(ArithmeticFault f, bool negative) noexcept;
}  // namespace detail

inline ext from_result(const ExtResult& r) noexcept {
    if (r.fault) return detail::hardware_fault(r.kind, (r.sign_exponent & 0x8000u) != 0);
    unsigned char bytes[sizeof(ext)] = {};
    std::memcpy(bytes, &r.mantissa, sizeof r.mantissa);
    std::memcpy(bytes + 8, &r.sign_exponent, sizeof r.sign_exponent);
    return std::bit_cast<ext>(bytes);
}

// With detection, the conversion's own overflow and any fault flagged in the
// formula end the program here. With traps, the wait delivers the fault of the
// conversion itself: an fstps that overflows with the trap unmasked writes
// nothing and leaves the exception pending until the next x87 instruction,
// which may come only after the unwritten value has been used or printed.
inline float store(ext v) noexcept {
    const float f = static_cast<float>(v);
    x87::wait_after(f);
    if (detail::fault_flags_tested && x87::fault_flagged_after(f)) detail::test_fault_flags();
    return f;
}
// The root of a negative number traps like any other fault. Not every C
// library raises its exception (MinGW-w64's sqrtl returns a quiet NaN and
// leaves the flags alone): the invalid operation is raised here, by 0/0 of
// run-time values.
inline ext square_root(ext v) noexcept {
    if (v < 0.0L) return (v - v) / (v - v);
    return std::sqrt(v);
}
inline ext absolute_value(ext v) noexcept {
    return std::fabs(v);
}

#endif

// An operand evaluated before the next, for the formulas that can meet two
// faults: each fault-capable part is evaluated into a named local through
// settled(), in the order of the source, and the fault named is the first
// in that order, on every build. C++ leaves the order of a call's arguments
// and of an operator's operands open, and the builds differ in it (inline
// x87 code and calls into the software type are ordered differently);
// detection by the x87's flags would name the fault of highest priority
// among all flagged before the store. Here the software type has raised
// its fault already (its operations are calls, in the source's order);
// with traps the x87 delivers the pending one; with the flag test the
// flags are tested, and they hold only this operand's faults.
#if RIEGO_EXT_IS_SOFTWARE
inline ext settled(ext v) noexcept {
    return v;
}
#else
inline ext settled(ext v) noexcept {
    x87::settle(v);
    if (detail::fault_flags_tested && x87::fault_flagged()) detail::test_fault_flags();
    return v;
}
#endif

// Promotes a stored float (or a float constant) to the evaluation type.
constexpr ext X(float v) noexcept {
    return static_cast<ext>(v);
}
constexpr ext X(std::int32_t v) noexcept {
    return static_cast<ext>(v);
}

inline ext power(ext base, ext exponent) noexcept {
    return from_result(ext_power(bits_of(base), bits_of(exponent)));
}

#if RIEGO_EXT_IS_SOFTWARE
inline ext log_10(ext v) noexcept {
    return from_result(ext_log10(bits_of(v)));
}
#else
// The fast way inline, with no call in it: a call would make the formula
// spill its x87 registers. The result is made in the registers, its mantissa
// as an integer times a power of 2.
inline ext log_10(ext v) noexcept {
    unsigned char raw[16];
    x87::store_bits(v, raw);
    ExtBits b;
    std::memcpy(&b.mantissa, raw, sizeof b.mantissa);
    std::memcpy(&b.sign_exponent, raw + 8, sizeof b.sign_exponent);
    std::uint64_t mantissa = 0;
    std::uint16_t sign_exponent = 0;
    if (b.sign_exponent >= 1 && b.sign_exponent < 0x7FFF && (b.mantissa >> 63) != 0 &&
        ext_math_detail::fast_log10(b.mantissa, b.sign_exponent - 16383, mantissa, sign_exponent)) {
        const ext m =
            static_cast<ext>(static_cast<std::int64_t>(mantissa ^ (std::uint64_t{1} << 63))) +
            X(0x1p63f);
        const int e = (sign_exponent & 0x7FFF) - 16383 - 63;  // within -74 and -49
        const ext r =
            m * static_cast<ext>(std::bit_cast<double>(static_cast<std::uint64_t>(e + 1023) << 52));
        return (sign_exponent & 0x8000u) != 0 ? -r : r;
    }
    return from_result(ext_log10(b));
}
#endif

// A real converted to an integer is truncated toward zero; a value outside
// the 32-bit range is an arithmetic fault that ends the program.
std::int32_t truncate_to_int32(ext v);

}  // namespace riego
