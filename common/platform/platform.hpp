#pragma once
// What the suite needs from the operating system, and nothing more: whole
// writes and single reads on the standard streams, whether the keyboard is a
// terminal, how the screen takes its characters, the text of an error
// number, the program's arguments, a command line run by the system's
// command interpreter, the handler of a floating-point trap, and a
// calculation that a fault can end alone. Everything specific to one
// system lives in the file that implements this header for it
// (platform_posix.cpp, platform_windows.cpp, platform_web.cpp for
// WebAssembly in a browser or under node); the code above it is the same on
// every system.

#include <cstddef>
#include <string>
#include <vector>

#include "cpu/arithmetic_faults.hpp"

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

// Opens the file of a UTF-8 path as a stream of bytes, for reading, or for
// writing (created, or emptied when it exists): the stream, or -1 and the
// error number.
struct OpenOutcome {
    int fd = -1;
    int error = 0;
};
OpenOutcome open_file(const std::string& utf8_path, bool for_writing);

// Gives a file the name of another, replacing what had that name, or
// removes it (`to` empty); 0, or the error number.
int rename_file(const std::string& utf8_from, const std::string& utf8_to);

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

// True when a person types UTF-8 on the stream, so that a character may take
// several bytes: a POSIX terminal whose locale's character set is UTF-8.
// Never where the keyboard's characters arrive one byte each (a Windows
// console, read as Latin-1).
bool keyboard_types_utf8(int fd);

// True when text for the user, such as the help, is to be written in UTF-8:
// the locale names UTF-8 (POSIX), whatever the stream. Never on Windows,
// whose console write_all hands its characters from Latin-1.
bool help_in_utf8();

// Where the user finds the program's manual: "man tuberias" on POSIX, the
// HTML manual shipped beside the program on Windows.
std::string manual_reference(const std::string& program);

// The system's text for an error number.
std::string error_text(int error);

// Whether the program may start a thread of its own (the table mode writes
// its rows on one): not in the browser, whose reads wait for the page.
bool has_threads();

// Whether a read of `fd` may wait for more to come (a terminal, a pipe),
// rather than find what there is at once (a file on disk).
bool reads_may_wait(int fd);

// The program's arguments, argv[0] included, as the bytes of their UTF-8
// text, so that every system reports the same bytes for them: POSIX hands
// them over as they were given; Windows makes them from its wide-character
// command line rather than from the code page's argv.
std::vector<std::string> program_arguments(int argc, const char* const* argv);

// The streams a command runs on: the console's keyboard, screen and error output.
struct CommandStreams {
    int input = 0;
    int output = 1;
    int error = 2;
};

// Runs `command` with the system's command interpreter as the command string
// (never as options) and waits for it to end; 0, or the error number when it
// could not be started (always ENOSYS in WebAssembly, which has no command
// interpreter). It runs as a job of its own: at a terminal it has
// the terminal while it runs. Nothing it starts outlives it: what it leaves
// running ends when it returns, and when the program is ended while it runs,
// by any signal, every process of the command ends too and the terminal goes
// back to the program's parent. An interrupt typed at the terminal ends the
// command and then the program; a stop stops both, once, until continued.
int run_command(const std::string& command, const CommandStreams& streams);

// Called with the fault of a floating-point trap; never returns: it ends the
// program or lands the calculation (land_calculation). Async-signal-safe.
using FaultReport = void (*)(ArithmeticFault);

// Makes a floating-point trap call `report`: on POSIX from the handler of
// SIGFPE; on Windows from a vectored exception handler, or, while a
// calculation is landable, just after it, on the thread's own stack at the
// faulting point, since a jump must not cross the system's exception
// dispatcher. Whether the processor traps at all is its own matter
// (cpu/floating_point.hpp).
void handle_fault_traps(FaultReport report);

// A calculation that can be ended alone: run_landable calls
// calculation(context) and returns true when it returns, or false when
// land_calculation has been called while it ran, from anywhere below it:
// its own code, the report of a fault it detected, or the report of a trap
// it raised (handle_fault_traps). The jump abandons the frames in between
// without their destructors (fault_guard.hpp says what that asks of the
// calculation). Not nested: one calculation at a time is landable.
bool run_landable(void (*calculation)(void*), void* context);

// True while run_landable runs a calculation. Async-signal-safe.
bool calculation_landable() noexcept;

// Back into the running run_landable, which returns false, with the signal
// mask as the calculation had it. Only while calculation_landable().
// Async-signal-safe.
[[noreturn]] void land_calculation() noexcept;

}  // namespace riego
