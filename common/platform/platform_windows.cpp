// The suite's system calls on 64-bit Windows.
//
// The streams are reached through their system handles, so the C runtime
// translates nothing. A stream that is a console takes its text, and gives
// the typed text, through the console's wide-character interface: the
// program's texts are Latin-1 bytes, and each byte is the character of the
// same number, so that 0xE7 shows as the letter it stands for.
//
// Error numbers are the C library's (errno), as the console's own are: a
// broken pipe is EPIPE, a full disk ENOSPC, with the same texts as on other
// systems. A Windows error with no counterpart there is passed on as its
// negative, and error_text gives the system's text for it.

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>

#include "cpu/floating_point.hpp"
#include "platform/charset.hpp"
#include "platform/platform.hpp"

namespace riego {
namespace {

// The handle of a descriptor; INVALID_HANDLE_VALUE when it has none (-2 is
// the C runtime's mark of a standard stream the program was started without).
HANDLE handle_of(int fd) {
    const std::intptr_t h = _get_osfhandle(fd);
    if (h == -1 || h == -2 || h == 0) return INVALID_HANDLE_VALUE;
    return reinterpret_cast<HANDLE>(h);
}

bool is_console(HANDLE h) {
    DWORD mode = 0;
    return h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode) != 0;
}

int c_library_error(DWORD error) {
    switch (error) {
        case ERROR_BROKEN_PIPE:  // the pipe's other end has been closed
        case ERROR_NO_DATA:  // the pipe is being closed: the reader has gone
        case ERROR_PIPE_NOT_CONNECTED: return EPIPE;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return ENOSPC;
        case ERROR_INVALID_HANDLE: return EBADF;
        case ERROR_ACCESS_DENIED: return EACCES;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY: return ENOMEM;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: return ENOENT;
        case ERROR_SUCCESS: return EIO;  // a failure that gave no reason is still a failure
        default: return -static_cast<int>(error);
    }
}

int last_error() { return c_library_error(GetLastError()); }

constexpr DWORD largest_transfer = 1u << 30;

// A console's text, byte by byte as the characters a screen shows for them
// (Latin-1, and n with a tilde for the texts' 0xE7). No allocation: the
// fault handler writes through here.
int write_console(HANDLE h, const char* data, std::size_t size) {
    wchar_t wide[512];
    while (size > 0) {
        const std::size_t n = std::min(size, std::size(wide));
        for (std::size_t i = 0; i < n; ++i) {
            wide[i] = static_cast<wchar_t>(screen_character(static_cast<unsigned char>(data[i])));
        }
        DWORD done = 0;
        while (done < n) {
            DWORD written = 0;
            if (!WriteConsoleW(h, wide + done, static_cast<DWORD>(n - done), &written, nullptr)) return last_error();
            if (written == 0) return EIO;  // a console that takes nothing would be tried for ever
            done += written;
        }
        data += n;
        size -= n;
    }
    return 0;
}

// Typed text as Latin-1 bytes; a character outside Latin-1 is typed as "?"
// (a pair of UTF-16 halves as one).
ReadOutcome read_console(HANDLE h, char* room, std::size_t size) {
    wchar_t wide[4096];
    const DWORD n = static_cast<DWORD>(std::min(size, std::size(wide)));
    for (;;) {
        DWORD got = 0;
        if (!ReadConsoleW(h, wide, n, &got, nullptr)) return {0, last_error()};
        // Nothing read: the read was broken off (Ctrl-C, whose handler ends
        // the program). A console has no end of its own but a Ctrl-Z line.
        if (got == 0) continue;
        std::size_t bytes = 0;
        for (DWORD i = 0; i < got; ++i) {
            const wchar_t ch = wide[i];
            if (ch >= 0xDC00 && ch <= 0xDFFF) continue;  // the second half of a pair
            room[bytes++] = ch <= 0xFF ? static_cast<char>(ch) : '?';
        }
        if (bytes > 0) return {bytes, 0};
    }
}

// A pipe set not to wait (PIPE_NOWAIT) has nothing to give, or no room, for
// the moment: the program waits a moment, as it would for a non-blocking
// stream elsewhere.
void wait_a_moment() { Sleep(1); }

bool is_pipe(HANDLE h) { return GetFileType(h) == FILE_TYPE_PIPE; }

}  // namespace

void prepare_standard_streams() {
    // Everything goes through the handles; the descriptors are made binary
    // too, so that nothing that writes through the C runtime adds a CR.
    _setmode(0, _O_BINARY);
    _setmode(1, _O_BINARY);
    _setmode(2, _O_BINARY);
}

