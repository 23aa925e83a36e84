#pragma once
// The decimal comma, the most natural slip of a Spanish typist: "120 0,75 4 10"
// means a spacing of 0.75, but the comma separates values, so it reads as
// 0 and 75. A line whose values are separated by blanks and that holds a
// value of the form digits,digits, signed or not (a slope "-0,02" would
// read as -0 and 2), is taken for that slip; a line with no
// blank between its values ("100,1,4,10") is a comma-separated list.
// The scan follows the line as it streams, piece by piece.

#include <cstddef>
#include <string>
#include <string_view>

namespace riego {

class DecimalCommaScan {
public:
    // The next bytes of the line; `ends_line` when they end it.
    void add(std::string_view bytes, bool ends_line);
    // The first value of the form digits,digits in a line of blank-separated
    // values, as typed; empty when there is none.
    const std::string& slip() const { return slip_; }
    // The value as it was meant: the comma a point.
    std::string meant() const;

private:
    void end_value();
    enum class Shape { none, sign, digits, comma, decimals, other };
    Shape shape_ = Shape::none;
    bool value_open_ = false, blank_after_value_ = false, separated_ = false;
    std::string value_;  // the open value's first characters
    std::string candidate_;
    std::string slip_;
};

}  // namespace riego
