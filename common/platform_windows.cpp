// The operating-system side of the suite on 64-bit Windows.
//
// The streams are reached through their system handles, so the C runtime
// translates nothing; a stream that is a console gets its text through the
// console's wide-character interface.

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>

#include "platform.hpp"

namespace riego {
namespace {

HANDLE handle_of(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

bool is_console(HANDLE h) {
    DWORD mode = 0;
    return h != INVALID_HANDLE_VALUE && h != nullptr && GetConsoleMode(h, &mode) != 0;
}

constexpr DWORD largest_transfer = 1u << 30;

// The screen texts are single bytes, Latin-1: each byte becomes the character
// of the same number, so that 0xE7 shows as the letter it stands for.
void write_console(HANDLE h, const char* data, std::size_t size) {
    wchar_t wide[512];  // no allocation: the fault handler writes through here
    while (size > 0) {
        const std::size_t n = std::min(size, std::size(wide));
        for (std::size_t i = 0; i < n; ++i) wide[i] = static_cast<unsigned char>(data[i]);
        DWORD done = 0;
        while (done < n) {
            DWORD written = 0;
            if (!WriteConsoleW(h, wide + done, static_cast<DWORD>(n - done), &written, nullptr) || written == 0) {
                return;  // the console is gone
            }
            done += written;
        }
        data += n;
        size -= n;
    }
}

FaultReport fault_report = nullptr;

// SSE reports its exceptions together; the flags in MXCSR say which.
FaultKind sse_fault(DWORD mxcsr) {
    if (mxcsr & 0x01u) return FaultKind::invalid_operation;
    if (mxcsr & 0x04u) return FaultKind::division_by_zero;
    if (mxcsr & 0x08u) return FaultKind::overflow;
    return FaultKind::other;
}

LONG CALLBACK on_exception(EXCEPTION_POINTERS* info) {
    FaultKind kind = FaultKind::other;
    switch (info->ExceptionRecord->ExceptionCode) {
        case EXCEPTION_FLT_DIVIDE_BY_ZERO:
        case EXCEPTION_INT_DIVIDE_BY_ZERO: kind = FaultKind::division_by_zero; break;
        case EXCEPTION_FLT_INVALID_OPERATION:
        case EXCEPTION_FLT_STACK_CHECK: kind = FaultKind::invalid_operation; break;
        case EXCEPTION_FLT_OVERFLOW:
        case EXCEPTION_INT_OVERFLOW: kind = FaultKind::overflow; break;
        case EXCEPTION_FLT_DENORMAL_OPERAND:
        case EXCEPTION_FLT_UNDERFLOW:
        case EXCEPTION_FLT_INEXACT_RESULT: break;
        case STATUS_FLOAT_MULTIPLE_FAULTS:
        case STATUS_FLOAT_MULTIPLE_TRAPS: kind = sse_fault(info->ContextRecord->MxCsr); break;
        default: return EXCEPTION_CONTINUE_SEARCH;  // not ours: a crash stays a crash
    }
    // The x87 still holds the pending exception; clear it before any more
    // floating point runs on the way out.
    __asm__ volatile("fnclex");
    fault_report(kind);
    return EXCEPTION_CONTINUE_SEARCH;  // not reached
}

// The console's command interpreter, as the system names it.
std::string command_interpreter() {
    char path[MAX_PATH];
    const DWORD n = GetEnvironmentVariableA("ComSpec", path, MAX_PATH);
    if (n > 0 && n < MAX_PATH) return std::string(path, n);
    const UINT m = GetSystemDirectoryA(path, MAX_PATH);
    if (m > 0 && m < MAX_PATH) return std::string(path, m) + "\\cmd.exe";
    return "cmd.exe";
}

// A job that ends every process in it when its last handle closes.
HANDLE job_killed_on_close() {
    HANDLE job = CreateJobObjectA(nullptr, nullptr);
    if (job == nullptr) return nullptr;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
        CloseHandle(job);
        return nullptr;
    }
    return job;
}

}  // namespace

void prepare_standard_streams() {
    // Everything goes through the handles; the descriptors are made binary
    // too, so that nothing that writes through the C runtime adds a CR.
    _setmode(0, _O_BINARY);
    _setmode(1, _O_BINARY);
    _setmode(2, _O_BINARY);
}

void write_all(int fd, const char* data, std::size_t size) {
    const HANDLE h = handle_of(fd);
    if (h == INVALID_HANDLE_VALUE) return;
    if (is_console(h)) {
        write_console(h, data, size);
        return;
    }
    while (size > 0) {
        DWORD written = 0;
        const DWORD n = static_cast<DWORD>(std::min<std::size_t>(size, largest_transfer));
        if (!WriteFile(h, data, n, &written, nullptr) || written == 0) return;  // the screen is gone
        data += written;
        size -= written;
    }
}

long read_some(int fd, char* data, std::size_t size) {
    const HANDLE h = handle_of(fd);
    if (h == INVALID_HANDLE_VALUE) return -1;
    DWORD got = 0;
    const DWORD n = static_cast<DWORD>(std::min<std::size_t>(size, largest_transfer));
    if (!ReadFile(h, data, n, &got, nullptr)) {
        return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;  // a pipe whose writer has gone: the end
    }
    return static_cast<long>(got);
}

// The NUL device is a character device too, so only a console counts.
bool is_terminal(int fd) { return is_console(handle_of(fd)); }

void run_command_line(const std::string& command, bool keyboard_is_terminal) {
    // Only a person at the console types commands: a line from a file or a
    // pipe runs nothing.
    if (!keyboard_is_terminal) return;
    const std::string interpreter = command_interpreter();
    // /s /c "line": the interpreter takes the line between the outer quotes as it stands.
    std::string line = "cmd.exe /s /c \"" + command + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(interpreter.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr,
                        nullptr, &startup, &process)) {
        return;
    }
    // The command and whatever it starts run in a job that ends them all
    // when the command has ended, or when this program ends, whichever
    // comes first: nothing survives the pause.
    const HANDLE job = job_killed_on_close();
    if (job != nullptr) AssignProcessToJobObject(job, process.hProcess);
    ResumeThread(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    if (job != nullptr) CloseHandle(job);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

void trap_floating_point_faults(FaultReport report) {
    fault_report = report;
    AddVectoredExceptionHandler(1, on_exception);
    // A Windows C runtime may start the x87 at a 53-bit mantissa: the
    // formulas need the 64-bit one (PC = 11), rounding to nearest (RC = 00),
    // with invalid (IM), division by zero (ZM) and overflow (OM) unmasked.
    const unsigned short x87_control = 0x037F & ~(0x01 | 0x04 | 0x08);
    __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(x87_control));
    // SSE: the flags cleared, the same three exceptions unmasked.
    unsigned int mxcsr = 0;
    __asm__ volatile("stmxcsr %0" : "=m"(mxcsr));
    mxcsr &= ~0x3Fu;
    mxcsr &= ~((1u << 7) | (1u << 9) | (1u << 10));
    __asm__ volatile("ldmxcsr %0" : : "m"(mxcsr));
}

}  // namespace riego