int write_all(int fd, const char* data, std::size_t size) {
    const HANDLE h = handle_of(fd);
    if (h == INVALID_HANDLE_VALUE) return EBADF;
    if (is_console(h)) return write_console(h, data, size);
    while (size > 0) {
        DWORD written = 0;
        const DWORD n = static_cast<DWORD>(std::min<std::size_t>(size, largest_transfer));
        if (!WriteFile(h, data, n, &written, nullptr)) return last_error();
        if (written == 0) {
            if (!is_pipe(h)) return EIO;  // a stream that takes nothing would be tried for ever
            wait_a_moment();
            continue;
        }
        data += written;
        size -= written;
    }
    return 0;
}

ReadOutcome read_some(int fd, char* room, std::size_t size) {
    const HANDLE h = handle_of(fd);
    if (h == INVALID_HANDLE_VALUE) return {0, EBADF};
    if (is_console(h)) return read_console(h, room, size);
    const DWORD n = static_cast<DWORD>(std::min<std::size_t>(size, largest_transfer));
    for (;;) {
        DWORD got = 0;
        // Nothing read is the end of a file and, under wine, of a pipe too.
        // (Windows' own pipes report their end as ERROR_BROKEN_PIPE; there,
        // nothing read would be an empty write of the other end, which no
        // writer of answers makes.)
        if (ReadFile(h, room, n, &got, nullptr)) return {got, 0};
        const DWORD error = GetLastError();
        if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return {0, 0};  // the writer has gone: the end
        if (error == ERROR_NO_DATA) {  // a pipe not to wait on, empty for now
            wait_a_moment();
            continue;
        }
        return {0, c_library_error(error)};
    }
}

namespace {
std::wstring utf8_as_wide(const std::string& text) {
    if (text.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}
}  // namespace

OpenOutcome open_file(const std::string& utf8_path, bool for_writing) {
    const int flags = for_writing ? _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT
                                  : _O_RDONLY | _O_BINARY | _O_NOINHERIT;
    const int fd = _wopen(utf8_as_wide(utf8_path).c_str(), flags, _S_IREAD | _S_IWRITE);
    return fd < 0 ? OpenOutcome{-1, errno} : OpenOutcome{fd, 0};
}

int rename_file(const std::string& utf8_from, const std::string& utf8_to) {
    const std::wstring from = utf8_as_wide(utf8_from);
    if (utf8_to.empty()) return DeleteFileW(from.c_str()) ? 0 : last_error();
    return MoveFileExW(from.c_str(), utf8_as_wide(utf8_to).c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : last_error();
}

int close_stream(int fd) { return _close(fd) == 0 ? 0 : errno; }

// The NUL device is a character device too, so only a console counts.
bool is_terminal(int fd) { return is_console(handle_of(fd)); }

// write_all gives a console its characters itself; files and pipes get the bytes.
bool screen_needs_utf8(int) { return false; }

// The console's input is read as Latin-1: a character is a byte.
bool keyboard_types_utf8(int) { return false; }

bool help_in_utf8() { return false; }

std::string manual_reference(const std::string& program) {
    return program + ".html, junto a " + program + ".exe";
}

bool has_threads() { return true; }

bool reads_may_wait(int fd) { return GetFileType(handle_of(fd)) != FILE_TYPE_DISK; }

std::string error_text(int error) {
    if (error >= 0) return std::strerror(error);
    char text[512];
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK,
                             nullptr, static_cast<DWORD>(-error), 0, text, sizeof text, nullptr);
    // One line, as the other systems' texts are, without the final stop.
    while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\r' || text[n - 1] == '\n' || text[n - 1] == '.')) --n;
    if (n == 0) return "error " + std::to_string(-error) + " de Windows";
    return std::string(text, n);
}

// The C runtime's argv is in the ANSI code page, which cannot hold every
// character; the wide command line holds them all. When the two parsings
// disagree on the count, the runtime's argv stands.
std::vector<std::string> program_arguments(int argc, const char* const* argv) {
    std::vector<std::string> arguments(argv, argv + argc);
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return arguments;
    if (count == argc) {
        for (int k = 0; k < count; ++k) {
            const int size = WideCharToMultiByte(CP_UTF8, 0, wide[k], -1, nullptr, 0, nullptr, nullptr);
            if (size <= 0) continue;
            std::string text(static_cast<std::size_t>(size), '\0');
            WideCharToMultiByte(CP_UTF8, 0, wide[k], -1, text.data(), size, nullptr, nullptr);
            text.pop_back();  // the terminating NUL
            arguments[static_cast<std::size_t>(k)] = std::move(text);
        }
    }
    LocalFree(wide);
    return arguments;
}

// ---------------------------------------------------------------------------
// A command typed at a pause runs through the console's command interpreter,
// in a job that ends every process of it when the command has ended or when
// the program ends, whichever comes first: nothing it starts outlives it.
namespace {

std::wstring latin1_as_wide(const std::string& text) {
    std::wstring wide(text.size(), L'\0');
    std::transform(text.begin(), text.end(), wide.begin(), [](char ch) { return static_cast<unsigned char>(ch); });
    return wide;
}

// The console's command interpreter, as the system names it.
std::wstring command_interpreter() {
    wchar_t path[MAX_PATH];
    const DWORD n = GetEnvironmentVariableW(L"ComSpec", path, MAX_PATH);
    if (n > 0 && n < MAX_PATH) return std::wstring(path, n);
    const UINT m = GetSystemDirectoryW(path, MAX_PATH);
    if (m > 0 && m < MAX_PATH) return std::wstring(path, m) + L"\\cmd.exe";
    return L"cmd.exe";
}

// A job that ends every process in it when its last handle closes.
HANDLE job_killed_on_close() {
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (job == nullptr) return nullptr;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
        CloseHandle(job);
        return nullptr;
    }
    return job;
}

// A copy of a stream's handle that the command inherits; null when the
// program has no such stream.
HANDLE inheritable(int fd) {
    const HANDLE h = handle_of(fd);
    HANDLE copy = nullptr;
    if (h == INVALID_HANDLE_VALUE ||
        !DuplicateHandle(GetCurrentProcess(), h, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS)) {
        return nullptr;
    }
    return copy;
}

// Ctrl-C and Ctrl-Break reach every process at the console, the command's
// and the program's, each in a thread of its own. While the command runs,
// the command reacts to them first; the program ends once the command has
// ended, as the interrupt ends it without a command. (Whether the interrupt
// ended the command cannot be told: cmd.exe and what it runs report statuses
// of their own.) The program's thread may come after the command has ended,
// so the handler stays from the first command on and ends the program itself
// when no command runs: either way an interrupt typed during a command ends
// the program.
volatile LONG command_running = 0;
volatile LONG interrupted = 0;

[[noreturn]] void end_as_interrupted() { ExitProcess(static_cast<DWORD>(STATUS_CONTROL_C_EXIT)); }

BOOL WINAPI on_console_event(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;  // closing: ended as usual, the job with it
    InterlockedExchange(&interrupted, 1);
    if (command_running == 0) end_as_interrupted();
    return TRUE;
}

}  // namespace

