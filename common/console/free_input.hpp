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
//
// A line is read as it streams, in the pieces its source hands out: a value
// of any length is reduced as its characters come (its first 40 characters
// kept for a report, a real's first 200 significant digits and whether any
// digit beyond is not zero, counts for the rest), and the rest of a line is
// skipped without being kept, so that a line of any length, or one with no
// end, takes a few hundred bytes of the reader's memory.
//
// A line whose last character, before a carriage return, is Ctrl-Z ends the
// input whatever it holds, and the values of a line take effect only at its
// end. A line handed out whole is checked for that first. A long line handed
// out in pieces (the keyboard's lines of 64 KiB and more) is read as it
// arrives: a value in it that can no longer be a number (a letter, a NUL
// byte) is reported as soon as its first 41 characters are read, in the
// words the whole value would get, without waiting for the line's end.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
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

// A piece of the line being read: the bytes that follow the previous piece
// of the same line, and whether the line ends after them (its line feed, not
// included, or the end of the input).
struct LinePiece {
    std::string_view bytes;
    bool ends_line = true;
};

// The next piece of the typed lines; false at the end of the input, where no
// further line begins. The bytes must stay as they are until the next piece
// is asked for. A callable that hands out whole lines, bool(std::string_view&),
// serves too: each line is one piece.
class NextPiece {
public:
    template <class F>
    NextPiece(F& f)  // NOLINT: implicit, a light reference to any callable
        : object_(&f), call_(&call<F>) {}
    bool operator()(LinePiece& piece) const { return call_(object_, piece); }

private:
    template <class F>
    static bool call(void* o, LinePiece& piece) {
        F& f = *static_cast<F*>(o);
        if constexpr (std::is_invocable_r_v<bool, F&, LinePiece&>) {
            return f(piece);
        } else {
            std::string_view line;
            if (!f(line)) return false;
            piece = {line, true};
            return true;
        }
    }
    void* object_;
    bool (*call_)(void*, LinePiece&);
};

// The most targets one request fills.
inline constexpr std::size_t most_targets = 8;

// Fills `targets` (at most `most_targets`) from the lines `next_piece`
// supplies. A request that fails takes nothing from the line it fails on;
// after a bad value the rest of its line is left unread.
ReadResult read_values(std::span<const Target> targets, NextPiece next_piece);

// The conversions on their own, for one value's text (no separators).
bool parse_integer(std::string_view text, std::int32_t& value, std::string& message);
bool parse_real(std::string_view text, float& value, std::string& message);

// The control character that ends input when it ends a line (Ctrl-Z).
constexpr char end_of_file_character = '\x1A';

// The end of a line as it streams: its last two bytes, for the rule that a
// line whose last character, before a carriage return, is Ctrl-Z ends the
// input.
class LineEnd {
public:
    void add(std::string_view bytes);
    bool ends_input() const;

private:
    char last_[2] = {0, 0};  // last_[1] is the line's last byte so far
    int seen_ = 0;           // how many of the two there are
};

}  // namespace riego
