#include "table/csv_reader.hpp"

#include <string_view>

#include "platform/platform.hpp"

namespace riego {
namespace {

constexpr std::size_t read_size = 1u << 16;
constexpr std::size_t kept_field_capacity = 1u << 16;
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// The separator of a header row: the first of ; tab , found outside quotes.
char separator_of(std::string_view header) {
    bool quoted = false, semicolon = false, tab = false;
    for (const char ch : header) {
        if (ch == '"') quoted = !quoted;
        if (quoted) continue;
        semicolon = semicolon || ch == ';';
        tab = tab || ch == '\t';
    }
    return semicolon ? ';' : tab ? '\t' : ',';
}

}  // namespace

CsvReader::CsvReader(int fd, void (*before_read)(void*), void* context)
    : fd_(fd), before_read_(before_read), context_(context), buffer_(read_size) {}

int CsvReader::get_slowly() {
    if (pushed_ != none) {
        const int b = pushed_;
        pushed_ = none;
        return b;
    }
    if (pending_at_ < pending_.size()) return static_cast<unsigned char>(pending_[pending_at_++]);
    if (!pending_.empty()) {
        std::string().swap(pending_);  // the header's bytes, read again
        pending_at_ = 0;
    }
    if (at_ == end_) {
        if (error_ != 0) return read_failed;
        if (before_read_ != nullptr) before_read_(context_);
        const ReadOutcome r = read_some(fd_, buffer_.data(), buffer_.size());
        if (r.error != 0) {
            error_ = r.error;
            return read_failed;
        }
        if (r.bytes == 0) return end_of_input;
        at_ = 0;
        end_ = r.bytes;
    }
    return static_cast<unsigned char>(buffer_[at_++]);
}

// One record from the source. Fields are kept while the record is within
// longest_record bytes; a CR is dropped where it ends a line (CR LF).
template <class Source>
CsvReader::Next CsvReader::parse(Source& source, CsvRecord& record) {
    for (;;) {  // until a line that holds something
        record.count = 0;
        record.too_long = record.too_many = record.unclosed_quote = false;
        std::size_t length = 0;
        enum class State { field_start, unquoted, quoted, quote_in_quoted } state = State::field_start;
        std::string* field = nullptr;  // the field being read, none once the record is not kept
        const auto open_field = [&] {
            field = nullptr;
            if (record.too_long || record.too_many) return;
            if (record.count == most_fields) {
                record.too_many = true;
                return;
            }
            if (record.count == record.fields.size()) record.fields.emplace_back();
            field = &record.fields[record.count++];
            if (field->capacity() > kept_field_capacity) std::string().swap(*field);
            field->clear();
        };
        const auto add = [&](int byte) {
            if (field == nullptr) return;
            if (++length > longest_record) {
                record.too_long = true;
                field = nullptr;
                return;
            }
            field->push_back(static_cast<char>(byte));
        };
        bool any = false;  // a byte of the record other than its line end
        open_field();
        for (;;) {
            int b = source.get();
            if (b == read_failed) return Next::read_error;
            if (b == end_of_input) {
                if (state == State::quoted) record.unclosed_quote = true;
                if (!any) return Next::end;
                return Next::record;
            }
            if (state == State::quoted) {
                any = true;
                if (b == '"') {
                    state = State::quote_in_quoted;
                } else {
                    add(b);
                }
                continue;
            }
            if (state == State::quote_in_quoted) {
                if (b == '"') {  // a doubled quote
                    add('"');
                    state = State::quoted;
                    continue;
                }
                state = State::unquoted;  // the field's closing quote; what follows is taken as it is
            }
            if (b == '\r') {
                const int after = source.get();
                if (after == '\n') {
                    b = '\n';
                } else {
                    source.unget(after);
                }
            }
            if (b == '\n') {
                if (any) return Next::record;
                break;  // an empty line: the next one
            }
            any = true;
            if (b == separator_) {
                open_field();
                state = State::field_start;
                if (!record.too_long && ++length > longest_record) {
                    record.too_long = true;
                    field = nullptr;
                }
            } else if (b == '"' && state == State::field_start) {
                state = State::quoted;
            } else {
                add(b);
                state = State::unquoted;
            }
        }
    }
}

CsvReader::Next CsvReader::header(CsvRecord& record) {
    // The separator is found in the first line that holds something, as it
    // came (a line end between quotes does not end it), without the
    // byte-order mark that may open the input; then those bytes are read
    // again, as the header record.
    std::string raw;
    bool quoted = false, holds_something = false, mark_possible = true;
    for (;;) {
        const int b = get();
        if (b == read_failed) return Next::read_error;
        if (b == end_of_input) break;
        raw += static_cast<char>(b);
        if (mark_possible && raw.size() == byte_order_mark.size()) {
            mark_possible = false;
            if (raw == byte_order_mark) raw.clear();
        }
        if (b == '"') quoted = !quoted;
        if (b == '\n' && !quoted && holds_something) break;
        holds_something = holds_something || (b != '\n' && b != '\r');
        if (raw.size() > longest_record) {
            record.count = 0;
            record.too_long = true;
            return Next::record;
        }
    }
    separator_ = separator_of(raw);
    pending_ = std::move(raw);
    pending_at_ = 0;
    return next(record);
}

CsvReader::Next CsvReader::next(CsvRecord& record) {
    struct StreamSource {
        CsvReader& reader;
        int get() { return reader.get(); }
        void unget(int b) { reader.unget(b); }
    } source{*this};
    return parse(source, record);
}

}  // namespace riego
