// The decimal comma of a line of blank-separated values, however the line
// arrives in pieces.
#include "console/decimal_comma.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

using namespace riego;

namespace {

// The line scanned whole, and again in pieces of every size from 1 byte.
void expect_slip(std::string_view line, std::string_view slip, std::string_view meant) {
    for (std::size_t piece = line.size() + 1; piece >= 1; --piece) {
        DecimalCommaScan scan;
        for (std::size_t at = 0; at < line.size(); at += piece) {
            const std::string_view bytes = line.substr(at, piece);
            scan.add(bytes, at + piece >= line.size());
        }
        if (line.empty()) scan.add("", true);
        EXPECT_EQ(scan.slip(), slip) << '"' << line << "\" in pieces of " << piece;
        if (!slip.empty()) {
            EXPECT_EQ(scan.meant(), meant) << line;
        }
    }
}

TEST(DecimalComma, ALineOfBlankSeparatedValuesWithDigitsCommaDigits) {
    expect_slip("120 0,75 4 10", "0,75", "0.75");
    expect_slip("  13,6\t0", "13,6", "13.6");
    expect_slip("0,75 4", "0,75", "0.75");
    expect_slip("100 1 4 10,5\r", "10,5", "10.5");
    expect_slip("1 2,5 3,5", "2,5", "2.5");  // the first is named
    expect_slip("13.6 -0,02", "-0,02", "-0.02");  // a falling slope
    expect_slip("+1,5 2", "+1,5", "+1.5");
}

TEST(DecimalComma, NotASlip) {
    for (const char* line : {"100,1,4,10",   // no blank: a comma-separated list
                             "0,75",         // one value alone: a list of two
                             "100 1 4 10", "", "   ",
                             "100 ,5", "100 5,", "100 -,5", "100 --1,5", "100 1,5e2", "100 1.5,2", "2*3 4"}) {
        expect_slip(line, "", "");
    }
}

TEST(DecimalComma, EachLineOnItsOwn) {
    // Values on two lines: the second line holds the slip.
    DecimalCommaScan scan;
    scan.add("120", true);
    EXPECT_TRUE(scan.slip().empty());
    scan.add("0,75 4 10", true);
    EXPECT_EQ(scan.slip(), "0,75");
    // A blank on one line does not separate a value of the next.
    DecimalCommaScan other;
    other.add("120 ", true);
    other.add("0,75", true);
    EXPECT_TRUE(other.slip().empty());
}

}  // namespace
