#include "table/result_cells.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace riego {

void ResultCells::start_row(std::size_t columns, char decimal_mark, char separator) {
    // Only the first cell made empty: while the cells come in order, each
    // is made so as the text reaches it (room()), and the rest when they
    // stop coming so (room_slowly()).
    if (cells_.size() != columns) {
        cells_.assign(columns, Cell{});
    } else if (columns != 0) {
        cells_[0] = Cell{};
    }
    text_columns_.clear();
    used_ = 0;
    last_ = 0;
    in_order_ = true;
    next_ = 1;
    decimal_mark_ = decimal_mark;
    separator_ = separator;
}

char* ResultCells::room_slowly(std::size_t column, std::size_t n) {
    Cell& cell = cells_[column];
    if (in_order_ && column >= last_) {  // in order, but the text has not the room
        text_.resize(std::max(used_ + (column - last_) + n, 2 * text_.size()));
        return room(column, n);
    }
    if (in_order_) {  // the cells not reached in order: this row's from now on, empty
        for (std::size_t c = last_ + 1; c < cells_.size(); ++c) cells_[c] = Cell{};
        in_order_ = false;
        next_ = static_cast<std::size_t>(-1);
    }
    const std::size_t length = cell.end - cell.begin;
    const bool at_end = length == 0 || cell.end == used_;
    const std::size_t needed = used_ + n + (at_end ? 0 : length);
    if (text_.size() < needed) text_.resize(std::max(needed, 2 * text_.size()));
    if (length == 0) {
        cell.begin = cell.end = used_;
    } else if (!at_end) {  // written to after another cell: moved after it
        text_.replace(used_, length, text_, cell.begin, length);
        cell.begin = used_;
        cell.end = used_ + length;
    }
    return text_.data() + cell.end;
}

bool ResultCells::joined(std::string_view& cells) {
    if (!in_order_ || cells_.empty()) return false;
    room(cells_.size() - 1, 0);
    cells = std::string_view(text_.data(), used_);
    return true;
}

void ResultCells::integer(std::size_t column, std::int64_t v) {
    constexpr std::size_t longest = 20;  // -9223372036854775808
    char* const first = room(column, longest);
    added(column, std::to_chars(first, first + longest, v).ptr);
}
void ResultCells::text(std::size_t column, std::string_view v) {
    char* const first = room(column, v.size());
    if (!v.empty()) std::memcpy(first, v.data(), v.size());  // an empty view may have no data
    added(column, first + v.size());
    text_columns_.push_back(column);
}

}  // namespace riego
