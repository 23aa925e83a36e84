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

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "table/cell_numbers.hpp"
#include "table/row_block.hpp"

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

// A row's results, by the program's result columns; `avisos` the warnings.
// What is written to a column is added to its cell, as text with the row's
// decimal mark: kept as the values given, and made text where the row is
// written out (table/row_output.hpp).
class RowResults {
public:
    void real(std::size_t column, float v) { block_->put_value(ResultKind::single, column, std::bit_cast<std::uint32_t>(v)); }
    void real(std::size_t column, double v) {
        block_->put_value(ResultKind::double_precision, column, std::bit_cast<std::uint64_t>(v));
    }
    void integer(std::size_t column, std::int64_t v) { block_->put_value(ResultKind::integer, column, v); }
    void text(std::size_t column, std::string_view v) { block_->put_text(column, v); }
    std::string avisos;

    // For the table mode: the next row's results kept at the end of `block`.
    void start_row(RowBlock& block) {
        block_ = &block;
        avisos.clear();
    }

private:
    RowBlock* block_ = nullptr;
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
// As run_table, its rows written on a thread of their own or not
// (table/row_output.hpp): the first where the platform has threads. Both
// ways write the same bytes.
int run_table(const std::vector<std::string>& arguments, const TableProgram& program, bool rows_on_own_thread);

}  // namespace riego
