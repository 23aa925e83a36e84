// The suite's system calls on a POSIX system.
#include <fcntl.h>
#include <poll.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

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

OpenOutcome open_file(const std::string& utf8_path, bool for_writing) {
    const int flags = for_writing ? O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC : O_RDONLY | O_CLOEXEC;
    int fd = -1;
    do {
        fd = ::open(utf8_path.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd < 0 ? OpenOutcome{-1, errno} : OpenOutcome{fd, 0};
}

int rename_file(const std::string& utf8_from, const std::string& utf8_to) {
    const int r = utf8_to.empty() ? ::unlink(utf8_from.c_str()) : ::rename(utf8_from.c_str(), utf8_to.c_str());
    return r == 0 ? 0 : errno;
}

int close_stream(int fd) {
    // After EINTR the descriptor is closed all the same on this system.
    return ::close(fd) == 0 || errno == EINTR ? 0 : errno;
}

bool is_terminal(int fd) { return ::isatty(fd) == 1; }

bool screen_needs_utf8(int fd) { return is_terminal(fd) && names_utf8(character_set_locale()); }

// The terminal's locale speaks for both its screen and its keyboard.
bool keyboard_types_utf8(int fd) { return screen_needs_utf8(fd); }

bool help_in_utf8() { return names_utf8(character_set_locale()); }

std::string manual_reference(const std::string& program) { return "man " + program; }

bool has_threads() { return true; }

bool reads_may_wait(int fd) {
    struct stat status {};
    return fstat(fd, &status) != 0 || !S_ISREG(status.st_mode);
}

std::string error_text(int error) { return std::strerror(error); }

std::vector<std::string> program_arguments(int argc, const char* const* argv) {
    return std::vector<std::string>(argv, argv + argc);
}

// ---------------------------------------------------------------------------
// A command typed at a pause runs as a job of its own, in its own process
// group: at the terminal it gets the terminal while it runs, as a shell's
// job would, and it can be ended as a whole. A guardian process ends that
// group when the command has returned (what it left in the background) or
// when the program has ended, however it ended: nothing the command started
// outlives it. Everything below that the signal handlers reach, and
// everything a child runs between fork and exec, is async-signal-safe.
namespace {

constexpr int ending_signals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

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

// A pipe whose ends are closed on exec, so that no command holds them: a
// dialogue, which runs the commands, has one thread, so no other thread
// execs in between.
struct Pipe {
    int read = -1;
    int write = -1;
};

int open_pipe(Pipe& p) {
    int ends[2];
    if (pipe(ends) < 0) return errno;
    p = {ends[0], ends[1]};
    fcntl(p.read, F_SETFD, FD_CLOEXEC);
    fcntl(p.write, F_SETFD, FD_CLOEXEC);
    return 0;
}

void close_end(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

void close_pipe(Pipe& p) {
    close_end(p.read);
    close_end(p.write);
}

// What the command's child needs between fork and exec, made before fork.
struct ShellStart {
    char* const* argv;
    CommandStreams streams;
    sigset_t mask;  // the program's signal mask before the command
    int go;         // one byte arrives once the guardian is there and the terminal handed over
    int exec_error; // the error number of a failed exec goes back here
};

// The command's child, every signal blocked since fork: in a group of its
// own, it waits for the program's go, then becomes the shell. Should the
// program end before the go, the pipe tells it so, and it ends without
// running anything. A stop that arrives meanwhile (Ctrl-Z) is held until
// just before exec, where the program, not suspended in the start, sees it
// in its wait for the child.
[[noreturn]] void become_shell(const ShellStart& start) {
    setpgid(0, 0);
    char byte = 0;
    ssize_t n = 0;
    do n = read(start.go, &byte, 1);
    while (n < 0 && errno == EINTR);
    if (n != 1) _exit(127);
    const CommandStreams& s = start.streams;
    if (s.input != 0) dup2(s.input, 0);
    if (s.output != 1) dup2(s.output, 1);
    if (s.error != 2) dup2(s.error, 2);
    // The program's handlers, not exec's defaults, would catch a signal
    // that arrives between the unblocking and exec.
    for (int signal = 1; signal < NSIG; ++signal) {
        struct sigaction action {};
        if (sigaction(signal, nullptr, &action) < 0) continue;
        const bool caught = (action.sa_flags & SA_SIGINFO) != 0 ||
                            (action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN);
        if (!caught) continue;
        struct sigaction default_action {};
        default_action.sa_handler = SIG_DFL;
        sigemptyset(&default_action.sa_mask);
        sigaction(signal, &default_action, nullptr);
    }
    sigprocmask(SIG_SETMASK, &start.mask, nullptr);
    execve("/bin/sh", start.argv, environ);
    const int error = errno;
    write(start.exec_error, &error, sizeof error);
    _exit(127);
}

// What the guardian needs, copied into it by fork.
struct Guard {
    pid_t group;           // the command's process group
    pid_t program;         // the guardian's parent
    pid_t program_group;
    int program_gone;      // read end of a pipe only the program writes to: at its end, the program has ended or the command returned
    int terminal;          // the terminal the command holds, or -1
    bool modes_saved;
    termios modes;
};

void on_program_death(int) {}  // only interrupts the guardian's read

// The guardian, a fork of the program, every signal blocked since fork. It
// stands in a process group of its own, so that what is sent to the
// program's group or typed at the terminal (Ctrl-C, Ctrl-Z) passes it by,
// and waits for the end of the pipe. Then it kills the command's group and,
// when the command still holds the terminal (the program was killed), gives
// the terminal back to the program's group in the modes it had before.
[[noreturn]] void guard_command(const Guard& g) {
    setpgid(0, 0);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (const int s : {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE}) sigaction(s, &ignore, nullptr);
    struct sigaction notice {};
    notice.sa_handler = on_program_death;
    sigemptyset(&notice.sa_mask);
    sigaction(SIGHUP, &notice, nullptr);
#ifdef __linux__
    // A second notice of the program's end that does not hang on the pipe:
    // a copy of its writing end kept by anything else the program forked
    // would hold it open.
    prctl(PR_SET_PDEATHSIG, SIGHUP);
#endif
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    char byte = 0;
    while (getppid() == g.program) {  // a parent gone before the notice was set is seen here
        const ssize_t n = read(g.program_gone, &byte, 1);
        if (n == 0 || (n < 0 && errno != EINTR)) break;
    }
    kill(-g.group, SIGKILL);
    if (g.terminal >= 0 && tcgetpgrp(g.terminal) == g.group) {
        tcsetpgrp(g.terminal, g.program_group);
        if (g.modes_saved) tcsetattr(g.terminal, TCSADRAIN, &g.modes);
    }
    _exit(0);
}

}  // namespace

int run_command(const std::string& command, const CommandStreams& streams) {
    const sigset_t ending = ending_set();
    sigset_t previous_mask;
    sigprocmask(SIG_BLOCK, &ending, &previous_mask);

    // The program reads the terminal in the foreground: the command gets it.
    const bool at_terminal = is_terminal(streams.input) && tcgetpgrp(streams.input) == getpgrp();
    running.terminal = at_terminal ? streams.input : -1;
    running.modes_saved = at_terminal && tcgetattr(streams.input, &running.modes) == 0;

    // "--": a line that begins with "-" is the command, not options of sh.
    std::string text = command;
    char shell[] = "sh";
    char flag[] = "-c";
    char end_of_options[] = "--";
    char* argv[] = {shell, flag, end_of_options, text.data(), nullptr};

    // Both children start with every signal blocked: nothing of the
    // program's runs in them, and they choose what to let through.
    sigset_t everything;
    sigfillset(&everything);
    sigprocmask(SIG_BLOCK, &everything, nullptr);
    const auto give_up = [&](int error) {
        take_terminal_back();
        running = {};
        sigprocmask(SIG_SETMASK, &previous_mask, nullptr);
        return error;
    };

    Pipe go, exec_error, guard;
    if (const int error = open_pipe(go)) return give_up(error);
    if (const int error = open_pipe(exec_error)) {
        close_pipe(go);
        return give_up(error);
    }
    const ShellStart start{argv, streams, previous_mask, go.read, exec_error.write};
    const pid_t child = fork();
    if (child == 0) {
        close(go.write);  // else it would wait for itself, should the program end
        become_shell(start);
    }
    close_end(exec_error.write);  // go.read stays open until the go: a write with no reader would raise SIGPIPE
    const auto give_up_child = [&](int error) {
        if (child > 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        close_pipe(go);
        close_pipe(exec_error);
        close_pipe(guard);
        return give_up(error);
    };
    if (child < 0) return give_up_child(errno);
    setpgid(child, child);  // here too, so that the group is there whichever runs first
    // A stop typed while the child was still in the program's group reached
    // both; it is the program's, and SIGCONT drops the child's pending copy,
    // so that one Ctrl-Z stops the job once.
    kill(child, SIGCONT);

    // The guardian pipe after the child, which therefore never holds it.
    if (const int error = open_pipe(guard)) return give_up_child(error);
    const pid_t program = getpid();
    const Guard watch{child, program, getpgrp(), guard.read, running.terminal, running.modes_saved, running.modes};
    const pid_t guardian = fork();
    if (guardian == 0) {
        close(guard.write);
        close(go.write);
        close(go.read);
        close(exec_error.read);
        guard_command(watch);
    }
    if (guardian < 0) return give_up_child(errno);
    close_end(guard.read);
    // A stop typed meanwhile stops the program here, before the command has
    // the terminal; the command starts once the program is continued.
    sigset_t held = previous_mask;
    for (const int s : ending_signals) sigaddset(&held, s);
    sigprocmask(SIG_SETMASK, &held, nullptr);
    running.group = child;
    if (at_terminal) hand_terminal(streams.input, child);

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
    // The guardian is there and the terminal handed over: the command starts.
    const char go_byte = 1;
    write_all(go.write, &go_byte, 1);
    close_pipe(go);
    sigprocmask(SIG_SETMASK, &previous_mask, nullptr);

    // The shell's end is seen without reaping it: until the guardian has
    // ended the group, the shell's pid, which names the group, can name no
    // other.
    const int flags = WEXITED | WNOWAIT | (at_terminal ? WSTOPPED : 0);
    for (;;) {
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(child), &info, flags) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (info.si_code != CLD_STOPPED) break;
        waitpid(child, nullptr, WUNTRACED | WNOHANG);  // the stop, reported, is taken
        // Stopped at the terminal (Ctrl-Z), before or after exec: the
        // program stops too, as one job with its command, and continues the
        // command when continued.
        hand_terminal(streams.input, getpgrp());
        raise(SIGTSTP);
        hand_terminal(streams.input, child);
        kill(-child, SIGCONT);
    }

    sigprocmask(SIG_BLOCK, &ending, nullptr);
    for (std::size_t k = 0; k < std::size(ending_signals); ++k) sigaction(ending_signals[k], &kept[k], nullptr);
    take_terminal_back();
    // The command has returned: the guardian ends what it left running, and
    // the calculation goes on once that is done.
    close_end(guard.write);
    while (waitpid(guardian, nullptr, 0) < 0 && errno == EINTR) {
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            status = 0;
            break;
        }
    }
    int error = 0;
    ssize_t n = 0;
    do n = read(exec_error.read, &error, sizeof error);
    while (n < 0 && errno == EINTR);
    if (n != static_cast<ssize_t>(sizeof error)) error = 0;
    close_end(exec_error.read);
    // An interrupt typed at the terminal went to the command, which held
    // it; it ends the program too, as it would have without a command.
    if (WIFSIGNALED(status) && (WTERMSIG(status) == SIGINT || WTERMSIG(status) == SIGQUIT)) {
        struct sigaction action {};
        sigaction(WTERMSIG(status), nullptr, &action);
        if (action.sa_handler == SIG_DFL) end_program_by(WTERMSIG(status));
    }
    running = {};
    sigprocmask(SIG_SETMASK, &previous_mask, nullptr);
    return error;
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

// ---------------------------------------------------------------------------
// A landing is a siglongjmp, which may leave a signal handler. The frame
// does not save the signal mask (that would be a system call for every
// calculation): a landing from the handler of SIGFPE leaves SIGFPE blocked,
// as a handler runs, and run_landable unblocks it, which gives back the mask
// the calculation had, since nothing else was blocked for the handler.
namespace {

sigjmp_buf* volatile landing = nullptr;

}  // namespace

bool run_landable(void (*calculation)(void*), void* context) {
    sigjmp_buf frame;
    if (sigsetjmp(frame, 0) != 0) {
        landing = nullptr;
        sigset_t trap;
        sigemptyset(&trap);
        sigaddset(&trap, SIGFPE);
        sigprocmask(SIG_UNBLOCK, &trap, nullptr);
        return false;
    }
    landing = &frame;
    calculation(context);
    landing = nullptr;
    return true;
}

bool calculation_landable() noexcept { return landing != nullptr; }

void land_calculation() noexcept { siglongjmp(*landing, 1); }

}  // namespace riego
