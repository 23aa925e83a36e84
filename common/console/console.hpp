#pragma once
// The console of the suite: screen records, free-form records, free-form
// keyboard input, the wait for Enter, the pause with a message and the stop.
//
// A record's first character is its carriage control and is never shown:
//   "1"  new page            "+"  overwrite the current line
//   "0"  one empty line above any other (blank included): a new line
// The visible text is left open (no line end after it); the next record or
// the next read ends it. Output is buffered, and written out whenever the
// program is about to wait for the keyboard, before a command runs and
// before every exit, so the screen is complete whenever the user is asked
// for something and nothing shown is lost when the program ends. Output that
// cannot be written, or input that cannot be read, ends the program with
// status 3: a failure is never reported as success.

#include <cstdint>
#include <string>
#include <string_view>

#include "console/fields.hpp"
#include "console/free_input.hpp"
#include "console/typed_input.hpp"
#include "platform/exit_status.hpp"

namespace riego {

struct Console {
    std::string program;             // names the program in error reports
    int input_fd = 0;                // the keyboard
    int output_fd = 1;               // the screen
    int error_fd = 2;                // error reports
    bool keyboard_is_terminal = false;  // a line typed at a pause is run only at a terminal;
                                        // a mistyped value is asked for again only there
    bool utf8_screen = false;        // the screen is a UTF-8 terminal: bytes of 0x80 and up go as UTF-8
                                     // (a Windows console gets its characters from write_all instead)
    bool utf8_keyboard = false;      // the keyboard types UTF-8: a pause line's length counts characters,
                                     // not the bytes of each
    bool line_open = false;          // the last record's line has not been ended
    bool input_ended = false;        // a pause met the end of the input
    TypedInput typed;                // keyboard input read but not yet consumed
    LineEnd line_end;                // the end of the keyboard line being read
    bool mid_line = false;           // the keyboard line being read goes on
    std::string pending;             // screen output not yet written; a record is built at its end
    std::size_t record_start = 0;    // where in `pending` the record being built begins
    std::string converted;           // `pending` in UTF-8, for a UTF-8 screen
};

// A console on the standard streams, with arithmetic faults trapped.
Console& standard_console(std::string_view program);

// Pieces of a record layout.
struct Fixed { int w, d; float v; };
struct Integer { int w; std::int32_t v; };
struct Text { int w; std::string_view v; };
struct Blanks { int n; };
struct NextRecord {};

constexpr Fixed fixed(int w, int d, float v) { return {w, d, v}; }
constexpr Integer integer(int w, std::int32_t v) { return {w, v}; }
constexpr Text text(int w, std::string_view v) { return {w, v}; }
constexpr Blanks blanks(int n) { return {n}; }
inline constexpr NextRecord slash{};  // "/": ends this record and starts the next

namespace detail {
// A record is built in place at the end of the pending output, carriage
// control first; emit_record then puts the control's effect in its place.
inline void begin_record(Console& c) { c.record_start = c.pending.size(); }
void emit_record(Console& c);
inline void put(Console& c, std::string_view s) { c.pending += s; }
inline void put(Console& c, const char* s) { c.pending += s; }
inline void put(Console& c, const Fixed& f) { append_fixed(c.pending, f.v, f.w, f.d); }
inline void put(Console& c, const Integer& i) { append_integer(c.pending, i.v, i.w); }
inline void put(Console& c, const Text& t) { append_text(c.pending, t.v, t.w); }
inline void put(Console& c, const Blanks& b) { c.pending.append(static_cast<std::size_t>(b.n), ' '); }
inline void put(Console& c, NextRecord) {
    emit_record(c);
    begin_record(c);
}
inline void put_free(Console& c, std::string_view s, bool&) { c.pending += s; }
inline void put_free(Console& c, const char* s, bool&) { c.pending += s; }
inline void put_free(Console& c, float v, bool& real_written) {
    if (real_written) c.pending += ' ';  // one more blank before every real after the first
    append_free_real(c.pending, v);
    real_written = true;
}
void put_free(Console&, double, bool&) = delete;  // quantities are floats
inline constexpr std::size_t max_targets = most_targets;  // the most values one question asks for
// A check of the values a question has just read: "" when they are right,
// else the one-line reason, and at a terminal the question is asked again.
struct ValueCheck {
    const void* object = nullptr;
    std::string (*run)(const void* object) = nullptr;
};
void read_targets(Console& c, std::span<const Target> targets, const ValueCheck& check = {});
}  // namespace detail

// Writes the records of a layout: literals, fixed(w,d), integer(w), text(w),
// blanks(n) and slash. A layout ending in slash ends with an empty record.
template <class... Pieces>
void write_record(Console& c, const Pieces&... pieces) {
    detail::begin_record(c);
    (detail::put(c, pieces), ...);
    detail::emit_record(c);
}

// Writes one free-form record: a blank, then the items; a text item as it
// stands, a real item (float) in 15 columns.
template <class... Items>
void write_free(Console& c, const Items&... items) {
    detail::begin_record(c);
    c.pending += ' ';
    bool real_written = false;
    (detail::put_free(c, items, real_written), ...);
    detail::emit_record(c);
}

// Fills the targets (std::int32_t& and float&) from free-form keyboard
// input. The end of input ends the program with status 1, and so does bad
// input from a file or a pipe. At a terminal a value that does not fit is
// reported on standard error, the rest of its line is discarded, the
// targets get back the values they had, and the question is answered again.
template <class... Targets>
void read_free(Console& c, Targets&... targets) {
    static_assert(sizeof...(Targets) <= detail::max_targets);
    const Target list[] = {Target(targets)...};
    detail::read_targets(c, list);
}

// read_free, and at a terminal two more slips asked again, each reported on
// standard error in one line: a decimal comma in a line of blank-separated
// values ("120 0,75 4 10"), and values that `check` refuses: check() returns
// "" or the reason ("Se = 0 fuera de rango: debe ser mayor que 0"). From a
// file or a pipe the values are taken as they come, as read_free takes them.
template <class Check, class... Targets>
void read_checked(Console& c, const Check& check, Targets&... targets) {
    static_assert(sizeof...(Targets) <= detail::max_targets);
    const Target list[] = {Target(targets)...};
    detail::read_targets(c, list, {&check, [](const void* p) { return (*static_cast<const Check*>(p))(); }});
}

// Waits for one typed line and discards it.
void wait_for_line(Console& c);

// Shows the message and waits for one line. At a terminal, a line of two to
// 128 characters (trailing blanks removed) is run as a shell command; a
// longer one is not, and standard error says so. A line from an answer file
// or a pipe is data: it is taken as Enter and never run.
void pause_with_message(Console& c, std::string_view message);

// Ends the program normally: "Stop - Program terminated.", exit status 0
// once everything has been written.
[[noreturn]] void stop_run(Console& c);

// Writes out the buffered screen output; a failed write ends the program.
void flush(Console& c);

// Ends the program for bad input or the end of input: the open line is
// closed, the screen flushed, one line on standard error, exit status 1.
[[noreturn]] void input_failure(Console& c, std::string_view what);

}  // namespace riego
