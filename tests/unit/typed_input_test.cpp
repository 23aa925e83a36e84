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
    // The buffer lives through the whole loop, so bytes left over from one read are still there
    // when the next one completes their line.
    TypedInput t;
    std::vector<std::string> lines;
    std::size_t fed = 0;
    for (;;) {
        std::string_view line;
        const LineState state = take_line(t, line);
        // Once all keys are fed, n below is 0, and that empty arrival is the only sign of the end
        // of input the buffer gets; the loop ends when take_line answers it with exhausted.
        if (state == LineState::exhausted) return lines;
        if (state == LineState::ready) {
            // The view must lie within the bytes held at this moment. It is copied into lines
            // before the loop goes on to change the buffer.
            EXPECT_TRUE(line.data() >= t.data && line.data() + line.size() <= t.data + t.size)
                << "a line was handed out from outside the buffer";
            lines.emplace_back(line);
            continue;
        }
        // More input is asked for only when no line end is left among the bytes held, so the
        // search must have reached the last of them.
        EXPECT_EQ(t.searched, t.size) << "the bytes read were not all searched";
        const std::span<char> room = room_for_input(t);
        // The read is cut to the room offered and to the keys left; fed never passes keys.size(),
        // so the subtraction cannot wrap.
        const std::size_t n = std::min({piece, room.size(), keys.size() - fed});
        std::memcpy(room.data(), keys.data() + fed, n);
        fed += n;
        input_arrived(t, n);
    }
}

TEST(TypedInput, LinesAreTheSameHoweverTheReadsCutThem) {
    // The keys hold an empty line, a carriage return that stays in its line, leading spaces that
    // are kept and a last line ended by the end of input alone. Given the room, reads of 7 bytes
    // leave the first line feed to the second read, and reads of 8 end just after it.
    const std::string keys = "100 1 4\n\n2\r\n  13.6 0\nlast without a line feed";
    const std::vector<std::string> expected = {"100 1 4", "", "2\r", "  13.6 0", "last without a line feed"};
    for (std::size_t piece = 1; piece <= keys.size(); ++piece) {
        EXPECT_EQ(lines_read(keys, piece), expected) << "reads of " << piece << " bytes";
    }
    // A final line feed ends its line without opening an empty one after it, and no input at all
    // gives no line.
    EXPECT_EQ(lines_read("a\n", 1), std::vector<std::string>{"a"});
    EXPECT_EQ(lines_read("", 1), std::vector<std::string>{});
}

TEST(TypedInput, TheBytesAlreadySearchedAreNotSearchedAgain) {
    // A long line arrives a few kilobytes at a time. After each read that
    // brings no line end, a line feed is planted among the bytes already
    // searched: a search that started again from the line's beginning would
    // stop there, one that resumes where it stopped does not see it.
    TypedInput t;
    // The only line feed fed is the last byte, so any earlier line end the search finds is a
    // planted one.
    const std::string keys = std::string(300000, '7') + "\n";
    std::size_t fed = 0;
    std::string_view taken;
    int reads = 0;
    while (take_line(t, taken) == LineState::needs_input) {
        // Half of searched is always below searched, so the planted byte is one already passed:
        // with 4093 bytes searched it goes to index 2046. It replaces a digit, which leaves the
        // line's length as it was. On the first pass nothing has been searched and nothing is
        // planted.
        if (t.searched > 0) t.data[t.searched / 2] = '\n';
        const std::span<char> room = room_for_input(t);
        const std::size_t n = std::min<std::size_t>(4093, keys.size() - fed);
        std::memcpy(room.data(), keys.data() + fed, n);
        fed += n;
        input_arrived(t, n);
        ++reads;
    }
    // 300001 bytes in reads of 4093 take 74 reads, so a loop that stopped early at a planted line
    // feed fails here.
    EXPECT_GT(reads, 70);
    // The line has all its 300000 bytes, the planted line feeds among them.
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
            // Eight bytes are enough to tell the lines apart without copying 8 MiB; substr gives
            // the shorter "next" whole.
            lines.emplace_back(line.substr(0, 8));
            continue;
        }
        if (state == LineState::exhausted) break;
        const std::span<char> room = room_for_input(t);
        // The capacity is noted while the line is still growing, because by the end of the loop
        // the memory should have been given back.
        largest = std::max(largest, t.capacity);
        const std::size_t n = std::min(room.size(), keys.size() - fed);
        std::memcpy(room.data(), keys.data() + fed, n);
        fed += n;
        input_arrived(t, n);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"11111111", "next"}));
    // A line handed out in place needs a buffer at least as long as itself, here 8 MiB; the upper
    // bound leaves space for a capacity doubled to 16 MiB.
    EXPECT_GE(largest, std::size_t{8} << 20);
    EXPECT_LT(largest, std::size_t{17} << 20) << "the buffer grew far beyond the line";
    EXPECT_LT(t.capacity, std::size_t{1} << 20) << "the buffer kept the long line's memory";
}

}  // namespace

