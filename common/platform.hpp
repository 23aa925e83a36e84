#pragma once
// What the suite needs from the operating system, and nothing more: whole
// writes and single reads on the standard streams, whether the keyboard is a
// terminal, how the screen takes its characters, the text of an error
// number, a command line run by the system's command interpreter, and the
// floating-point traps. Everything specific to one system lives in the file
// that implements this header for it (platform_posix.cpp,
// platform_windows.cpp); the code above it is the same on every system.

#include <cstddef>
#include <string>

namespace riego {

// The standard streams carry the bytes as typed and as written: no line-end
// translation on the way in or out.
void prepare_standard_streams();

// Writes all of `data`: an interrupted write is resumed, and a stream that
// cannot take more for the moment (non-blocking) is waited for. 0, or the
// error number of the write that failed. Safe in the arithmetic-fault
// handler.
int write_all(int fd, const char* data, std::size_t size);

// The result of one read: the bytes read (0 at the end of the input), or the
// error number of a read that failed.
struct ReadOutcome {
    std::size_t bytes = 0;
    int error = 0;
};

// Reads what is there, at least one byte, into `room`: an interrupted read is
// resumed, and a stream with nothing in it yet (non-blocking) is waited for.
ReadOutcome read_some(int fd, char* room, std::size_t size);

// Closes a stream that has been written to; 0, or the error number, since a
// stream may report a failed write only when it is closed.
int close_stream(int fd);

// True when a person types on the stream: a terminal, a Windows console.
bool is_terminal(int fd);

// True when the text for the stream must be turned into UTF-8 before
// write_all: a POSIX terminal whose locale's character set is UTF-8. Never
// where write_all itself hands a console its characters (Windows), so that
// the text is converted once or not at all.
bool screen_needs_utf8(int fd);

// The system's text for an error number.
std::string error_text(int error);

// The streams a command runs on: the console's keyboard, screen and error output.
struct CommandStreams {
    int input = 0;
    int output = 1;
    int error = 2;
};

// Runs `command` with the system's command interpreter as the command string
// (never as options) and waits for it to end; 0, or the error number when it
// could not be started. It runs as a job of its own: at a terminal it has
// the terminal while it runs. Nothing it starts outlives it: what it leaves
// running ends when it returns, and when the program is ended while it runs,
// by any signal, every process of the command ends too and the terminal goes
// back to the program's parent. An interrupt typed at the terminal ends the
// command and then the program; a stop stops both, once, until continued.
int run_command(const std::string& command, const CommandStreams& streams);

// What a trapped floating-point exception was.
enum class FaultKind { division_by_zero, invalid_operation, overflow, other };

// Called with the fault; never returns. Async-signal-safe.
using FaultReport = void (*)(FaultKind);

// Sets the x87, where there is one, to its 64-bit mantissa, rounding to
// nearest, with the exception flags cleared and every exception masked.
void prepare_floating_point();

// prepare_floating_point, then makes division by zero, invalid operations
// and overflow trap, both on the x87 and on SSE; a trap calls `report`.
// False, the exceptions left masked, where the floating point cannot trap:
// most ARM cores, and a C library with no way to unmask them (macOS).
bool trap_floating_point_faults(FaultReport report);

}  // namespace riego
