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

}  // namespace riego