int run_command(const std::string& command, const CommandStreams& streams) {
    const HANDLE job = job_killed_on_close();
    if (job == nullptr) return last_error();
    const std::wstring interpreter = command_interpreter();
    // /s /c "line": the interpreter takes the line between the outer quotes
    // as it stands, the command string whatever it begins with.
    std::wstring line = L"cmd.exe /s /c \"" + latin1_as_wide(command) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inheritable(streams.input);
    startup.hStdOutput = inheritable(streams.output);
    startup.hStdError = inheritable(streams.error);
    [[maybe_unused]] static const bool interrupts_taken = SetConsoleCtrlHandler(on_console_event, TRUE) != 0;
    InterlockedExchange(&command_running, 1);
    PROCESS_INFORMATION process{};
    int error = 0;
    // Suspended until it is in the job, so that nothing it starts escapes.
    if (!CreateProcessW(interpreter.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr, nullptr,
                        &startup, &process)) {
        error = last_error();
    } else if (!AssignProcessToJobObject(job, process.hProcess)) {
        error = last_error();
        TerminateProcess(process.hProcess, 1);
    } else {
        ResumeThread(process.hThread);
        WaitForSingleObject(process.hProcess, INFINITE);
    }
    CloseHandle(job);  // what the command left running ends here
    for (const HANDLE h : {startup.hStdInput, startup.hStdOutput, startup.hStdError, process.hThread, process.hProcess}) {
        if (h != nullptr) CloseHandle(h);
    }
    InterlockedExchange(&command_running, 0);
    if (interrupted != 0) end_as_interrupted();
    return error;
}

