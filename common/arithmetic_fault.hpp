#pragma once
// Arithmetic faults end the program: what was written stays on the screen,
// one line on standard error names the program and the fault, exit status 2.

namespace riego {

struct Console;

// Unmasks the divide-by-zero, invalid and overflow exceptions and reports a
// trapped one through the console's last words (async-signal-safe).
void trap_arithmetic_faults(Console& console);

// Ends the program for a fault found by a test rather than by a trap.
[[noreturn]] void arithmetic_fault(const char* what);

// Ends the program for a result that came out infinite or NaN although the
// faults trap: under a tool or on a machine that delivers no traps. The
// fault is named from the exception flags when they were raised.
[[noreturn]] void untrapped_fault();

}  // namespace riego
