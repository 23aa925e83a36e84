#include "table/csv_writer.hpp"

#include "console/decimal_text.hpp"
#include "platform/platform.hpp"

namespace riego {
namespace {

constexpr std::size_t flush_size = 1u << 16;

template <class Real>
void append_shortest_of(std::string& out, Real v, char decimal_mark) {
    char text[64];
    char* const end = write_shortest(text, text + sizeof text, v);
    for (char* p = text; p != end; ++p) {
        if (*p == '.') *p = decimal_mark;
    }
    out.append(text, end);
}

}  // namespace

void append_shortest(std::string& out, float v, char decimal_mark) { append_shortest_of(out, v, decimal_mark); }
void append_shortest(std::string& out, double v, char decimal_mark) { append_shortest_of(out, v, decimal_mark); }

CsvWriter::CsvWriter(int fd, char separator) : fd_(fd), separator_(separator) {
    buffer_.reserve(2 * flush_size);
    for (const char ch : {separator, '"', '\r', '\n'}) special_[static_cast<unsigned char>(ch)] = true;
}

void CsvWriter::field(std::string_view text) {
    if (row_open_) buffer_ += separator_;
    row_open_ = true;
    // A field that would open the output with a byte-order mark is quoted,
    // so that a reader does not drop the mark.
    bool quoted = at_start_ && text.starts_with("\xEF\xBB\xBF");
    at_start_ = false;
    for (const char ch : text) quoted |= special_[static_cast<unsigned char>(ch)];
    if (!quoted) {
        buffer_ += text;
        return;
    }
    buffer_ += '"';
    for (const char ch : text) {
        if (ch == '"') buffer_ += '"';
        buffer_ += ch;
    }
    buffer_ += '"';
}

void CsvWriter::end_row() {
    buffer_ += "\r\n";
    row_open_ = false;
    if (buffer_.size() >= flush_size) flush();
}

int CsvWriter::flush() {
    if (error_ == 0 && !buffer_.empty()) error_ = write_all(fd_, buffer_.data(), buffer_.size());
    buffer_.clear();
    return error_;
}

}  // namespace riego
