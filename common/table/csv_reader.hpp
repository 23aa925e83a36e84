#pragma once
// A CSV table read as it streams (RFC 4180): fields separated by one
// character, a field in double quotes may hold the separator, line ends and
// doubled quotes; lines end with CR LF or LF, the last one with or without.
// The separator is the header row's: a semicolon (the Spanish spreadsheets'
// convention, with a decimal comma) where it has one, else a tab where it
// has one, else a comma. A UTF-8 byte-order mark before it is dropped.
//
// One record is held at a time, its storage kept from one to the next:
// memory does not grow with the number of rows. A record longer than
// longest_record bytes is read to its end and not kept; a record's storage
// of over 64 KiB is given back after it.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace riego {

inline constexpr std::size_t longest_record = 1u << 20;  // 1 MiB
// The most fields a record keeps: more is a record of too many (a table's
// columns are a few dozen), and the storage kept from record to record
// stays small.
inline constexpr std::size_t most_fields = 1u << 16;

struct CsvRecord {
    // The first `count` are this record's fields, views into `bytes`, valid
    // until the next record is read.
    std::vector<std::string_view> fields;
    std::size_t count = 0;
    // For a record read byte by byte, its fields' bytes one after another,
    // each but the last followed by the separator, and where each field
    // begins.
    std::string bytes;
    std::vector<std::size_t> starts;
    bool too_long = false;        // over longest_record bytes: fields not kept
    bool too_many = false;        // over most_fields fields: those beyond not kept
    bool unclosed_quote = false;  // the input ended inside a quoted field
    // A line without quotes: no field holds the separator, a quote or a
    // line end, and `line` is the fields joined by the separator.
    bool plain = false;
    // A plain record's line as it came, without its line end: a view of the
    // reader's buffer, where the line lay whole, as the fields' views are
    // (nothing copied). Valid until the next record.
    std::string_view line;
};

class CsvReader {
public:
    // Reads the stream `fd`; `before_read(context)` runs before each read
    // that may wait, so that the rows computed so far can be written out.
    CsvReader(int fd, void (*before_read)(void*), void* context);

    enum class Next { record, end, read_error };
    // The header row, which fixes the separator; then the records, one a
    // call. Lines with nothing on them are skipped.
    Next header(CsvRecord& record);
    Next next(CsvRecord& record);

    char separator() const { return separator_; }
    int error() const { return error_; }  // the failed read's error number

private:
    // The next byte, or end_of_input / read_failed; inline while the read
    // buffer has bytes and nothing is pushed back or pending.
    int get() {
        if (at_ < end_ && pushed_ == none && pending_.empty()) return static_cast<unsigned char>(buffer_[at_++]);
        return get_slowly();
    }
    int get_slowly();
    void set_separator(char separator);
    // A record that is a line wholly in the read buffer, without a quote or
    // a CR but the one before its line feed, nor too long or of too many
    // fields, read in one pass: its fields are views of the line where it
    // lies in the buffer. False, having taken nothing, for any other.
    bool whole_line(CsvRecord& record);
    void unget(int byte) { pushed_ = byte; }
    // The bytes of the read buffer that may be taken in one run, without
    // the byte-by-byte reading of get(): none while a byte is pushed back
    // or the header's are read again (once they are all read, get() gives
    // back their storage and goes on in the buffer).
    std::string_view buffered() const {
        if (pushed_ != none || pending_at_ < pending_.size()) return {};
        return {buffer_.data() + at_, end_ - at_};
    }
    static constexpr int end_of_input = -1, read_failed = -2, none = end_of_input - 10;

    int fd_;
    void (*before_read_)(void*);
    void* context_;
    std::vector<char> buffer_;  // read_size bytes, and the line feed put after those read
    std::string pending_;  // the header's bytes, read again before the stream's
    std::size_t pending_at_ = 0;
    std::size_t at_ = 0, end_ = 0;
    int pushed_ = none;
    int error_ = 0;
    char separator_ = ',';
    bool ends_run_[256] = {};  // what ends a run of an unquoted field's bytes
};

}  // namespace riego
