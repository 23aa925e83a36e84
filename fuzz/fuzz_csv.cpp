// fuzz_csv: the table reader, which reads as the bytes stream, against the
// same rules applied another way, to the whole text at once; and the
// writer's fields read back as they were written.
//
// Input: any bytes, taken as a table (its first line the header).

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.hpp"
#include "table/csv_reader.hpp"
#include "table/csv_writer.hpp"

namespace {

using Records = std::vector<std::vector<std::string>>;

// A stream holding `bytes`, read back from its start.
int stream_of(std::string_view bytes) {
    const int fd = memfd_create("fuzz_csv", 0);
    fuzz::require(fd >= 0, "memfd_create");
    for (std::size_t at = 0; at < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
        fuzz::require(n > 0, "write");
        at += static_cast<std::size_t>(n);
    }
    lseek(fd, 0, SEEK_SET);
    return fd;
}

// The records as the reader streams them: the header, then each record;
// too long or too many fields as the one field "<long>".
Records streamed(std::string_view bytes, char& separator) {
    const int fd = stream_of(bytes);
    riego::CsvReader reader(fd, nullptr, nullptr);
    riego::CsvRecord r;
    Records out;
    for (bool first = true;; first = false) {
        const auto next = first ? reader.header(r) : reader.next(r);
        fuzz::require(next != riego::CsvReader::Next::read_error, "a read error from memory");
        if (next == riego::CsvReader::Next::end) break;
        if (r.too_long || r.too_many) {
            out.push_back({"<long>"});
        } else {
            out.emplace_back(r.fields.begin(), r.fields.begin() + static_cast<std::ptrdiff_t>(r.count));
        }
        if (first && r.too_long) break;  // the header read whole: what follows is not looked at
    }
    separator = reader.separator();
    close(fd);
    return out;
}

// The same rules on the whole text: the byte-order mark at the start
// dropped; the header's separator the first of ; tab , outside quotes;
// quotes open a field, doubled inside, and end it before anything else,
// taken as it is; CR LF or LF end a record outside quotes; lines with
// nothing on them skipped; the end inside quotes closes the record.
Records whole(std::string_view text, char separator) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    Records out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::vector<std::string> record(1);
        std::size_t length = 0;
        bool any = false, quoted = false, at_start = true, after_quote = false, long_record = false;
        for (; at < text.size(); ++at) {
            const char ch = text[at];
            if (quoted) {
                any = true;
                if (ch == '"') {
                    quoted = false;
                    after_quote = true;
                } else {
                    record.back() += ch;
                    ++length;
                }
                continue;
            }
            if (after_quote && ch == '"') {
                record.back() += '"';
                ++length;
                quoted = true;
                after_quote = false;
                continue;
            }
            after_quote = false;
            if (ch == '\n' || (ch == '\r' && at + 1 < text.size() && text[at + 1] == '\n')) {
                at += ch == '\r' ? 2 : 1;
                break;
            }
            any = true;
            if (ch == separator) {
                record.emplace_back();
                ++length;
                at_start = true;
            } else if (ch == '"' && at_start) {
                quoted = true;
                at_start = false;
            } else {
                record.back() += ch;
                ++length;
                at_start = false;
            }
        }
        long_record = length > riego::longest_record || record.size() > riego::most_fields;
        if (any) out.push_back(long_record ? std::vector<std::string>{"<long>"} : record);
    }
    return out;
}

std::string shown(const Records& r) {
    std::string s;
    for (const auto& rec : r) {
        s += "[";
        for (const auto& f : rec) s += "<" + f + ">";
        s += "]\n";
    }
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    char separator = ',';
    const Records records = streamed(bytes, separator);
    if (!records.empty() && records.front() != std::vector<std::string>{"<long>"}) {
        const Records expected = whole(bytes, separator);
        fuzz::require(records == expected, "the streamed records are the whole text's", shown(records) + "--\n" + shown(expected));
    }
    // Every record written and read back, field for field.
    if (records.empty() || records.front() == std::vector<std::string>{"<long>"}) return 0;
    const int fd = memfd_create("fuzz_csv_out", 0);
    fuzz::require(fd >= 0, "memfd_create");
    riego::CsvWriter out(fd, separator);
    Records kept;
    for (const auto& rec : records) {
        if (rec == std::vector<std::string>{"<long>"}) continue;
        const bool empty_line = rec.size() == 1 && rec[0].empty();
        if (empty_line) continue;  // written as an empty line, which is skipped
        for (const auto& f : rec) out.field(f);
        out.end_row();
        kept.push_back(rec);
    }
    fuzz::require(out.flush() == 0, "the writer's flush");
    std::string written;
    lseek(fd, 0, SEEK_SET);
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) written.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    if (kept.empty()) return 0;
    char again = ',';
    const Records back = streamed(written, again);
    if (again == separator) {
        fuzz::require(back == kept, "the written records read back", shown(kept) + "--\n" + shown(back));
    }
    return 0;
}
