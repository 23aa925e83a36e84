#pragma once
// A row's results as text, cell by cell, with the row's decimal mark: the
// cells of one text, joined by the separator where they came column by
// column, as a row is written out.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "table/csv_writer.hpp"

namespace riego {

// A row's results, by the program's result columns, with the row's decimal
// mark. What is written to a column is added to its cell. Storage is kept
// from row to row.
class ResultCells {
public:
    void real(std::size_t column, float v) {
        // The column after the last, as results mostly come: the members
        // read before the conversion and written once after it.
        if (column == next_ && used_ + 1 + longest_shortest <= text_.size()) {
            char* const text = text_.data();
            const std::size_t at = used_ + 1;
            const char mark = decimal_mark_;
            text[at - 1] = separator_;
            const auto end = static_cast<std::size_t>(write_shortest_marked(text + at, v, mark) - text);
            cells_[column] = Cell{at, end};
            used_ = end;
            last_ = column;
            next_ = column + 1;
            return;
        }
        added(column, write_shortest_marked(room(column, longest_shortest), v, decimal_mark_));
    }
    void real(std::size_t column, double v) {
        added(column, write_shortest_marked(room(column, longest_shortest), v, decimal_mark_));
    }
    void integer(std::size_t column, std::int64_t v);
    void text(std::size_t column, std::string_view v);

    // For the table mode: the cells emptied for a row of `columns` results,
    // written with the decimal mark and, between cells, the separator given.
    void start_row(std::size_t columns, char decimal_mark, char separator);
    // Each cell's text, and whether it holds numbers alone.
    std::string_view cell(std::size_t column) const {
        if (written_yet(column)) return {text_.data() + cells_[column].begin, cells_[column].end - cells_[column].begin};
        return {};
    }
    bool number(std::size_t column) const {
        for (const std::size_t c : text_columns_) {
            if (c == column) return false;
        }
        return true;
    }
    // The columns written with text(), in the order written (repeated
    // where written again).
    std::span<const std::size_t> text_columns() const { return text_columns_; }
    std::size_t columns() const { return cells_.size(); }
    char decimal_mark() const { return decimal_mark_; }
    // The cells joined by the separator, where they were written column by
    // column in order (so that they lie so in the text); else false.
    bool joined(std::string_view& cells);

private:
    struct Cell {
        std::size_t begin = 0, end = 0;  // in text_
    };
    // Room for n more bytes at the end of the column's cell: at the end of
    // the text, after the separators that close the cells before it while
    // they come in order; else the cell moved to the end of the text where
    // it is not there.
    char* room(std::size_t column, std::size_t n) {
        // The column after the last, as results mostly come: its
        // separator and its cell, each member written once.
        if (column == next_ && used_ + 1 + n <= text_.size()) {
            const std::size_t at = used_ + 1;
            cells_[column] = Cell{at, at};
            used_ = at;
            last_ = column;
            next_ = column + 1;
            char* const text = text_.data();
            text[at - 1] = separator_;
            return text + at;
        }
        if (in_order_ && column >= last_ && used_ + (column - last_) + n <= text_.size()) {
            char* const text = text_.data();
            std::size_t at = used_;
            if (column == last_) return text + at;  // the last cell, or the first of the row
            // Columns not written yet, their cells empty: the separators
            // that close the cells before this one, and the cells opened
            // after them (through locals: a byte written through `text`
            // might be any member).
            Cell* const cells = cells_.data();
            const char separator = separator_;
            for (std::size_t c = last_ + 1;; ++c) {
                text[at++] = separator;
                cells[c] = Cell{at, at};
                if (c == column) break;
            }
            used_ = at;
            last_ = column;
            next_ = column + 1;
            return text + at;
        }
        return room_slowly(column, n);
    }
    // Whether the column's cell is this row's: while the cells come in
    // order, those after the last one written are not (start_row leaves
    // them as the last row had them).
    bool written_yet(std::size_t column) const { return !in_order_ || column <= last_; }
    char* room_slowly(std::size_t column, std::size_t n);
    void added(std::size_t column, const char* end) {
        used_ = static_cast<std::size_t>(end - text_.data());
        cells_[column].end = used_;
    }
    std::vector<Cell> cells_;
    std::vector<std::size_t> text_columns_;
    std::string text_;      // its size is the room it has
    std::size_t used_ = 0;  // the bytes of text_ that the cells take
    std::size_t last_ = 0;  // the column of the cell that ends the text
    bool in_order_ = true;  // the cells written so far came column by column
    std::size_t next_ = 1;  // last_ + 1 while they come in order, else none

    char decimal_mark_ = '.';
    char separator_ = ',';
};

}  // namespace riego
