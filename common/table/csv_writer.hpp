#pragma once
// A CSV table written as it is computed: fields separated by one character,
// quoted (RFC 4180) when they hold the separator, a quote or a line end;
// rows ended with CR LF. The bytes are buffered and written out in large
// pieces, and whenever the caller is about to wait for its input (flush).
//
// Numbers are written with the shortest decimal that reads back to the same
// float or double (console/decimal_text.hpp), with a decimal point or a decimal comma:
// 0.1, not 0.100000001, so that a spreadsheet holds the exact value.

#include <cstdint>
#include <cstring>
#include <string>
#include <memory>
#include <string_view>

#include "console/decimal_text.hpp"
#include "console/shortest_float.hpp"

namespace riego {

// The room write_shortest is given for a float or a double: room enough
// for any (console/decimal_text.hpp).
inline constexpr std::size_t longest_shortest = 64;

// The point of a number's text [first, end) made `decimal_mark`: it has
// one at most.
inline char* with_decimal_mark(char* first, char* end, char decimal_mark) {
    if (decimal_mark != '.') {
        for (char* p = first; p != end; ++p) {
            if (*p == '.') {
                *p = decimal_mark;
                break;
            }
        }
    }
    return end;
}

// The shortest decimal of v, its point made `decimal_mark`, written at
// `first` (room for longest_shortest bytes); returns its end. A float's
// straight from the suite's conversion, without the bounds of the room.
inline char* write_shortest_marked(char* first, float v, char decimal_mark) {
    static_assert(shortest_float_room <= static_cast<std::ptrdiff_t>(longest_shortest));
    return with_decimal_mark(first, write_shortest_float(first, v), decimal_mark);
}
inline char* write_shortest_marked(char* first, double v, char decimal_mark) {
    return with_decimal_mark(first, write_shortest(first, first + longest_shortest, v), decimal_mark);
}
void append_shortest(std::string& out, float v, char decimal_mark);
void append_shortest(std::string& out, double v, char decimal_mark);

class CsvWriter {
public:
    CsvWriter(int fd, char separator);

    void field(std::string_view text) {
        if (!text.empty() || at_start_) return field_of(text);
        char* const p = room(1);  // an empty field: its separator alone
        if (row_open_) *p = separator_;
        used_ += row_open_ ? 1 : 0;
        row_open_ = true;
    }
    // A number as write_shortest_marked or std::to_chars writes it, with the
    // decimal mark `mark`: digits, a sign, an exponent, the mark. It needs
    // quotes only where the mark is the separator; else it is copied as it is.
    void number(std::string_view text, char mark) {
        if (quotes_numbers(mark)) return field(text);
        joined_fields(text);
    }
    // Whether field(text) would quote the text.
    bool needs_quotes(std::string_view text) const {
        for (const char ch : text) {
            if (special_[static_cast<unsigned char>(ch)]) return true;
        }
        return at_start_ && text.starts_with("\xEF\xBB\xBF");
    }
    bool quotes_numbers(char mark) const { return special_[static_cast<unsigned char>(mark)]; }
    // Fields joined by the separator, none of which needs quotes, written
    // with one copy.
    void joined_fields(std::string_view text) {
        char* const start = room(text.size() + 1);
        char* p = start;
        if (row_open_) *p++ = separator_;
        row_open_ = true;
        at_start_ = false;
        if (!text.empty()) std::memcpy(p, text.data(), text.size());  // an empty view may have no data
        used_ += static_cast<std::size_t>(p - start) + text.size();
    }
    void end_row();
    // Writes out what is buffered. 0, or the error number of the write that
    // failed; after a failure nothing more is written and error() keeps it.
    int flush();
    int error() const { return error_; }
    char separator() const { return separator_; }

private:
    int fd_;
    char separator_;
    bool special_[256] = {};  // the bytes that make a field quoted
    bool row_open_ = false;
    bool at_start_ = true;  // nothing written yet
    int error_ = 0;
    // Room for n more bytes at the end of the buffer, what it holds written
    // out first when they would not fit.
    char* room(std::size_t n) {
        if (capacity_ - used_ < n) make_room(n);
        return buffer_.get() + used_;
    }
    void make_room(std::size_t n);
    void field_of(std::string_view text);
    void allocate(std::size_t capacity);
    // Left uninitialised: only the pages written to take memory.
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
    std::size_t used_ = 0;  // the bytes of buffer_ not yet written out
};

}  // namespace riego
