#include "console/typed_input.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace riego {
namespace {

// After a long line, a buffer this large that is less than an eighth full is
// given back, so that one long answer does not hold its memory for the rest
// of the session.
constexpr std::size_t shrink_above = 1024 * 1024;

// The bytes after the data are kept zero: vectorised searches read ahead
// within their block, and a memory checker would see them read unset bytes.
constexpr std::size_t read_ahead = 64;

bool reallocate(TypedInput& t, std::size_t capacity) {
    void* moved = std::realloc(t.data, capacity);
    if (moved == nullptr) return false;  // the block is still there, as it was
    t.data = static_cast<char*>(moved);
    t.capacity = capacity;
    return true;
}

}  // namespace

TypedInput::~TypedInput() { std::free(data); }

namespace {

// The bytes from `next` up to `end` as a piece; a line's end goes out on its
// own after them when they are the start of a line of `whole` bytes or more,
// so that such a line is always read in pieces, however the reads cut it.
LineState hand_out(TypedInput& t, LinePiece& piece, std::size_t end, bool ends_line, std::size_t whole) {
    const std::size_t length = end - t.next;
    if (ends_line && (t.in_pieces || length < whole)) {
        piece = {{t.data + t.next, length}, true};
        t.in_pieces = false;
        t.next = t.searched = end == t.size ? end : end + 1;  // past the line feed
    } else {
        piece = {{t.data + t.next, length}, false};
        t.in_pieces = true;
        t.next = t.searched = end;
    }
    return LineState::ready;
}

}  // namespace

LineState take_piece(TypedInput& t, LinePiece& piece, std::size_t whole) {
    if (t.searched < t.size) {
        const void* end = std::memchr(t.data + t.searched, '\n', t.size - t.searched);
        if (end != nullptr) {
            const auto at = static_cast<std::size_t>(static_cast<const char*>(end) - t.data);
            return hand_out(t, piece, at, true, whole);
        }
        t.searched = t.size;
    }
    if (t.complete) {
        if (t.next == t.size && !t.in_pieces) return LineState::exhausted;
        return hand_out(t, piece, t.size, true, whole);
    }
    // A long line goes as it comes: its first `whole` bytes, then what arrives.
    const std::size_t waiting = t.size - t.next;
    if (waiting > 0 && (t.in_pieces || waiting >= whole)) return hand_out(t, piece, t.size, false, whole);
    return LineState::needs_input;
}

LineState take_line(TypedInput& t, std::string_view& line) {
    LinePiece piece;
    const LineState state = take_piece(t, piece, static_cast<std::size_t>(-1));
    line = piece.bytes;
    return state;
}

std::span<char> room_for_input(TypedInput& t, std::size_t minimum) {
    if (t.next > 0) {  // what is left, an unfinished line, moves to the front
        std::memmove(t.data, t.data + t.next, t.size - t.next);
        t.size -= t.next;
        t.searched -= t.next;
        t.next = 0;
    }
    const std::size_t needed = t.size + minimum + read_ahead;
    if (t.capacity < needed) {
        if (!reallocate(t, std::max(2 * t.capacity, needed))) return {};
    } else if (t.capacity > shrink_above && needed < t.capacity / 8) {
        reallocate(t, std::max(needed, 2 * minimum));  // kept as it is if that fails
    }
    return {t.data + t.size, t.capacity - t.size - read_ahead};
}

void input_arrived(TypedInput& t, std::size_t bytes) {
    if (bytes == 0) t.complete = true;
    t.size += bytes;
    std::memset(t.data + t.size, 0, read_ahead);
}

}  // namespace riego