// ---------------------------------------------------------------------------
// Floating-point traps arrive as structured exceptions; a vectored handler
// sees them first, before any frame-based handler of the runtime.
namespace {

FaultReport fault_report = nullptr;

// SSE reports its exceptions together; the flags in MXCSR say which.
ArithmeticFault sse_fault(DWORD mxcsr) {
    if (mxcsr & 0x01u) return ArithmeticFault::invalid_operation;
    if (mxcsr & 0x04u) return ArithmeticFault::division_by_zero;
    if (mxcsr & 0x08u) return ArithmeticFault::overflow;
    return ArithmeticFault::unnamed;
}

// A landable calculation's trap, reported once the dispatcher has returned:
// run on the thread's own stack where the calculation stood, so that the
// report may jump back into run_landable. The fault comes as the first
// argument, in rcx. No floating point runs before the landing resets it.
[[noreturn]] void report_after_dispatch(std::uint64_t fault) {
    clear_pending_fault();
    fault_report(static_cast<ArithmeticFault>(fault));
    std::abort();  // a report returns only by mistake
}

// The thread continues in report_after_dispatch instead of the faulting
// instruction: the dispatcher returns, and its frames, below the faulting
// stack pointer, are left behind whole; nothing is written there while they
// run. The routine starts as if called from the faulting point: its stack
// pointer at or above the faulting one (the abandoned frames of the
// calculation, which the landing skips), 8 past a multiple of 16 as after a
// call, its return address 0, where a stack walk ends. With no pending x87
// exception and no SSE flag in the context resumed, nothing traps again.
LONG continue_in_report(CONTEXT& context, ArithmeticFault fault) {
    context.FltSave.StatusWord &= static_cast<WORD>(~0x80FFu);  // exception flags, ES and B; TOP kept
    context.FltSave.MxCsr &= ~0x3Fu;
    context.MxCsr &= ~0x3Fu;
    const DWORD64 stack = (context.Rsp & ~DWORD64{15}) + 8;
    *reinterpret_cast<DWORD64*>(stack) = 0;
    context.Rsp = stack;
    context.Rcx = static_cast<DWORD64>(fault);
    context.Rip = reinterpret_cast<DWORD64>(&report_after_dispatch);
    return EXCEPTION_CONTINUE_EXECUTION;
}

LONG CALLBACK on_exception(EXCEPTION_POINTERS* info) {
    ArithmeticFault fault = ArithmeticFault::unnamed;
    switch (info->ExceptionRecord->ExceptionCode) {
        case EXCEPTION_FLT_DIVIDE_BY_ZERO:
        case EXCEPTION_INT_DIVIDE_BY_ZERO: fault = ArithmeticFault::division_by_zero; break;
        case EXCEPTION_FLT_INVALID_OPERATION:
        case EXCEPTION_FLT_STACK_CHECK: fault = ArithmeticFault::invalid_operation; break;
        case EXCEPTION_FLT_OVERFLOW:
        case EXCEPTION_INT_OVERFLOW: fault = ArithmeticFault::overflow; break;
        case EXCEPTION_FLT_DENORMAL_OPERAND:
        case EXCEPTION_FLT_UNDERFLOW:
        case EXCEPTION_FLT_INEXACT_RESULT: break;
        case STATUS_FLOAT_MULTIPLE_FAULTS:
        case STATUS_FLOAT_MULTIPLE_TRAPS: fault = sse_fault(info->ContextRecord->MxCsr); break;
        default: return EXCEPTION_CONTINUE_SEARCH;  // not ours: a crash stays a crash
    }
    // The x87 still holds the pending exception; cleared before any more
    // floating point runs on the way out.
    clear_pending_fault();
    if (calculation_landable()) return continue_in_report(*info->ContextRecord, fault);
    fault_report(fault);
    return EXCEPTION_CONTINUE_SEARCH;  // not reached
}

}  // namespace

void handle_fault_traps(FaultReport report) {
    fault_report = report;
    AddVectoredExceptionHandler(1, on_exception);
}

// ---------------------------------------------------------------------------
// A landing is GCC's own jump (__builtin_setjmp, __builtin_longjmp): the
// frame pointer, stack pointer and resume address, with every other
// register saved by the function that sets it. The C runtime's longjmp
// would unwind the frames between through the system's unwinder, which the
// frame of report_after_dispatch, entered without a call, must not meet.
namespace {

void** volatile landing = nullptr;

}  // namespace

bool run_landable(void (*calculation)(void*), void* context) {
    void* frame[5];  // the builtin's five words
    if (__builtin_setjmp(frame) != 0) {
        landing = nullptr;
        return false;
    }
    landing = frame;
    calculation(context);
    landing = nullptr;
    return true;
}

bool calculation_landable() noexcept { return landing != nullptr; }

void land_calculation() noexcept { __builtin_longjmp(landing, 1); }

}  // namespace riego
