// The suite's system calls on a POSIX system.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <iterator>

#include "platform/charset.hpp"
#include "platform/platform.hpp"

extern char** environ;

namespace riego {
namespace {

// Waits until a non-blocking stream can go on; 0, or the error number.
int wait_until_ready(int fd, short events) {
    pollfd p{fd, events, 0};
    while (::poll(&p, 1, -1) < 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

bool would_block(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

}  // namespace

void prepare_standard_streams() {}  // POSIX streams are bytes already

int write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            const int error = errno;
            if (error == EINTR) continue;
            if (!would_block(error)) return error;
            if (const int failed = wait_until_ready(fd, POLLOUT)) return failed;
            continue;
        }
        if (n == 0) return EIO;  // a stream that takes nothing would be tried for ever
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

ReadOutcome read_some(int fd, char* room, std::size_t size) {
    for (;;) {
        const ssize_t n = ::read(fd, room, size);
        if (n >= 0) return {static_cast<std::size_t>(n), 0};
        const int error = errno;
        if (error == EINTR) continue;
        if (!would_block(error)) return {0, error};
        if (const int failed = wait_until_ready(fd, POLLIN)) return {0, failed};
    }
}

int close_stream(int fd) {
    // After EINTR the descriptor is closed all the same on this system.
    return ::close(fd) == 0 || errno == EINTR ? 0 : errno;
}

bool is_terminal(int fd) { return ::isatty(fd) == 1; }

bool screen_needs_utf8(int fd) { return is_terminal(fd) && names_utf8(character_set_locale()); }

// The terminal's locale speaks for both its screen and its keyboard.
bool keyboard_types_utf8(int fd) { return screen_needs_utf8(fd); }

std::string error_text(int error) { return std::strerror(error); }

std::vector<std::string> program_arguments(int argc, const char* const* argv) {
    return std::vector<std::string>(argv, argv + argc);
}

// ---------------------------------------------------------------------------
// A command typed at a pause runs as a job of its own, in its own process
// group: at the terminal it gets the terminal while it runs, as a shell's
// job would, and it can be ended as a whole. Everything below that the
// signal handlers reach is async-signal-safe.
namespace {

constexpr int ending_signals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

// Where the C library can have the child take the terminal itself, before
// the command starts, the command never finds itself in the background.
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 35))
#define RIEGO_CHILD_TAKES_TERMINAL 1
#else
#define RIEGO_CHILD_TAKES_TERMINAL 0
#endif
constexpr bool child_takes_terminal = RIEGO_CHILD_TAKES_TERMINAL;

// The command running. A signal handler can reach it only through a global;
// it is changed only while the ending signals are blocked.
struct RunningCommand {
    pid_t group = 0;      // the process group of the command (its shell's pid), 0 when none
    int terminal = -1;    // the terminal handed to it, or -1
    bool modes_saved = false;
    termios modes{};      // the terminal's modes before the command
};
RunningCommand running;

sigset_t ending_set() {
    sigset_t set;
    sigemptyset(&set);
    for (const int s : ending_signals) sigaddset(&set, s);
    return set;
}

// Makes `group` the terminal's foreground group. The caller may by then be
// in the background, where this would stop it (SIGTTOU): that is held off.
void hand_terminal(int terminal, pid_t group) {
    sigset_t ttou, previous;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, &previous);
    tcsetpgrp(terminal, group);
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}

// The terminal back to the program, in the modes it had before the command.
void take_terminal_back() {
    if (running.terminal < 0) return;
    hand_terminal(running.terminal, getpgrp());
    if (running.modes_saved) tcsetattr(running.terminal, TCSADRAIN, &running.modes);
}

// Ends every process of the command: `signal` first, then SIGKILL for what
// is still there after a grace period.
void end_command(int signal) {
    const pid_t group = running.group;
    if (group <= 0) return;
    kill(-group, signal);
    kill(-group, SIGCONT);  // a stopped process acts on its signal once continued
    for (int k = 0; k < 10; ++k) {
        waitpid(group, nullptr, WNOHANG);  // the shell, a child of the program, leaves the group once reaped
        if (kill(-group, 0) < 0) return;
        const timespec grace{0, 50'000'000};
        nanosleep(&grace, nullptr);
    }
    kill(-group, SIGKILL);
}

// Ends the program by `signal`, as the signal would have ended it without a
// command: the command's processes first, then the terminal back, then the
// signal's default action.
[[noreturn]] void end_program_by(int signal) {
    end_command(signal);
    take_terminal_back();
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    sigaction(signal, &default_action, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    _exit(128 + signal);
}

void on_ending_signal(int signal) { end_program_by(signal); }

}  // namespace

int run_command(const std::string& command, const CommandStreams& streams) {
    const sigset_t ending = ending_set();
    sigset_t previous_mask;
    sigprocmask(SIG_BLOCK, &ending, &previous_mask);

    // The program reads the terminal in the foreground: the command gets it.
    const bool at_terminal = is_terminal(streams.input) && tcgetpgrp(streams.input) == getpgrp();
    running.terminal = at_terminal ? streams.input : -1;
    running.modes_saved = at_terminal && tcgetattr(streams.input, &running.modes) == 0;

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setsigmask(&attributes, &previous_mask);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (streams.input != 0) posix_spawn_file_actions_adddup2(&actions, streams.input, 0);
    if (streams.output != 1) posix_spawn_file_actions_adddup2(&actions, streams.output, 1);
    if (streams.error != 2) posix_spawn_file_actions_adddup2(&actions, streams.error, 2);
#if RIEGO_CHILD_TAKES_TERMINAL
    if (at_terminal) posix_spawn_file_actions_addtcsetpgrp_np(&actions, 0);
#endif
    // "--": a line that begins with "-" is the command, not options of sh.
    std::string text = command;
    char shell[] = "sh";
    char flag[] = "-c";
    char end_of_options[] = "--";
    char* argv[] = {shell, flag, end_of_options, text.data(), nullptr};
    pid_t child = 0;
    const int spawn_error = posix_spawn(&child, "/bin/sh", &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawn_error != 0) {
        take_terminal_back();
        running = {};
        sigprocmask(SIG_SETMASK, &previous_mask, nullptr);
        return spawn_error;
    }
    running.group = child;

    // An ending signal while the command runs ends it with the program,
    // unless the program was started with that signal ignored.
    struct sigaction handler {};
    handler.sa_handler = on_ending_signal;
    handler.sa_mask = ending;
    struct sigaction kept[std::size(ending_signals)];
    for (std::size_t k = 0; k < std::size(ending_signals); ++k) {
        sigaction(ending_signals[k], nullptr, &kept[k]);
        if (kept[k].sa_handler != SIG_IGN) sigaction(ending_signals[k], &handler, nullptr);
    }
    if (at_terminal && !child_takes_terminal) hand_terminal(streams.input, child);
    sigprocmask(SIG_SETMASK, &previous_mask, nullptr);

    int status = 0;
    for (;;) {
        if (waitpid(child, &status, at_terminal ? WUNTRACED : 0) < 0) {
            if (errno == EINTR) continue;
            status = 0;
            break;
        }
        if (!WIFSTOPPED(status)) break;
        // Stopped at the terminal (Ctrl-Z): the program stops too, as one
        // job with its command, and continues the command when continued.
        hand_terminal(streams.input, getpgrp());
        raise(SIGTSTP);
        hand_terminal(streams.input, child);
        kill(-child, SIGCONT);
    }

    sigprocmask(SIG_BLOCK, &ending, nullptr);
    for (std::size_t k = 0; k < std::size(ending_signals); ++k) sigaction(ending_signals[k], &kept[k], nullptr);
    take_terminal_back();
    // An interrupt typed at the terminal went to the command, which held
    // it; it ends the program too, as it would have without a command.
    if (WIFSIGNALED(status) && (WTERMSIG(status) == SIGINT || WTERMSIG(status) == SIGQUIT)) {
        struct sigaction action {};
        sigaction(WTERMSIG(status), nullptr, &action);
        if (action.sa_handler == SIG_DFL) end_program_by(WTERMSIG(status));
    }
    running = {};
    sigprocmask(SIG_SETMASK, &previous_mask, nullptr);
    return 0;
}

// ---------------------------------------------------------------------------
// Floating-point traps arrive as SIGFPE; the signal's code says which.
namespace {

FaultReport fault_report = nullptr;

void on_fault(int, siginfo_t* info, void*) {
    ArithmeticFault fault = ArithmeticFault::unnamed;
    switch (info->si_code) {
        case FPE_FLTDIV:
        case FPE_INTDIV: fault = ArithmeticFault::division_by_zero; break;
        case FPE_FLTINV: fault = ArithmeticFault::invalid_operation; break;
        case FPE_FLTOVF:
        case FPE_INTOVF: fault = ArithmeticFault::overflow; break;
        default: break;
    }
    fault_report(fault);
}

}  // namespace

void handle_fault_traps(FaultReport report) {
    fault_report = report;
    struct sigaction action {};
    action.sa_sigaction = on_fault;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(SIGFPE, &action, nullptr);
}

}  // namespace riego
