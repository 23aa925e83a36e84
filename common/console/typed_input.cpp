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

LineState take_line(TypedInput& t, std::string_view& line) {
    if (t.searched < t.size) {
        const void* end = std::memchr(t.data + t.searched, '\n', t.size - t.searched);
        if (end != nullptr) {
            const auto at = static_cast<std::size_t>(static_cast<const char*>(end) - t.data);
            line = {t.data + t.next, at - t.next};
            t.next = t.searched = at + 1;
            return LineState::ready;
        }
        t.searched = t.size;
    }
    if (!t.complete) return LineState::needs_input;
    if (t.next == t.size) return LineState::exhausted;
    line = {t.data + t.next, t.size - t.next};
    t.next = t.searched = t.size;
    return LineState::ready;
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
