#include "console.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "arithmetic_fault.hpp"

extern char** environ;

namespace riego {
namespace {

constexpr std::size_t flush_threshold = 16 * 1024;
constexpr std::size_t longest_command = 128;

void write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;  // the screen is gone; nothing better to do
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

void out(Console& c, std::string_view s) {
    c.pending += s;
    if (c.pending.size() >= flush_threshold) flush(c);
}

void end_open_line(Console& c) {
    if (c.line_open) out(c, "\n");
}

// One keyboard line into c.line, without its line feed; false at end of input.
bool next_keyboard_line(Console& c, std::string& line) {
    line.clear();
    int ch = 0;
    while ((ch = std::getc(c.input)) != EOF) {
        if (ch == '\n') return true;
        line += static_cast<char>(ch);
    }
    return !line.empty();
}

// True if the line read marks the end of the input (Ctrl-Z as its last character).
bool ends_input(std::string& line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return !line.empty() && line.back() == end_of_file_character;
}

void run_command(Console& c, const std::string& command) {
    flush(c);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A command must never swallow the answers that follow it in a file.
    if (!::isatty(::fileno(c.input))) {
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

}  // namespace

Console& standard_console(std::string_view program) {
    static Console console;  // the one screen and keyboard of the process
    console.program = program;
    console.pending.reserve(2 * flush_threshold);
    trap_arithmetic_faults(console);
    return console;
}

void flush(Console& c) {
    write_all(c.output_fd, c.pending.data(), c.pending.size());
    c.pending.clear();
}

namespace detail {

void emit_record(Console& c) {
    const std::string_view r = c.record;
    const char control = r.empty() ? ' ' : r.front();
    switch (control) {
        case '1': out(c, "\n\f\b \r"); break;               // new page
        case '+': out(c, "\r"); break;                       // overwrite the line
        case '0': out(c, c.line_open ? "\n\n" : "\n"); break;  // one empty line above
        default: end_open_line(c); break;                    // a new line
    }
    if (!r.empty()) out(c, r.substr(1));
    c.line_open = true;
}

void read_targets(Console& c, std::span<const Target> targets) {
    if (c.input_ended) input_failure(c, "fin de la entrada de datos");
    end_open_line(c);  // the user types on the line below the last record
    c.line_open = false;
    flush(c);
    auto next = [&c](std::string& line) { return next_keyboard_line(c, line); };
    const ReadResult r = read_values(targets, next, c.line);
    switch (r.status) {
        case ReadStatus::done: return;
        case ReadStatus::end_of_input: input_failure(c, "fin de la entrada de datos");
        case ReadStatus::bad_input: input_failure(c, "entrada no valida: " + r.message);
    }
}

}  // namespace detail

void wait_for_line(Console& c) {
    if (c.input_ended) input_failure(c, "fin de la entrada de datos");
    end_open_line(c);
    c.line_open = false;
    flush(c);
    if (!next_keyboard_line(c, c.line) || ends_input(c.line)) input_failure(c, "fin de la entrada de datos");
}

void pause_with_message(Console& c, std::string_view message) {
    end_open_line(c);  // line_open itself stays as it was
    out(c, message);
    out(c, "\n");
    flush(c);
    if (c.input_ended || !next_keyboard_line(c, c.line) || ends_input(c.line)) {
        c.input_ended = true;  // go on; the next read reports the end of input
        return;
    }
    std::string& typed = c.line;
    if (typed.size() > longest_command) typed.resize(longest_command);
    while (!typed.empty() && (typed.back() == ' ' || typed.back() == '\t')) typed.pop_back();
    if (typed.size() >= 2) run_command(c, typed);
}

void stop_run(Console& c) {
    end_open_line(c);
    out(c, "Stop - Program terminated.\n");
    flush(c);
    std::exit(0);
}

void input_failure(Console& c, std::string_view what) {
    end_open_line(c);
    flush(c);
    std::string report = c.program + ": " + std::string(what) + "\n";
    write_all(c.error_fd, report.data(), report.size());
    std::exit(1);
}

}  // namespace riego
