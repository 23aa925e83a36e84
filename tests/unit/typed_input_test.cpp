// The keyboard buffer: lines however the reads cut them, each byte searched
// once, lines handed out in place, memory given back after a long line.
#include "console/typed_input.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace riego;

namespace {

// Feeds `keys` in reads of at most `piece` bytes and takes every line.
std::vector<std::string> lines_read(const std::string& keys, std::size_t piece) {
    TypedInput t;
    std::vector<std::string> lines;
    std::size_t fed = 0;
    for (;;) {
        std::string_view line;
        const LineState state = take_line(t, line);
        if (state == LineState::exhausted) return lines;
        if (state == LineState::ready) {
            EXPECT_TRUE(line.data() >= t.data && line.data() + line.size() <= t.data + t.size)
                << "a line was handed out from outside the buffer";
            lines.emplace_back(line);
            continue;
        }
        EXPECT_EQ(t.searched, t.size) << "the bytes read were not all searched";
        const std::span<char> room = room_for_input(t);
        const std::size_t n = std::min({piece, room.size(), keys.size() - fed});
        std::memcpy(room.data(), keys.data() + fed, n);
        fed += n;
        input_arrived(t, n);
    }
}

TEST(TypedInput, LinesAreTheSameHoweverTheReadsCutThem) {
    const std::string keys = "100 1 4\n\n2\r\n  13.6 0\nlast without a line feed";
    const std::vector<std::string> expected = {"100 1 4", "", "2\r", "  13.6 0", "last without a line feed"};
    for (std::size_t piece = 1; piece <= keys.size(); ++piece) {
        EXPECT_EQ(lines_read(keys, piece), expected) << "reads of " << piece << " bytes";
    }
    EXPECT_EQ(lines_read("a\n", 1), std::vector<std::string>{"a"});
    EXPECT_EQ(lines_read("", 1), std::vector<std::string>{});
}

TEST(TypedInput, TheBytesAlreadySearchedAreNotSearchedAgain) {
    // A long line arrives a few kilobytes at a time. After each read that
    // brings no line end, a line feed is planted among the bytes already
    // searched: a search that started again from the line's beginning would
    // stop there, one that resumes where it stopped does not see it.
    TypedInput t;
    const std::string keys = std::string(300000, '7') + "\n";
    std::size_t fed = 0;
    std::string_view taken;
    int reads = 0;
    while (take_line(t, taken) == LineState::needs_input) {
        if (t.searched > 0) t.data[t.searched / 2] = '\n';
        const std::span<char> room = room_for_input(t);
        const std::size_t n = std::min<std::size_t>(4093, keys.size() - fed);
        std::memcpy(room.data(), keys.data() + fed, n);
        fed += n;
        input_arrived(t, n);
        ++reads;
    }
    EXPECT_GT(reads, 70);
    EXPECT_EQ(taken.size(), keys.size() - 1) << "the search went back over bytes it had searched";
}

TEST(TypedInput, ALongLineDoesNotHoldItsMemoryForTheRestOfTheSession) {
    TypedInput t;
    const std::string keys = std::string(8 << 20, '1') + "\nnext\n";
    std::size_t fed = 0;
    std::vector<std::string> lines;
    std::size_t largest = 0;
    for (std::string_view line;;) {
        const LineState state = take_line(t, line);
        if (state == LineState::ready) {
            lines.emplace_back(line.substr(0, 8));
            continue;
        }
        if (state == LineState::exhausted) break;
        const std::span<char> room = room_for_input(t);
        largest = std::max(largest, t.capacity);
        const std::size_t n = std::min(room.size(), keys.size() - fed);
        std::memcpy(room.data(), keys.data() + fed, n);
        fed += n;
        input_arrived(t, n);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"11111111", "next"}));
    EXPECT_GE(largest, std::size_t{8} << 20);
    EXPECT_LT(largest, std::size_t{17} << 20) << "the buffer grew far beyond the line";
    EXPECT_LT(t.capacity, std::size_t{1} << 20) << "the buffer kept the long line's memory";
}

}  // namespace
