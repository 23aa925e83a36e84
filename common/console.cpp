#include "console.hpp"

#include <cstdlib>

#include "arithmetic_fault.hpp"
#include "platform.hpp"

namespace riego {
namespace {

constexpr std::size_t flush_threshold = 16 * 1024;
constexpr std::size_t longest_command = 128;

void out(Console& c, std::string_view s) {
    c.pending += s;
    if (c.pending.size() >= flush_threshold) flush(c);
}

void end_open_line(Console& c) {
    if (c.line_open) out(c, "\n");
}

// The next keyboard line, without its line feed; false at end of input.
// Input is read in chunks; when no whole line is waiting, the program is
// about to wait for the user, so the screen is written out first.
bool next_keyboard_line(Console& c, std::string& line) {
    for (;;) {
        const std::size_t end = c.typed.find('\n', c.typed_pos);
        if (end != std::string::npos) {
            line.assign(c.typed, c.typed_pos, end - c.typed_pos);
            c.typed_pos = end + 1;
            return true;
        }
        if (c.typed_all) {
            line.assign(c.typed, c.typed_pos);
            c.typed_pos = c.typed.size();
            return !line.empty();
        }
        flush(c);
        c.typed.erase(0, c.typed_pos);
        c.typed_pos = 0;
        char chunk[16 * 1024];
        const long n = read_some(c.input_fd, chunk, sizeof chunk);
        if (n <= 0) {
            c.typed_all = true;
        } else {
            c.typed.append(chunk, static_cast<std::size_t>(n));
        }
    }
}

// True if the line read marks the end of the input (Ctrl-Z as its last character).
bool ends_input(std::string& line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return !line.empty() && line.back() == end_of_file_character;
}

void run_command(Console& c, const std::string& command) {
    flush(c);
    run_command_line(command, is_terminal(c.input_fd));
}

}  // namespace

Console& standard_console(std::string_view program) {
    static Console console;  // the one screen and keyboard of the process
    console.program = program;
    prepare_standard_streams();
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
    const std::size_t start = c.record_start;
    const bool empty = c.pending.size() == start;
    const char control = empty ? ' ' : c.pending[start];
    std::string_view effect;
    switch (control) {
        case '1': effect = "\n\f\b \r"; break;                    // new page
        case '+': effect = "\r"; break;                              // overwrite the line
        case '0': effect = c.line_open ? "\n\n" : "\n"; break;    // one empty line above
        default: effect = c.line_open ? "\n" : ""; break;          // a new line
    }
    // The control is never shown: its effect takes its place.
    if (empty) {
        c.pending += effect;
    } else if (effect.size() == 1) {
        c.pending[start] = effect[0];
    } else if (effect.empty()) {
        c.pending.erase(start, 1);
    } else {
        c.pending.replace(start, 1, effect);
    }
    c.line_open = true;
    if (c.pending.size() >= flush_threshold) flush(c);
}

void read_targets(Console& c, std::span<const Target> targets) {
    if (c.input_ended) input_failure(c, "fin de la entrada de datos");
    end_open_line(c);  // the user types on the line below the last record
    c.line_open = false;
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
    if (!next_keyboard_line(c, c.line) || ends_input(c.line)) input_failure(c, "fin de la entrada de datos");
}

void pause_with_message(Console& c, std::string_view message) {
    end_open_line(c);  // line_open itself stays as it was
    out(c, message);
    out(c, "\n");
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
