#pragma once
// Arithmetic faults end the program: what was written stays on the screen,
// one line on standard error names the program and the fault, exit status 2.

namespace riego {

// What the report of a fault needs from the program's screen: its name, the
// stream for the report, and a routine that writes out what the screen
// still holds, with async-signal-safe calls only, since a trap reaches it
// from a signal handler.
struct FaultScreen {
    const char* program = nullptr;
    int error_fd = 2;
    void (*write_out)(const void* screen) = nullptr;
    const void* screen = nullptr;
};

// Unmasks the divide-by-zero, invalid and overflow exceptions; a trapped one,
// like one found by a test, writes out the screen and then the report.
void trap_arithmetic_faults(const FaultScreen& screen);

// Ends the program for a fault found by a test rather than by a trap.
[[noreturn]] void arithmetic_fault(const char* what);

// Ends the program for a result that came out infinite or NaN although the
// faults trap: under a tool or on a machine that delivers no traps. The
// fault is named from the exception flags when they were raised.
[[noreturn]] void untrapped_fault();

}  // namespace riego
