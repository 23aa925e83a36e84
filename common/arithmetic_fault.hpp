#pragma once
// Arithmetic faults end the program: what was written stays on the screen,
// one line on standard error names the program and the fault, exit status 2.
//
// Division by zero, invalid operations and overflow are caught in one of two
// ways, chosen once at start-up by trap_arithmetic_faults:
// - trapped, where the floating point can trap (x86): the hardware stops the
//   program at the faulting operation;
// - detected, where it cannot (most ARM cores), or where the build forces it
//   (RIEGO_DETECT_FAULTS): the software extended type raises each fault at
//   the operation that causes it (soft_ext.hpp), and with the hardware type
//   the exception flags are tested whenever a result is stored (numeric.hpp).
// Both end with the same report and the same exit status. valgrind neither
// traps nor keeps the flags: under it, run the software type.

namespace riego {

struct Console;

enum class ArithmeticFault : unsigned char { invalid_operation, division_by_zero, overflow };

// Makes `console` the screen that a fault must leave intact, and chooses
// between traps and detection.
void trap_arithmetic_faults(Console& console);

// Ends the program for a fault found by a test rather than by a trap.
[[noreturn]] void arithmetic_fault(const char* what);

// A fault detected in software: once trap_arithmetic_faults has run it ends
// the program with the report that a trap of the same fault gives; before
// that (unit tests, tools) it returns and the caller goes on with the IEEE
// default result.
void report_arithmetic_fault(ArithmeticFault f) noexcept;

namespace detail {
// Set at start-up when the hardware extended type's faults are detected by
// the flag test of store(); the test itself, which ends the program when a
// division by zero, invalid operation or overflow has been flagged.
extern bool fault_flags_tested;
void test_fault_flags() noexcept;
}  // namespace detail

}  // namespace riego
