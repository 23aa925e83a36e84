// The operating-system side of the suite on Linux and other POSIX systems.

#include <fcntl.h>
#include <fenv.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform.hpp"

extern char** environ;

namespace riego {
namespace {

FaultReport fault_report = nullptr;

void on_fault(int, siginfo_t* info, void*) {
    FaultKind kind = FaultKind::other;
    switch (info->si_code) {
        case FPE_FLTDIV:
        case FPE_INTDIV: kind = FaultKind::division_by_zero; break;
        case FPE_FLTINV: kind = FaultKind::invalid_operation; break;
        case FPE_FLTOVF:
        case FPE_INTOVF: kind = FaultKind::overflow; break;
        default: break;
    }
    fault_report(kind);
}

}  // namespace

void prepare_standard_streams() {}  // POSIX streams are bytes already

void write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;  // the screen is gone; nothing better to do
        }
        if (n == 0) return;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

long read_some(int fd, char* data, std::size_t size) {
    for (;;) {
        const ssize_t n = ::read(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        return n < 0 ? -1 : static_cast<long>(n);
    }
}

bool is_terminal(int fd) { return ::isatty(fd) != 0; }

void run_command_line(const std::string& command, bool keyboard_is_terminal) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A command must never swallow the answers that follow it in a file.
    if (!keyboard_is_terminal) {
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    }
    char shell[] = "sh";
    char flag[] = "-c";
    std::string text = command;
    char* argv[] = {shell, flag, text.data(), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, "/bin/sh", &actions, nullptr, argv, environ) == 0) {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    posix_spawn_file_actions_destroy(&actions);
}

void trap_floating_point_faults(FaultReport report) {
    fault_report = report;
    struct sigaction action {};
    action.sa_sigaction = on_fault;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(SIGFPE, &action, nullptr);
    // glibc starts the x87 at the 64-bit mantissa, rounding to nearest.
    feclearexcept(FE_ALL_EXCEPT);
    feenableexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW);
}

}  // namespace riego
