#pragma once
// What the suite asks of the operating system, in one small interface.
// platform_posix.cpp and platform_windows.cpp implement it; the build takes
// the one for its target, and everything above it is the same code on every
// system.

#include <cstddef>
#include <string>

namespace riego {

// The standard streams carry the bytes as typed and as written: no line-end
// translation on the way in or out.
void prepare_standard_streams();

// Writes all of `data` to the stream, retrying short writes; gives up
// silently when the stream is gone. Safe in the arithmetic-fault handler.
void write_all(int fd, const char* data, std::size_t size);

// Reads what the stream has, at most `size` bytes: the count, 0 at the end
// of the input, -1 on a read error.
long read_some(int fd, char* data, std::size_t size);

// True when a person types on the stream: a terminal, a Windows console.
bool is_terminal(int fd);

// Runs a line typed at a pause through the system's command interpreter and
// waits for it to end. `keyboard_is_terminal` says whether the program's
// input is a terminal; a command never reads the answers of a file.
void run_command_line(const std::string& command, bool keyboard_is_terminal);

// What a trapped floating-point exception was.
enum class FaultKind { division_by_zero, invalid_operation, overflow, other };

// Called with the fault; never returns. Async-signal-safe.
using FaultReport = void (*)(FaultKind);

// Sets the x87 to its 64-bit mantissa, rounding to nearest, and makes
// division by zero, invalid operations and overflow trap, both on the x87
// and on SSE; a trap calls `report`.
void trap_floating_point_faults(FaultReport report);

}  // namespace riego
