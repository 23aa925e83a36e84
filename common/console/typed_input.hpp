#pragma once
// Keyboard input read but not yet consumed, taken a line or a piece of a
// line at a time.
//
// Every byte is searched for the line end once, however many reads a long
// line takes to arrive, and what is handed out lies in the buffer, never
// copied. A line shorter than `whole_line_limit` is handed out whole; a
// longer one in pieces as it arrives, each piece dropped from the buffer once
// the next is asked for, so that a line of any length, or one with no end,
// takes about `whole_line_limit` and one read of memory.

#include <cstddef>
#include <span>
#include <string_view>

#include "console/free_input.hpp"

namespace riego {

// `data` grows with realloc, which moves the pages of a large block instead
// of copying them: a long line never needs room for itself twice.
struct TypedInput {
    char* data = nullptr;
    std::size_t size = 0;      // bytes read into `data`
    std::size_t capacity = 0;
    std::size_t next = 0;      // the first byte not yet consumed
    std::size_t searched = 0;  // the bytes from `next` up to here hold no line end
    bool complete = false;     // the keyboard reported the end of its input
    bool in_pieces = false;    // part of the current line has been handed out

    TypedInput() = default;
    TypedInput(const TypedInput&) = delete;
    TypedInput& operator=(const TypedInput&) = delete;
    ~TypedInput();
};

enum class LineState {
    ready,        // the next line, or piece of a line, is handed out
    needs_input,  // no whole line is waiting: read more (room_for_input, input_arrived)
    exhausted,    // the input has ended and every line was taken
};

// Lines shorter than this are handed out whole.
inline constexpr std::size_t whole_line_limit = 64 * 1024;

// The next piece of a line, without its line feed: a line shorter than
// `whole` whole; a longer one in pieces, the first once `whole` bytes of it
// are in, then whatever has arrived. After the end of the input the last
// bytes end their line even without a line feed. The piece stays valid until
// the next room_for_input.
LineState take_piece(TypedInput& t, LinePiece& piece, std::size_t whole = whole_line_limit);

// The next line whole, however long, without its line feed; after the end of
// the input, the last bytes even without one. The line stays valid until the
// next room_for_input.
LineState take_line(TypedInput& t, std::string_view& line);

// Free room after the data for the next read, at least `minimum` bytes; the
// consumed bytes are dropped first, and a buffer left mostly empty shrinks.
// Empty when there is no memory for it.
std::span<char> room_for_input(TypedInput& t, std::size_t minimum = 16 * 1024);

// `bytes` were read into the room; none means the input has ended.
void input_arrived(TypedInput& t, std::size_t bytes);

}  // namespace riego
