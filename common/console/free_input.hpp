#pragma once
// Free-form keyboard input: the rules by which typed lines fill a list of
// integer and real targets.
//
// Values are separated by blanks or tabs, by a comma with optional blanks
// around it, or by the end of a line; lines are taken as needed, and a line
// with nothing on it supplies nothing. "/" ends the request at once; a null
// value (nothing between two commas, or a comma before the first value)
// leaves its target as it was; r*v stands for r copies of v and r* for r
// nulls. Once every target is filled the rest of the line is discarded.
// Integers: [sign]digits, or radix#digits with a radix from 2 to 36 (16 when
// omitted). Reals: [sign]digits[.digits] or [sign].digits, with an optional
// exponent E or e, [sign]digits; converted once, correctly rounded, to float.
// A value is converted where it lies in the line: a value of any length
// costs no copy of its text.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace riego {

struct Target {
    enum class Kind { integer, real };
    Kind kind;
    void* where;

    Target(std::int32_t& v) : kind(Kind::integer), where(&v) {}  // NOLINT: implicit on purpose
    Target(float& v) : kind(Kind::real), where(&v) {}            // NOLINT
};

enum class ReadStatus {
    done,          // every target filled, or the request ended by "/" or nulls
    bad_input,     // a value does not fit its target; `message` says which
    end_of_input,  // end of file, or a line whose last character is Ctrl-Z
};

struct ReadResult {
    ReadStatus status = ReadStatus::done;
    std::string message;
};

// The next typed line, without its line feed; false at end of input. The
// text it points to must stay as it is until the next line is asked for.
class NextLine {
public:
    template <class F>
    NextLine(F& f)  // NOLINT: implicit, a light reference to any callable
        : object_(&f), call_([](void* o, std::string_view& line) { return (*static_cast<F*>(o))(line); }) {}
    bool operator()(std::string_view& line) const { return call_(object_, line); }

private:
    void* object_;
    bool (*call_)(void*, std::string_view&);
};

// Fills `targets` from the lines `next_line` supplies.
ReadResult read_values(std::span<const Target> targets, NextLine next_line);

// The conversions on their own, for one value's text (no separators).
bool parse_integer(std::string_view text, std::int32_t& value, std::string& message);
bool parse_real(std::string_view text, float& value, std::string& message);

// The control character that ends input when it ends a line (Ctrl-Z).
constexpr char end_of_file_character = '\x1A';

}  // namespace riego
