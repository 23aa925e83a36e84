#include "table/csv_reader.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/platform.hpp"

namespace riego {
namespace {

constexpr std::size_t read_size = 1u << 16;
constexpr std::size_t kept_record_capacity = 1u << 16;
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

// The fields' views, once the record's bytes are all read.
void point_fields(CsvRecord& record) {
    if (record.fields.size() < record.count) record.fields.resize(record.count);
    const char* const bytes = record.bytes.data();
    for (std::size_t f = 0; f < record.count; ++f) {
        const std::size_t start = record.starts[f];
        // The next field's start follows this one's separator.
        const std::size_t end = f + 1 < record.count ? record.starts[f + 1] - 1 : record.bytes.size();
        record.fields[f] = std::string_view(bytes + start, end - start);
    }
}

}  // namespace

CsvReader::CsvReader(int fd, void (*before_read)(void*), void* context)
    : fd_(fd), before_read_(before_read), context_(context), buffer_(read_size + 1, '\n') {
    set_separator(',');
}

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
        const ReadOutcome r = read_some(fd_, buffer_.data(), read_size);
        if (r.error != 0) {
            error_ = r.error;
            return read_failed;
        }
        if (r.bytes == 0) return end_of_input;
        at_ = 0;
        end_ = r.bytes;
        buffer_[end_] = '\n';  // whole_line's stop
    }
    return static_cast<unsigned char>(buffer_[at_++]);
}

void CsvReader::set_separator(char separator) {
    separator_ = separator;
    for (bool& ends : ends_run_) ends = false;
    for (const char ch : {separator, '"', '\r', '\n'}) ends_run_[static_cast<unsigned char>(ch)] = true;
}

bool CsvReader::whole_line(CsvRecord& record) {
    const std::string_view run = buffered();
    if (run.empty()) return false;
    static_assert(read_size < longest_record, "a line in the read buffer is never too long");
    const char* const line = run.data();
    const char* const read_end = line + run.size();  // where the buffer holds the line feed put after the bytes read
    // The fields to the first byte that ends a run of a field's bytes and
    // is not the separator: the line's end, a quote or a CR. No run goes
    // past the line feed after the bytes read. The views are written
    // through a pointer of their own, the vector grown only when they fill
    // it.
    const char separator = separator_;
    std::string_view* view = record.fields.data();
    std::string_view* room_end = view + record.fields.size();
    const char* p = line;
    for (const char* start = p;; start = ++p) {
        while (!ends_run_[static_cast<unsigned char>(*p)]) ++p;
        if (view == room_end) {
            const auto count = static_cast<std::size_t>(view - record.fields.data());
            record.fields.resize(std::max<std::size_t>(2 * count, 16));
            view = record.fields.data() + count;
            room_end = record.fields.data() + record.fields.size();
        }
        *view++ = std::string_view(start, static_cast<std::size_t>(p - start));
        if (*p != separator) break;
    }
    const char* const end = p;  // of the line, without its line end
    if (*p == '\r') ++p;       // CR LF
    // A quote, a CR but before the line feed, or a line that goes on past
    // the bytes read: the reading byte by byte. An empty line is skipped
    // there; more fields than the most are kept there to the most.
    if (*p != '\n' || p == read_end || end == line) return false;
    const auto count = static_cast<std::size_t>(view - record.fields.data());
    if (count > most_fields) return false;
    record.count = count;
    record.plain = true;
    record.line = std::string_view(line, static_cast<std::size_t>(end - line));
    at_ += static_cast<std::size_t>(p - line) + 1;
    return true;
}

// One record. Fields are kept while the record is within longest_record
// bytes; a CR is dropped where it ends a line (CR LF). The bytes between
// those that matter to the record's form (the separator, a quote, a line
// end) are taken from the read buffer in runs.
CsvReader::Next CsvReader::next(CsvRecord& record) {
    for (;;) {  // until a line that holds something
        record.count = 0;
        record.too_long = record.too_many = record.unclosed_quote = record.plain = false;
        record.line = {};
        if (record.bytes.capacity() > kept_record_capacity) std::string().swap(record.bytes);
        if (whole_line(record)) return Next::record;
        record.bytes.clear();
        record.starts.clear();
        std::size_t length = 0;
        enum class State { field_start, unquoted, quoted, quote_in_quoted } state = State::field_start;
        bool keep = false;  // the field being read is kept: none once the record is not
        const auto open_field = [&] {
            keep = false;
            if (record.too_long || record.too_many) return;
            if (record.count == most_fields) {
                record.too_many = true;
                return;
            }
            record.starts.push_back(record.bytes.size());
            ++record.count;
            keep = true;
        };
        const auto add = [&](int byte) {
            if (!keep) return;
            if (++length > longest_record) {
                record.too_long = true;
                keep = false;
                return;
            }
            record.bytes.push_back(static_cast<char>(byte));
        };
        bool any = false;  // a byte of the record other than its line end
        open_field();
        for (;;) {
            if (const std::string_view run = buffered(); keep && state != State::quote_in_quoted && !run.empty()) {
                // A run of bytes that are the field's as they stand: to a
                // quote in a quoted field, else to any byte of the form.
                std::size_t n = 0;
                if (state == State::quoted) {
                    const void* const quote = std::memchr(run.data(), '"', run.size());
                    n = quote != nullptr ? static_cast<std::size_t>(static_cast<const char*>(quote) - run.data()) : run.size();
                } else {
                    while (n < run.size() && !ends_run_[static_cast<unsigned char>(run[n])]) ++n;
                    if (n > 0) state = State::unquoted;
                }
                if (n > 0) {
                    any = true;
                    at_ += n;
                    if (length + n > longest_record) {
                        record.too_long = true;
                        keep = false;
                    } else {
                        length += n;
                        record.bytes.append(run.data(), n);
                    }
                }
            }
            int b = get();
            if (b == read_failed) return Next::read_error;
            if (b == end_of_input) {
                if (state == State::quoted) record.unclosed_quote = true;
                if (!any) return Next::end;
                point_fields(record);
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
                const int after = get();
                if (after == '\n') {
                    b = '\n';
                } else {
                    unget(after);
                }
            }
            if (b == '\n') {
                if (any) {
                    point_fields(record);
                    return Next::record;
                }
                break;  // an empty line: the next one
            }
            any = true;
            if (b == separator_) {
                if (keep) record.bytes.push_back(separator_);
                open_field();
                state = State::field_start;
                if (!record.too_long && ++length > longest_record) {
                    record.too_long = true;
                    keep = false;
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
    set_separator(separator_of(raw));
    pending_ = std::move(raw);
    pending_at_ = 0;
    return next(record);
}

}  // namespace riego
