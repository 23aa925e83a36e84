#include "table/csv_writer.hpp"

#include "platform/platform.hpp"

namespace riego {
namespace {

constexpr std::size_t flush_size = 1u << 16;

template <class Real>
void append_shortest_of(std::string& out, Real v, char decimal_mark) {
    char text[longest_shortest];
    out.append(text, write_shortest_marked(text, v, decimal_mark));
}

}  // namespace

void append_shortest(std::string& out, float v, char decimal_mark) { append_shortest_of(out, v, decimal_mark); }
void append_shortest(std::string& out, double v, char decimal_mark) { append_shortest_of(out, v, decimal_mark); }

CsvWriter::CsvWriter(int fd, char separator) : fd_(fd), separator_(separator) {
    allocate(2 * flush_size);
    for (const char ch : {separator, '"', '\r', '\n'}) special_[static_cast<unsigned char>(ch)] = true;
}

void CsvWriter::allocate(std::size_t capacity) {
    buffer_.reset(new char[capacity]);
    capacity_ = capacity;
}

void CsvWriter::make_room(std::size_t n) {
    flush();
    if (capacity_ < n) allocate(n);
}

void CsvWriter::field_of(std::string_view text) {
    // Room for the separator, the text, and for a quoted field its quotes
    // and every quote in it doubled.
    char* const start = room(2 * text.size() + 3);
    char* p = start;
    if (row_open_) *p++ = separator_;
    row_open_ = true;
    // A field that would open the output with a byte-order mark is quoted,
    // so that a reader does not drop the mark.
    bool quoted = at_start_ && text.starts_with("\xEF\xBB\xBF");
    at_start_ = false;
    // Copied as it is, and written again quoted if a byte asks for it.
    char* const text_start = p;
    if (!text.empty()) std::memcpy(p, text.data(), text.size());  // an empty view may have no data
    p += text.size();
    for (std::size_t i = 0; i < text.size() && !quoted; ++i) quoted = special_[static_cast<unsigned char>(text[i])];
    if (quoted) {
        p = text_start;
        *p++ = '"';
        for (const char ch : text) {
            if (ch == '"') *p++ = '"';
            *p++ = ch;
        }
        *p++ = '"';
    }
    used_ += static_cast<std::size_t>(p - start);
}

void CsvWriter::end_row() {
    char* const p = room(2);
    p[0] = '\r';
    p[1] = '\n';
    used_ += 2;
    row_open_ = false;
    if (used_ < flush_size) return;
    flush();
    // What a field longer than the buffer took is given back (here, not in
    // flush(), which also runs at a fault, where nothing may be allocated).
    if (capacity_ > 2 * flush_size) allocate(2 * flush_size);
}

int CsvWriter::flush() {
    if (error_ == 0 && used_ != 0) error_ = write_all(fd_, buffer_.get(), used_);
    used_ = 0;
    return error_;
}

}  // namespace riego
