#pragma once
// Rows computed and not yet written out, one after another in one array of
// bytes: each row's input fields as they came, its results as the values
// the program gave (made text only where the row is written,
// table/row_output.hpp), its warnings and its error. Where the rows are
// written on another thread, each byte here goes from one processor's cache
// to the other's: a float takes seven bytes, not its text's ten or so and
// its cell's bookkeeping.
// The storage is kept from block to block: a block is filled, written out,
// emptied and filled again.
//
// A row, from a multiple of 16 bytes (row_alignment): its RowHead; its input, the record's line or,
// field by field, a 32-bit size and the bytes; its results, each a ResultKind, a 16-bit column and
// the value (a float's 4 bytes, a double's or an integer's 8, a text's 32-bit size and bytes); its
// warnings; its error.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace riego {

enum class ResultKind : std::uint8_t { single, double_precision, integer, text };

struct RowHead {
    std::uint32_t input_size;   // the bytes of the input
    std::uint32_t fields;       // the input's fields, or whole_line
    std::uint32_t values_size;  // the bytes of the results
    std::uint32_t avisos_size;
    std::uint32_t error_size;
    char decimal_mark;                                        // the results'
    bool computed;                                            // the row has results
    static constexpr std::uint32_t whole_line = 0xffffffffu;  // the record's line, written as it is
};

// Where each row of a block begins: the rows are copied into a block 16
// bytes at a time (cpu/streaming_stores.hpp).
inline constexpr std::size_t row_alignment = 16;
inline constexpr std::size_t aligned_row_size(std::size_t n) {
    return (n + row_alignment - 1) & ~(row_alignment - 1);
}

class RowBlock {
  public:
    explicit RowBlock(std::size_t capacity = kept_bytes) { grow(capacity); }

    // Room for n more bytes at the end, and the n bytes taken.
    char* room(std::size_t n) {
        if (capacity_ - size_ < n) grow(n);
        return data() + size_;
    }
    void taken(std::size_t n) { size_ += n; }
    // n bytes left to be filled later.
    void skip(std::size_t n) {
        room(n);
        size_ += n;
    }
    void put(const void* bytes, std::size_t n) {
        if (n != 0) std::memcpy(room(n), bytes, n);  // an empty view may have no data
        size_ += n;
    }
    void put(std::string_view text) { put(text.data(), text.size()); }
    template <class T>
    void put_bytes_of(T value) {
        put(&value, sizeof value);
    }
    template <class T>
    void put_value(ResultKind kind, std::size_t column, T value) {
        char* const p = room(3 + sizeof value);
        const auto c = static_cast<std::uint16_t>(column);
        p[0] = static_cast<char>(kind);
        std::memcpy(p + 1, &c, 2);
        std::memcpy(p + 3, &value, sizeof value);
        size_ += 3 + sizeof value;
    }
    void put_text(std::size_t column, std::string_view text) {
        put_value(ResultKind::text, column, static_cast<std::uint32_t>(text.size()));
        put(text);
    }

    std::size_t size() const { return size_; }
    void cut_to(std::size_t size) { size_ = size; }
    const char* data() const { return data_.get()->bytes; }
    char* data() { return data_.get()->bytes; }
    std::size_t rows = 0;
    bool flush_after = false;  // the output written out after the block

    // Emptied for more rows, its storage kept (but what one long row made
    // it take).
    void clear() {
        size_ = 0;
        if (capacity_ > 4 * kept_bytes) grow_to(kept_bytes);
        rows = 0;
        flush_after = false;
    }

  private:
    static constexpr std::size_t kept_bytes = 1u << 18;
    void grow(std::size_t n) {
        grow_to(capacity_ + n > 2 * capacity_ ? capacity_ + n : 2 * capacity_);
    }
    // Cache lines, so that a block's lines are its own.
    struct alignas(64) Line {
        char bytes[64];
    };
    void grow_to(std::size_t capacity) {
        // Left uninitialised: only what is written takes memory.
        const std::size_t lines = (capacity + sizeof(Line) - 1) / sizeof(Line);
        std::unique_ptr<Line[]> bigger(new Line[lines]);
        if (size_ != 0) std::memcpy(bigger.get(), data_.get(), size_);
        data_ = std::move(bigger);
        capacity_ = lines * sizeof(Line);
    }
    std::unique_ptr<Line[]> data_;
    std::size_t size_ = 0, capacity_ = 0;
};

}  // namespace riego
