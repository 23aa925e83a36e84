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
// traps nor keeps the flags: under it, run the software type. When the
// screen could not be written out, a second line says so, as any failed
// write is reported, and the status is the stream error's: the output does
// not hold what the program computed.

namespace riego {

// What the report of a fault needs from the program's screen: its name, the
// stream for the report, and a routine that writes out what the screen
// still holds, with async-signal-safe calls only, since a trap reaches it
// from a signal handler; it returns 0, or the error number of the write that
// failed, and then the report says that output was lost too.
struct FaultScreen {
    const char* program = nullptr;
    int error_fd = 2;
    int (*write_out)(const void* screen) = nullptr;
    const void* screen = nullptr;
};

enum class ArithmeticFault : unsigned char { invalid_operation, division_by_zero, overflow };

// Makes `screen` what a fault must leave intact, and chooses between traps
// and detection: traps where the floating point can trap them (x86), unless
// the build forces detection (RIEGO_DETECT_FAULTS); detection otherwise. A
// trapped fault, like one detected or found by a test, writes out the
// screen and then the report.
void trap_arithmetic_faults(const FaultScreen& screen);

// Ends the program for a fault found by a test rather than by a trap.
[[noreturn]] void arithmetic_fault(const char* what);

// Ends the program for a result that came out infinite or NaN although the
// faults trap: under a tool or on a machine that delivers no traps. The
// fault is named from the exception flags when they were raised.
[[noreturn]] void untrapped_fault();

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
