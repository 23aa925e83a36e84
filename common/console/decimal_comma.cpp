/*
 * Runs each character of a streamed line through a small state machine, whose state carries over
 * from piece to piece. A blank or the line's end closes the open value, and the first one shaped
 * digits,digits becomes the candidate. Only the line's end settles whether blanks separated
 * values, and so whether the candidate becomes the slip.
 */
#include "console/decimal_comma.hpp"

namespace riego {
namespace {
constexpr std::size_t longest_kept = 40;  // characters of a value shown in a message
bool is_blank(char ch) { return ch == ' ' || ch == '\t' || ch == '\r'; }
bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }
}  // namespace

void DecimalCommaScan::end_value() {
    if (!value_open_) return;
    if (shape_ == Shape::decimals && candidate_.empty()) candidate_ = value_;
    value_open_ = false;
    shape_ = Shape::none;
    value_.clear();
}

void DecimalCommaScan::add(std::string_view bytes, bool ends_line) {
    for (const char ch : bytes) {
        if (is_blank(ch)) {
            // Set before end_value clears value_open_, so leading blanks do not count.
            if (value_open_) blank_after_value_ = true;
            end_value();
            continue;
        }
        if (!value_open_) {
            // Takes a second value: "0,75 " alone stays unseparated.
            if (blank_after_value_) separated_ = true;
            value_open_ = true;
        }
        if (value_.size() < longest_kept) value_ += ch;
        switch (shape_) {
            case Shape::none: shape_ = is_digit(ch) ? Shape::digits : ch == '-' || ch == '+' ? Shape::sign : Shape::other; break;
            case Shape::sign: shape_ = is_digit(ch) ? Shape::digits : Shape::other; break;
            case Shape::digits: shape_ = is_digit(ch) ? Shape::digits : ch == ',' ? Shape::comma : Shape::other; break;
            case Shape::comma:
            // A second comma gives other, which lasts until the value ends: "1,2,3" is no
            // candidate.
            case Shape::decimals: shape_ = is_digit(ch) ? Shape::decimals : Shape::other; break;
            case Shape::other: break;
        }
    }
    if (!ends_line) return;
    end_value();
    // An earlier line's slip is kept; the line's own state starts afresh.
    if (slip_.empty() && separated_ && !candidate_.empty()) slip_ = candidate_;
    blank_after_value_ = separated_ = false;
    candidate_.clear();
}

std::string DecimalCommaScan::meant() const {
    std::string v = slip_;
    for (char& ch : v) {
        if (ch == ',') ch = '.';
    }
    return v;
}

}  // namespace riego
