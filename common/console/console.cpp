#include "console/console.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "arith/numeric.hpp"
#include "console/decimal_comma.hpp"
#include "platform/charset.hpp"
#include "platform/platform.hpp"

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

// One line on standard error and the end of the program. If even that line
// cannot be written, the exit status still tells.
[[noreturn]] void end_with_report(Console& c, std::string_view what, int status) {
    const std::string report = c.program + ": " + std::string(what) + "\n";
    write_all(c.error_fd, report.data(), report.size());
    std::exit(status);
}

[[noreturn]] void output_error(Console& c, int error) {
    end_with_report(c, "no se pudo escribir la salida: " + error_text(error), status_stream_error);
}

// Like bad input: the screen as it stands is kept, then the report.
[[noreturn]] void input_error(Console& c, int error) {
    end_open_line(c);
    flush(c);
    end_with_report(c, "no se pudo leer la entrada: " + error_text(error), status_stream_error);
}

// A line of standard error that does not end the program.
void notice(const Console& c, std::string_view what) {
    const std::string report = c.program + ": " + std::string(what) + "\n";
    write_all(c.error_fd, report.data(), report.size());
}

// The next piece of a keyboard line (typed_input.hpp); false at the end of
// the input. The piece lies in the keyboard buffer until the next one is
// asked for. When nothing is waiting, the program is about to wait for the
// user, so the screen is written out first.
bool next_keyboard_piece(Console& c, LinePiece& piece) {
    for (;;) {
        switch (take_piece(c.typed, piece)) {
            case LineState::ready:
                if (!c.mid_line) c.line_end = {};  // a line begins
                c.line_end.add(piece.bytes);
                c.mid_line = !piece.ends_line;
                return true;
            case LineState::exhausted: return false;
            case LineState::needs_input: break;
        }
        flush(c);
        const std::span<char> room = room_for_input(c.typed);
        if (room.empty()) input_error(c, ENOMEM);
        const ReadOutcome r = read_some(c.input_fd, room.data(), room.size());
        if (r.error != 0) input_error(c, r.error);
        input_arrived(c.typed, r.bytes);
    }
}

// Takes the pieces of the line being read up to its end, keeping none.
void skip_rest_of_line(Console& c) {
    LinePiece piece;
    while (c.mid_line && next_keyboard_piece(c, piece)) {
    }
    c.mid_line = false;
}

// Takes one whole keyboard line, keeping none of it; false when the input
// has ended, or the line ends it (Ctrl-Z as its last character, before a
// carriage return).
bool take_one_line(Console& c) {
    LinePiece piece;
    if (!next_keyboard_piece(c, piece)) return false;
    skip_rest_of_line(c);
    return !c.line_end.ends_input();
}

// The characters of a typed line as the terminal shows them: in UTF-8 the
// bytes that begin a character, the continuation bytes (10xxxxxx) not counted.
std::size_t typed_characters(const Console& c, std::string_view line) {
    if (!c.utf8_keyboard) return line.size();
    std::size_t n = 0;
    for (const char ch : line) n += (static_cast<unsigned char>(ch) & 0xC0u) != 0x80u ? 1 : 0;
    return n;
}

// A line typed at a pause, as it streams: its first bytes, as many as 128
// characters can take (four bytes each in UTF-8), and its length once a
// carriage return before the line feed and the trailing blanks and tabs are
// taken off, which is all that deciding on it needs.
class PauseLine {
public:
    static constexpr std::size_t kept = 4 * longest_command;

    void add(std::string_view bytes) {
        if (bytes.empty()) return;
        if (length_ < kept) {
            const auto k = static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), kept - length_));
            std::memcpy(head_ + length_, bytes.data(), k);
        }
        // The end of the last character that is no blank, before the last byte and with it.
        trimmed_before_last_ = trimmed_;
        for (std::size_t i = bytes.size() - 1; i-- > 0;) {
            if (!is_blank(bytes[i])) {
                trimmed_before_last_ = length_ + i + 1;
                break;
            }
        }
        trimmed_ = is_blank(bytes.back()) ? trimmed_before_last_ : length_ + bytes.size();
        last_ = bytes.back();
        length_ += bytes.size();
    }
    // In bytes.
    std::uint64_t length() const { return last_ == '\r' ? trimmed_before_last_ : trimmed_; }
    // The command, when length() is at most `kept`.
    std::string_view command() const { return {head_, static_cast<std::size_t>(length())}; }

private:
    static bool is_blank(char ch) { return ch == ' ' || ch == '\t'; }
    char head_[kept] = {};
    std::uint64_t length_ = 0;
    std::uint64_t trimmed_ = 0;
    std::uint64_t trimmed_before_last_ = 0;
    char last_ = 0;
};

// A line typed at a pause at the terminal: run whole, or not at all. Its
// length counts characters; a line longer than `kept` bytes has more than
// 128 of them.
void run_typed_command(Console& c, const PauseLine& line) {
    const std::size_t characters =
        line.length() > PauseLine::kept ? longest_command + 1 : typed_characters(c, line.command());
    if (characters < 2) return;
    if (characters > longest_command) {
        notice(c, "orden de mas de 128 caracteres: no se ejecuta");
        return;
    }
    const std::string_view command = line.command();
    if (command.find('\0') != std::string_view::npos) {
        notice(c, "orden con un caracter nulo: no se ejecuta");
        return;
    }
    flush(c);
    if (const int error = run_command(std::string(command), {c.input_fd, c.output_fd, c.error_fd})) {
        notice(c, "no se pudo ejecutar la orden: " + error_text(error));
    }
}

}  // namespace

