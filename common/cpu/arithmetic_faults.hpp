#pragma once
// The arithmetic faults that end a program, named once for every layer: the
// processor traps them or flags them, the system reports a trap, the
// software extended type raises them, and the report names them.

namespace riego {

enum class ArithmeticFault : unsigned char {
    invalid_operation,
    division_by_zero,
    overflow,
    unnamed,  // a floating-point trap the system reported without saying which
};

// A set of faults, one bit each.
constexpr unsigned fault_bit(ArithmeticFault f) noexcept {
    return 1u << static_cast<unsigned>(f);
}

}  // namespace riego
