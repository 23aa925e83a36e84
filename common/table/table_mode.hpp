#pragma once
// The table mode of every program: a CSV table in, one calculation a row,
// a CSV table out, each row written as soon as it is computed.
//
//     PROGRAM --tabla [FICHERO] [--salida FICHERO] [--separador C]
//     PROGRAM --plantilla [--salida FICHERO] [--separador C]
//
// The input's header row names the columns, in any order, case and accents
// (column_names.hpp); a column the program does not know ends the program
// before any row, as a bad option does. Each output row is the input row as
// typed, then the program's results, then `avisos` (the solvers' warnings,
// joined with " | ") and `error` (why the row has no results).
//
// Exit status: 0 when every row was computed, 1 when a row has an error
// (every row is still written), 3 when the input cannot be read or the
// output written, 64 for bad options or a header that is not the program's.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "table/cell_numbers.hpp"
#include "table/csv_writer.hpp"

namespace riego {

// One input row, by the program's columns.
class TableRow {
public:
    // The cell of the program's column `column`, without the blanks around
    // it; empty where the table has no such column.
    std::string_view cell(std::size_t column) const {
        const int at = position_[column];
        if (at < 0 || static_cast<std::size_t>(at) >= fields_.size()) return {};
        std::string_view s = fields_[static_cast<std::size_t>(at)];
        const auto blank = [](char ch) { return ch == ' ' || ch == '\t'; };
        if (s.empty() || (!blank(s.front()) && !blank(s.back()))) return s;
        while (!s.empty() && blank(s.front())) s.remove_prefix(1);
        while (!s.empty() && blank(s.back())) s.remove_suffix(1);
        return s;
    }
    std::string_view name(std::size_t column) const { return names_[column]; }
    // The cell as it came, blanks and all; empty where the table has no
    // such column. (A negative position, made a size, is beyond any.)
    std::string_view field(std::size_t column) const {
        const auto at = static_cast<std::size_t>(position_[column]);
        return at < fields_.size() ? fields_[at] : std::string_view();
    }

    // Set by the table mode for each row.
    std::span<const std::string_view> names_;
    std::span<const std::string_view> fields_;
    std::span<const int> position_;  // the field of each column, -1 where absent
};

// Reads a row's values and checks them; the first trouble is the row's
// error, and later reads and checks change nothing.
class RowReader {
public:
    explicit RowReader(const TableRow& row) : row_(row) {}
    // Whether the column's cell holds anything.
    bool given(std::size_t column) const { return !row_.cell(column).empty(); }
    // The cell's value as the dialogues convert a typed value (a decimal
    // comma taken for the point); 0 after trouble.
    // The short form is read from the cell as it came: it has no blanks,
    // so that the cell is the same without the blanks around it.
    float real(std::size_t column) {
        float v = 0;
        if (short_cell_real(row_.field(column), v)) return error_.empty() ? v : 0.0f;
        return real_slowly(column, row_.cell(column));
    }
    std::int32_t integer(std::size_t column) {
        std::int32_t v = 0;
        if (short_cell_integer(row_.field(column), v)) return error_.empty() ? v : 0;
        return integer_slowly(column, row_.cell(column));
    }
    // The cell as a double, as perfil reads its options' values.
    std::string_view text(std::size_t column) const { return row_.cell(column); }
    // A check's reason ("" when the value is in range) becomes the error.
    void check(const std::string& reason) {
        // The reason first: where a check made it empty, in line, nothing
        // else is looked at.
        if (!reason.empty() && error_.empty()) error_ = reason;
    }
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    std::string_view name(std::size_t column) const { return row_.name(column); }

private:
    // Whether the row already has an error or the column's cell is empty
    // (its error then).
    bool absent(std::size_t column, std::string_view cell);
    // A cell outside the short form (table/cell_numbers.hpp), or empty.
    float real_slowly(std::size_t column, std::string_view typed);
    std::int32_t integer_slowly(std::size_t column, std::string_view typed);
    const TableRow& row_;
    std::string error_;
};

// A row's results, by the program's result columns, with the row's decimal
// mark; `avisos` the warnings. What is written to a column is added to its
// cell. Storage is kept from row to row.
class RowResults {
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
    std::string avisos;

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

// What a program gives the table mode.
struct TableProgram {
    std::string_view name;
    std::span<const std::string_view> inputs;   // the input columns, in the program's spelling
    std::span<const std::string_view> example;  // the template's example row, with decimal points
    std::span<const std::string_view> results;  // the result columns
    // One row: reads it, computes, fills the results; "" or the row's error.
    std::string (*compute)(const TableRow& row, RowResults& out);
};

// A refusal of a program's options (the programs that take options make a
// row their command line) as the row's error: the columns named as the
// table has them, without the dashes, and no pointer to PROGRAM --help.
std::string option_refusal_as_row_error(std::string line, std::string_view program);

// Whether the command line asks for the table mode: it has --tabla or
// --plantilla.
bool asks_for_table(const std::vector<std::string>& arguments);

// The table mode, from the program's arguments; returns the exit status.
int run_table(const std::vector<std::string>& arguments, const TableProgram& program);

}  // namespace riego