namespace {

// The screen as a fault leaves it, written from the fault handler: only
// write (through write_all, which also polls), close and a buffer on the
// stack. 0, or the error number of the write or close that failed.
int write_out_at_fault(const void* screen) {
    const Console& c = *static_cast<const Console*>(screen);
    std::string_view rest = c.pending;  // not being changed: formatting never traps
    char utf8[2 * 1024];
    while (!rest.empty()) {
        const std::string_view piece = rest.substr(0, sizeof utf8 / 2);
        rest.remove_prefix(piece.size());
        const std::size_t n = c.utf8_screen ? latin1_as_utf8(piece, utf8) : piece.size();
        if (const int error = write_all(c.output_fd, c.utf8_screen ? utf8 : piece.data(), n)) return error;
    }
    if (c.line_open) {
        if (const int error = write_all(c.output_fd, "\n", 1)) return error;
    }
    // Some files report a failed write only when they are closed.
    return close_stream(c.output_fd);
}

}  // namespace

Console& standard_console(std::string_view program) {
    static Console console;  // the one screen and keyboard of the process
    console.program = program;
    prepare_standard_streams();
    console.keyboard_is_terminal = is_terminal(console.input_fd);
    console.utf8_screen = screen_needs_utf8(console.output_fd);
    console.utf8_keyboard = keyboard_types_utf8(console.input_fd);
    console.pending.reserve(2 * flush_threshold);
    trap_arithmetic_faults({console.program.c_str(), console.error_fd, write_out_at_fault, &console});
    return console;
}

void flush(Console& c) {
    std::string_view bytes = c.pending;
    if (c.utf8_screen) {
        c.converted.clear();
        append_latin1_as_utf8(c.converted, c.pending);
        bytes = c.converted;
    }
    const int error = write_all(c.output_fd, bytes.data(), bytes.size());
    c.pending.clear();
    if (error != 0) output_error(c, error);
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

void read_targets(Console& c, std::span<const Target> targets, const ValueCheck& check) {
    if (c.input_ended) input_failure(c, "fin de la entrada de datos");
    end_open_line(c);  // the user types on the line below the last record
    c.line_open = false;
    // At a terminal the lines are also scanned for a decimal comma; from a
    // file or a pipe they are read as they always were.
    DecimalCommaScan scan;
    auto next = [&c, &scan](LinePiece& piece) {
        const bool got = next_keyboard_piece(c, piece);
        if (got && c.keyboard_is_terminal) scan.add(piece.bytes, piece.ends_line);
        return got;
    };
    // What the targets held, to give back after a mistyped value; both kinds are 4 bytes.
    static_assert(sizeof(std::int32_t) == 4 && sizeof(float) == 4);
    char before[max_targets][4];
    for (std::size_t k = 0; k < targets.size(); ++k) std::memcpy(before[k], targets[k].where, 4);
    for (;;) {
        // Each request starts on a line of its own: a new try never sees the
        // rest of the mistyped line.
        scan = DecimalCommaScan{};
        const ReadResult r = read_values(targets, next);
        if (r.status == ReadStatus::end_of_input) input_failure(c, "fin de la entrada de datos");
        if (r.status == ReadStatus::done) {
            // A slip a person makes, caught only at a terminal: asked again,
            // the targets as they were, so that "/" keeps what they held.
            std::string slip;
            if (c.keyboard_is_terminal) {
                if (!scan.slip().empty()) {
                    slip = "coma decimal en \"" + scan.slip() + "\": la coma separa valores; escriba " + scan.meant();
                } else if (check.run != nullptr) {
                    slip = check.run(check.object);
                }
            }
            if (slip.empty()) return;
            flush(c);
            notice(c, slip);
            for (std::size_t k = 0; k < targets.size(); ++k) std::memcpy(targets[k].where, before[k], 4);
            continue;
        }
        // Scripts rely on bad input ending the program; a person at the
        // keyboard keeps the session and types the answer again.
        if (!c.keyboard_is_terminal) input_failure(c, "entrada no valida: " + r.message);
        flush(c);
        notice(c, "entrada no valida: " + r.message);
        for (std::size_t k = 0; k < targets.size(); ++k) std::memcpy(targets[k].where, before[k], 4);
        // A long line is reported before its end: the rest of it goes too,
        // and its end still ends the input when it is a Ctrl-Z.
        skip_rest_of_line(c);
        if (c.line_end.ends_input()) input_failure(c, "fin de la entrada de datos");
    }
}

}  // namespace detail

void wait_for_line(Console& c) {
    if (c.input_ended) input_failure(c, "fin de la entrada de datos");
    end_open_line(c);
    c.line_open = false;
    if (!take_one_line(c)) input_failure(c, "fin de la entrada de datos");
}

void pause_with_message(Console& c, std::string_view message) {
    end_open_line(c);  // line_open itself stays as it was
    out(c, message);
    out(c, "\n");
    PauseLine typed;
    LinePiece piece;
    bool read = !c.input_ended && next_keyboard_piece(c, piece);
    for (; read; read = next_keyboard_piece(c, piece)) {
        typed.add(piece.bytes);
        if (piece.ends_line) break;
    }
    if (!read || c.line_end.ends_input()) {
        c.input_ended = true;  // go on; the next read reports the end of input
        return;
    }
    // An answer file is data, and one received from someone else must not
    // run anything: only a line typed at the terminal is a command.
    if (c.keyboard_is_terminal) run_typed_command(c, typed);
}

void stop_run(Console& c) {
    end_open_line(c);
    out(c, "Stop - Program terminated.\n");
    flush(c);
    if (const int error = close_stream(c.output_fd)) output_error(c, error);
    std::exit(status_normal_end);
}

void input_failure(Console& c, std::string_view what) {
    end_open_line(c);
    flush(c);
    end_with_report(c, what, status_input_refused);
}

}  // namespace riego
