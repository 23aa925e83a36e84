#pragma once
// A CSV table read as it streams (RFC 4180): fields separated by one
// character, a field in double quotes may hold the separator, line ends and
// doubled quotes; lines end with CR LF or LF, the last one with or without.
// The separator is the header row's: a semicolon (the Spanish spreadsheets'
// convention, with a decimal comma) where it has one, else a tab where it
// has one, else a comma. A UTF-8 byte-order mark before it is dropped.
//
// One record is held at a time, its fields' storage kept from one to the
// next: memory does not grow with the number of rows. A record longer than
// longest_record bytes is read to its end and not kept; a field's storage
// of over 64 KiB is given back after its record.

#include <cstddef>
#include <string>
#include <vector>

namespace riego {

inline constexpr std::size_t longest_record = 1u << 20;  // 1 MiB
// The most fields a record keeps: more is a record of too many (a table's
// columns are a few dozen), and the storage kept from record to record
// stays small.
inline constexpr std::size_t most_fields = 1u << 16;

struct CsvRecord {
    std::vector<std::string> fields;  // the first `count` are this record's
    std::size_t count = 0;
    bool too_long = false;        // over longest_record bytes: fields not kept
    bool too_many = false;        // over most_fields fields: those beyond not kept
    bool unclosed_quote = false;  // the input ended inside a quoted field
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
    void unget(int byte) { pushed_ = byte; }
    template <class Source>
    Next parse(Source& source, CsvRecord& record);
    static constexpr int end_of_input = -1, read_failed = -2, none = end_of_input - 10;

    int fd_;
    void (*before_read_)(void*);
    void* context_;
    std::vector<char> buffer_;
    std::string pending_;  // the header's bytes, read again before the stream's
    std::size_t pending_at_ = 0;
    std::size_t at_ = 0, end_ = 0;
    int pushed_ = none;
    int error_ = 0;
    char separator_ = ',';
};

}  // namespace riego