namespace {

// Feeds `keys` in reads of at most `read` bytes and takes every piece; the
// lines are the pieces joined, each piece noted with whether it ended a line.
struct PiecesTaken {
    std::vector<std::string> lines;
    std::vector<std::vector<bool>> ends;  // per line, per piece
    std::size_t largest_capacity = 0;
};
// Joins the pieces back into lines, with line_open carrying from one piece to the next whether the
// current line still waits for its end.
PiecesTaken pieces_read(const std::string& keys, std::size_t read, std::size_t whole) {
    TypedInput t;
    PiecesTaken taken;
    bool line_open = false;
    std::size_t fed = 0;
    for (;;) {
        LinePiece piece;
        const LineState state = take_piece(t, piece, whole);
        if (state == LineState::exhausted) return taken;
        if (state == LineState::ready) {
            // An empty piece has no bytes to place, so its pointer is not examined.
            EXPECT_TRUE(piece.bytes.empty() ||
                        (piece.bytes.data() >= t.data && piece.bytes.data() + piece.bytes.size() <= t.data + t.size))
                << "a piece was handed out from outside the buffer";
            // A new entry is opened even for an empty piece, so an empty line is counted; lines
            // and ends grow together and share their indexes.
            if (!line_open) {
                taken.lines.emplace_back();
                taken.ends.emplace_back();
            }
            taken.lines.back() += piece.bytes;
            taken.ends.back().push_back(piece.ends_line);
            line_open = !piece.ends_line;
            continue;
        }
        const std::span<char> room = room_for_input(t);
        taken.largest_capacity = std::max(taken.largest_capacity, t.capacity);
        const std::size_t n = std::min({read, room.size(), keys.size() - fed});
        std::memcpy(room.data(), keys.data() + fed, n);
        fed += n;
        input_arrived(t, n);
    }
}

TEST(TypedInput, ALineShorterThanTheLimitComesWholeALongerOneInPieces) {
    constexpr std::size_t whole = 1000;
    // The lengths 999 and 1000 stand on either side of the limit: the first must come whole, the
    // second in pieces.
    const std::vector<std::string> lines = {
        "100 1 4", "", std::string(whole - 1, 'a'), std::string(whole, 'b'), std::string(5 * whole + 7, 'c'),
        "2\r", std::string(3 * whole, 'd'),  // the last, without a line feed
    };
    std::string keys;
    for (const std::string& l : lines) keys += l + "\n";
    // Without its line feed, the last line can be ended only by the end of input.
    keys.pop_back();
    for (const std::size_t read : {std::size_t{1}, std::size_t{999}, std::size_t{4093}, keys.size()}) {
        const PiecesTaken taken = pieces_read(keys, read, whole);
        ASSERT_EQ(taken.lines, lines) << "reads of " << read;
        for (std::size_t l = 0; l < lines.size(); ++l) {
            const std::vector<bool>& ends = taken.ends[l];
            EXPECT_TRUE(ends.back()) << "line " << l << ": the last piece does not end it";
            // With the last piece known to end the line, a count of one means that no earlier
            // piece claimed to.
            EXPECT_EQ(std::count(ends.begin(), ends.end(), true), 1) << "line " << l;
            if (lines[l].size() < whole) {
                EXPECT_EQ(ends.size(), 1u) << "line " << l << " was not handed out whole, reads of " << read;
            } else {
                EXPECT_GE(ends.size(), 2u) << "a long line was handed out whole, reads of " << read;
            }
        }
    }
}

TEST(TypedInput, ALineInPiecesTakesNoMoreRoomThanTheLimitAndARead) {
    const std::string keys = std::string(8 << 20, '1') + "\nnext\n";
    // The line is 8 MiB long, yet the capacity must stay under four times the limit, so pieces
    // already taken have to make way for later reads.
    const PiecesTaken taken = pieces_read(keys, 64 * 1024, whole_line_limit);
    ASSERT_EQ(taken.lines.size(), 2u);
    EXPECT_EQ(taken.lines[0].size(), std::size_t{8} << 20);
    EXPECT_EQ(taken.lines[1], "next");
    EXPECT_LT(taken.largest_capacity, 4 * whole_line_limit) << "the buffer grew with the line";
}

}  // namespace
