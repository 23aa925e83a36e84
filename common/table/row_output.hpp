#pragma once
// The rows of a table written out as they are computed. Where the platform
// has threads, a thread of its own turns the results into text and writes
// them, a block of rows at a time, while the program's thread computes the
// next rows: the writing takes little from the calculations. Elsewhere each
// row is written as soon as it is done. Both ways write the same bytes, by
// write_rows.
//
// The program's thread composes each row in row(), tells row_done(), and
// write_out() before its input may wait; finish() once the table is read.
// Only the program's thread calculates: the writer's does no floating
// point, so that every arithmetic fault is the program's thread's, where
// the guards of its rows are.

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

#include "table/csv_writer.hpp"
#include "table/result_cells.hpp"
#include "table/row_block.hpp"

namespace riego {

// The rows of `block`, each its input, its results (`result_columns` of
// them, or as many empty cells where it has none), its warnings and its
// error, written to `out`; `cells` is the storage of a row's results.
void write_rows(const RowBlock& block, std::size_t result_columns, CsvWriter& out,
                ResultCells& cells);

// Two threads writing to one cache line, or one writing where the other
// reads, pass the line to and fro at every write: what each thread uses
// row by row lies in lines of its own, 128 bytes (two lines, which the
// processors of the suite's platforms fetch in pairs).
inline constexpr std::size_t own_lines = 128;

class alignas(own_lines) RowOutput {
  public:
    // Rows of `result_columns` results written to `out`; on a thread of
    // their own where `own_thread` and one can be started.
    RowOutput(CsvWriter& out, std::size_t result_columns, bool own_thread);
    RowOutput(const RowOutput&) = delete;
    RowOutput& operator=(const RowOutput&) = delete;
    ~RowOutput() { finish(); }

    // Where the next row is composed, empty.
    RowBlock& row() { return row_; }
    // The row composed written, or queued with its block.
    void row_done();
    // Every row done written out, as the input is about to wait.
    void write_out();
    // Every row written out and the thread ended; 0, or the error number of
    // the write that failed.
    int finish();
    // The error number of a write that failed (of the rows handed over so
    // far), or 0.
    int error() const { return error_.load(std::memory_order_relaxed); }
    // At a fault that ends the program, on the program's thread: the rows
    // done so far written out, as finish() would, but without waiting on a
    // lock (the fault may come at any point of the program's thread, which
    // then holds none: it takes the lock only to hand over a block).
    int write_out_at_fault();

  private:
    // A block is handed over at 256 KiB, some 1500 rows of laterales: the
    // writer, woken for each, is woken seldom (a wake costs the program's
    // thread some microseconds). Three let the program's thread fill one
    // while the writer writes another.
    static constexpr std::size_t block_bytes = 1u << 18, blocks = 3;
    void write_row_now();
    void hand_over(bool flush_after);
    void write_blocks();  // the writer's thread

    struct alignas(own_lines) OwnBlock {
        RowBlock rows;
    };
    // The writer's.
    CsvWriter& out_;
    const std::size_t result_columns_;
    ResultCells cells_;
    std::array<OwnBlock, blocks> blocks_;
    // The program thread's: the row it composes, the block it fills.
    alignas(own_lines) RowBlock row_{1u << 12};
    RowBlock* filling_ = &blocks_[0].rows;
    // Blocks handed to the writer and blocks written, counted from the
    // start: block k is blocks_[k % blocks]. Changed under the lock; read
    // without it at a fault.
    alignas(own_lines) std::atomic<std::size_t> handed_{0}, written_{0};
    std::atomic<int> error_{0};
    bool stopping_ = false;
    std::mutex lock_;
    std::condition_variable changed_;
    std::thread thread_;
};

}  // namespace riego
