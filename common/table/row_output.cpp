#include "table/row_output.hpp"

#include <bit>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "cpu/streaming_stores.hpp"

namespace riego {
namespace {

template <class T>
T taken(const char*& p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    p += sizeof v;
    return v;
}

// A row's results, [p, end), given again to the cells as the program gave them.
void replay(const char* p, const char* const end, ResultCells& cells) {
    while (p != end) {
        const auto kind = static_cast<ResultKind>(*p++);
        const std::size_t column = taken<std::uint16_t>(p);
        switch (kind) {
            case ResultKind::single:
                cells.real(column, std::bit_cast<float>(taken<std::uint32_t>(p)));
                break;
            case ResultKind::double_precision:
                cells.real(column, std::bit_cast<double>(taken<std::uint64_t>(p)));
                break;
            case ResultKind::integer:
                cells.integer(column, taken<std::int64_t>(p));
                break;
            case ResultKind::text: {
                const std::uint32_t size = taken<std::uint32_t>(p);
                cells.text(column, std::string_view(p, size));
                p += size;
                break;
            }
        }
    }
}

// The results part of a row: one copy where no cell needs quotes, else
// cell by cell; as many empty cells where the row has no results.
void write_results(CsvWriter& out, ResultCells& cells, bool computed) {
    bool plain = computed && !out.quotes_numbers(cells.decimal_mark());
    for (const std::size_t c : cells.text_columns())
        plain = plain && !out.needs_quotes(cells.cell(c));
    std::string_view joined;
    if (plain && cells.joined(joined)) {
        out.joined_fields(joined);
        return;
    }
    for (std::size_t c = 0; c < cells.columns(); ++c) {
        if (!computed) {
            out.field({});
        } else if (cells.number(c)) {
            out.number(cells.cell(c), cells.decimal_mark());
        } else {
            out.field(cells.cell(c));
        }
    }
}

}  // namespace

void write_rows(const RowBlock& block, std::size_t result_columns, CsvWriter& out,
                ResultCells& cells) {
    const char* p = block.data();
    for (std::size_t r = 0; r < block.rows; ++r) {
        p = block.data() + aligned_row_size(static_cast<std::size_t>(p - block.data()));
        const auto head = taken<RowHead>(p);
        const char* const values = p + head.input_size;
        if (head.fields == RowHead::whole_line) {
            out.joined_fields(std::string_view(p, head.input_size));
        } else {
            for (std::uint32_t f = 0; f < head.fields; ++f) {
                const std::uint32_t size = taken<std::uint32_t>(p);
                out.field(std::string_view(p, size));
                p += size;
            }
        }
        p = values + head.values_size;
        cells.start_row(result_columns, head.decimal_mark, out.separator());
        if (head.computed) replay(values, p, cells);
        write_results(out, cells, head.computed);
        out.field(std::string_view(p, head.avisos_size));
        p += head.avisos_size;
        out.field(std::string_view(p, head.error_size));
        p += head.error_size;
        out.end_row();
    }
}

RowOutput::RowOutput(CsvWriter& out, std::size_t result_columns, bool own_thread)
    : out_(out), result_columns_(result_columns) {
    if (!own_thread) return;
    try {
        thread_ = std::thread([this] { write_blocks(); });
    } catch (const std::system_error&) {
        // No thread to be had: each row is written as it is done.
    }
}

void RowOutput::row_done() {
    ++row_.rows;
    if (!thread_.joinable()) return write_row_now();
    // Into the block past the caches: the writer reads the block next, and
    // this thread writes it again only once the writer is done with it.
    const std::size_t n = aligned_row_size(row_.size());
    row_.skip(n - row_.size());
    RowBlock& block = *filling_;
    copy_past_caches(block.room(n), row_.data(), n);
    block.taken(n);
    ++block.rows;
    row_.clear();
    if (block.size() >= block_bytes) hand_over(false);
}

void RowOutput::write_row_now() {
    write_rows(row_, result_columns_, out_, cells_);
    row_.clear();
    error_.store(out_.error(), std::memory_order_relaxed);
}

void RowOutput::hand_over(bool flush_after) {
    filling_->flush_after = flush_after;
    finish_copies_past_caches();
    std::unique_lock<std::mutex> hold(lock_);
    handed_.store(handed_.load() + 1);
    changed_.notify_all();
    // The next block, once the writer is done with it.
    changed_.wait(hold, [this] { return handed_.load() - written_.load() < blocks; });
    filling_ = &blocks_[handed_.load() % blocks].rows;
}

void RowOutput::write_blocks() {
    for (;;) {
        std::size_t next = 0;
        {
            std::unique_lock<std::mutex> hold(lock_);
            changed_.wait(hold, [this] { return stopping_ || written_.load() != handed_.load(); });
            next = written_.load();
            if (next == handed_.load()) return;  // stopping, every block written
        }
        RowBlock& block = blocks_[next % blocks].rows;
        write_rows(block, result_columns_, out_, cells_);
        if (block.flush_after) out_.flush();
        error_.store(out_.error(), std::memory_order_relaxed);
        block.clear();
        // Counted written only now: from here the writer touches neither the
        // block nor the output until another block is handed over.
        std::lock_guard<std::mutex> hold(lock_);
        written_.store(next + 1);
        changed_.notify_all();
    }
}

void RowOutput::write_out() {
    if (thread_.joinable()) return hand_over(true);
    out_.flush();
    error_.store(out_.error(), std::memory_order_relaxed);
}

int RowOutput::finish() {
    if (thread_.joinable()) {
        hand_over(true);
        {
            std::lock_guard<std::mutex> hold(lock_);
            stopping_ = true;
            changed_.notify_all();
        }
        thread_.join();
    }
    out_.flush();
    error_.store(out_.error(), std::memory_order_relaxed);
    return out_.error();
}

int RowOutput::write_out_at_fault() {
    if (thread_.joinable()) {
        // The blocks handed over written, and the writer then waiting for
        // another: the block being filled is written here.
        while (written_.load() != handed_.load()) std::this_thread::yield();
        write_rows(*filling_, result_columns_, out_, cells_);
        filling_->clear();
    }
    return out_.flush();
}

}  // namespace riego
