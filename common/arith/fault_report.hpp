#pragma once
// The report of an arithmetic fault: what was written stays on the screen,
// one line on standard error names the program and the fault, exit status 2.
// When the screen cannot be written out, a second line says so, as any
// failed write is reported, and the status is the stream error's: the
// output does not hold what the program computed.
//
// How a fault is caught, trapped or detected, is the arithmetic rule's
// (numeric.hpp); every way ends here, with the same report. While a
// calculation is guarded (fault_guard.hpp), every way ends that calculation
// instead, with the same words and nothing written.

#include "cpu/arithmetic_faults.hpp"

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

// Makes `screen` what a fault must leave intact; from then on a fault ends
// the program.
void keep_fault_screen(const FaultScreen& screen);

// Whether keep_fault_screen has run: before that (unit tests, tools) a fault
// the software detects only returns, and the IEEE default result goes on.
bool fault_screen_kept() noexcept;

// Ends the program with the report of the fault. Async-signal-safe.
[[noreturn]] void end_for_fault(ArithmeticFault f) noexcept;

// Ends the program for a fault found by a test, with its own words.
[[noreturn]] void arithmetic_fault(const char* what) noexcept;

// The words the report gives a fault after "fallo aritmetico: ", as
// "division por cero"; a static text.
const char* fault_words(ArithmeticFault f) noexcept;

// A fault as the report names it: its kind, `unnamed` for a fault found by
// a test (arithmetic_fault), and the report's words, a static text.
struct CaughtFault {
    ArithmeticFault kind;
    const char* words;
};

// The fault that ended the last calculation a fault landed, with the words
// the report would have given it (fault_guard.hpp).
CaughtFault last_landed_fault() noexcept;

// A fault detected in software: ends the program as end_for_fault does
// once the screen is kept; returns before that.
void report_arithmetic_fault(ArithmeticFault f) noexcept;

}  // namespace riego
