// The table mode's reading of a row's cells and the writing of its results:
// the short cells read without the general scan, each as parse_real or
// parse_integer reads it (all of up to 4 digits and a sample of the longer;
// make cell-check compares every one), the cells outside that form left to
// the general reading with its errors, and the results' cells in one text,
// written with one copy only where they came in order.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

#include "short_cells.hpp"
#include "table/result_cells.hpp"
#include "table/table_mode.hpp"

using namespace riego;

namespace {

// f(D) for the integers D of `digits` digits: every one up to `every_up_to`
// digits, beyond that some `samples` of them spread over the range.
template <class F>
void each_sampled(std::size_t digits, std::size_t every_up_to, std::uint32_t samples, F&& f) {
    std::uint32_t count = 1;
    for (std::size_t k = 0; k < digits; ++k) count *= 10;
    const std::uint32_t step = digits <= every_up_to ? 1 : count / samples + 1;
    for (std::uint32_t D = 0; D < count; D += step) f(D);
}

TEST(TableCells, ShortRealsReadAsParseRealReadsThem) {
    for (std::size_t digits = 1; digits <= short_cell_digits; ++digits) {
        each_sampled(digits, 4, 9973, [&](std::uint32_t D) {
            short_cells::each_real_cell(digits, D, [](std::string_view cell) {
                const std::string difference = short_cells::real_mismatch(cell);
                ASSERT_EQ(difference, "");
            });
        });
    }
    // The largest and the longest of the form, and digits near 2^23 and 2^24.
    for (const std::string_view cell : {"9999999", "0.000001", ",000001", "-9.999999", "8388.607", "+838860,9", "1.677721", "0.1", "13.6"}) {
        EXPECT_EQ(short_cells::real_mismatch(cell), "");
    }
}

TEST(TableCells, ShortIntegersReadAsParseIntegerReadsThem) {
    for (std::size_t digits = 1; digits <= 9; ++digits) {
        each_sampled(digits, 5, 99991, [&](std::uint32_t D) {
            short_cells::each_integer_cell(digits, D, [](std::string_view cell) {
                const std::string difference = short_cells::integer_mismatch(cell);
                ASSERT_EQ(difference, "");
            });
        });
    }
    EXPECT_EQ(short_cells::integer_mismatch("999999999"), "");
    EXPECT_EQ(short_cells::integer_mismatch("-999999999"), "");
}

// One column "v" holding `cell`, read as a real or an integer.
struct ReadCell {
    std::string error;
    std::uint32_t bits = 0;
};

ReadCell read_cell(std::string_view cell, bool real) {
    static constexpr std::array<std::string_view, 1> names = {"v"};
    static constexpr std::array<int, 1> position = {0};
    const std::array<std::string_view, 1> fields = {cell};
    TableRow row;
    row.names_ = names;
    row.position_ = position;
    row.fields_ = fields;
    RowReader in(row);
    ReadCell r;
    if (real) {
        r.bits = std::bit_cast<std::uint32_t>(in.real(0));
    } else {
        r.bits = static_cast<std::uint32_t>(in.integer(0));
    }
    r.error = in.error();
    return r;
}

// The reading the table mode had before its short cells: the cell without
// its blanks, an empty one missing, the one comma made a point, and
// parse_real or parse_integer, their message after the column's name.
ReadCell read_as_before(std::string_view cell, bool real) {
    while (!cell.empty() && (cell.front() == ' ' || cell.front() == '\t')) cell.remove_prefix(1);
    while (!cell.empty() && (cell.back() == ' ' || cell.back() == '\t')) cell.remove_suffix(1);
    if (cell.empty()) return {"v: falta el valor", 0};
    std::string message;
    if (real) {
        std::string text(cell);
        if (const std::size_t comma = text.find(','); comma != std::string::npos && text.find(',', comma + 1) == std::string::npos) {
            text[comma] = '.';
        }
        float v = 0;
        if (!parse_real(text, v, message)) return {"v: " + message, 0};
        return {"", std::bit_cast<std::uint32_t>(v)};
    }
    std::int32_t v = 0;
    if (!parse_integer(cell, v, message)) return {"v: " + message, 0};
    return {"", static_cast<std::uint32_t>(v)};
}

// The cells beside the short form and outside it: the general reading
// takes them, with its words for what is wrong.
TEST(TableCells, OtherCellsAsTheGeneralReadingTakesThem) {
    for (const std::string_view cell :
         {"", " ", "1", " 13,6 ", "\t2.5", "1,5,3", "1.5,3", "1.5.3", "-0", "+0", "-0.0", ".5", "5.", ",5", "-,5", ".",
          ",", "-", "+", "--1", "+-1", "1e3", "1E-3", "2,5e2", "0.0000001", "0,0000001", "12345678", "16777217",
          "1234567.8", "1 5", "abc", "0x10", "1e40", "-1e-50", "nan", "inf", "16#FF", "#1F", "2147483647", "2147483648",
          "-2147483648", "0001234", "1234567890", "+", "\xEF\xBB\xBF" "1", "7 ", "-2\t", " +4", "1.", "1,",
          "+.5", "-,0", "1..2", ",,", ".,", "99999999", "-99999999", "9999999,", "+0000000", "1-", "1+2", "5%"}) {
        for (const bool real : {true, false}) {
            const ReadCell now = read_cell(cell, real), before = read_as_before(cell, real);
            EXPECT_EQ(now.error, before.error) << "\"" << cell << "\"";
            EXPECT_EQ(now.bits, before.bits) << "\"" << cell << "\"";
        }
    }
}

// After the row's first trouble, a later cell changes nothing.
TEST(TableCells, AReadAfterTroubleGivesZeroAndKeepsTheFirstError) {
    static constexpr std::array<std::string_view, 2> names = {"a", "b"};
    static constexpr std::array<int, 2> position = {0, 1};
    const std::array<std::string_view, 2> fields = {"x", "2.5"};
    TableRow row;
    row.names_ = names;
    row.position_ = position;
    row.fields_ = fields;
    RowReader in(row);
    EXPECT_EQ(in.real(0), 0.0f);
    const std::string first = in.error();
    EXPECT_EQ(first.substr(0, 3), "a: ");
    EXPECT_EQ(in.real(1), 0.0f);
    EXPECT_EQ(in.integer(1), 0);
    in.check("b = 0 fuera de rango: debe ser mayor que 0");
    EXPECT_EQ(in.error(), first);
}

// A column the table has not: its cell empty, the value missing, whatever
// the row's fields hold.
TEST(TableCells, AColumnTheTableHasNotIsMissing) {
    static constexpr std::array<std::string_view, 2> names = {"a", "b"};
    static constexpr std::array<int, 2> position = {-1, 0};
    const std::array<std::string_view, 1> fields = {"3"};
    TableRow row;
    row.names_ = names;
    row.position_ = position;
    row.fields_ = fields;
    for (const bool real : {true, false}) {
        RowReader in(row);
        EXPECT_EQ(real ? in.real(0) : static_cast<float>(in.integer(0)), 0.0f);
        EXPECT_EQ(in.error(), "a: falta el valor");
        EXPECT_FALSE(in.given(0));
        EXPECT_TRUE(in.given(1));
    }
}

// The results in their text: each cell as written to it, a cell written
// twice holding both pieces; joined by the separator while they come
// column by column, and each on its own once they do not.
TEST(TableResults, CellsInOneTextJoinedOnlyInOrder) {
    ResultCells out;
    out.start_row(5, ',', ';');
    out.real(0, 0.1f);
    out.integer(2, -42);
    out.text(2, " m");
    out.real(3, 13.6);
    std::string_view joined;
    ASSERT_TRUE(out.joined(joined));
    EXPECT_EQ(joined, "0,1;;-42 m;13,6;");
    EXPECT_TRUE(out.number(0));
    EXPECT_FALSE(out.number(2));
    EXPECT_EQ(out.cell(2), "-42 m");

    out.start_row(3, '.', ',');
    out.text(1, "b");
    out.real(0, 2.5f);  // before the cell already written
    out.text(1, "c");   // and the earlier cell again
    out.integer(2, 7);
    EXPECT_FALSE(out.joined(joined));
    EXPECT_EQ(out.cell(0), "2.5");
    EXPECT_EQ(out.cell(1), "bc");
    EXPECT_EQ(out.cell(2), "7");

    out.start_row(2, '.', ',');  // a new row: nothing of the last
    EXPECT_EQ(out.cell(0), "");
    EXPECT_EQ(out.cell(1), "");
    out.text(1, std::string(300, 'x'));  // beyond the room the text had
    ASSERT_TRUE(out.joined(joined));
    EXPECT_EQ(joined, "," + std::string(300, 'x'));
}

// A row of as many columns as the last: none of the last row's cells is
// this row's, whether its cells come in order, skip columns or go back.
TEST(TableResults, ARowOfAsManyColumnsKeepsNothingOfTheLast) {
    ResultCells out;
    out.start_row(4, '.', ',');
    out.real(0, 1.5f);
    out.text(1, "ab");
    out.integer(2, 12);
    out.real(3, 0.25f);
    std::string_view joined;
    ASSERT_TRUE(out.joined(joined));
    EXPECT_EQ(joined, "1.5,ab,12,0.25");

    out.start_row(4, '.', ';');  // in order to the third, then back to the first
    out.text(2, "x");
    out.real(0, 2.0f);
    out.text(2, "y");
    EXPECT_FALSE(out.joined(joined));
    EXPECT_EQ(out.cell(0), "2");
    EXPECT_EQ(out.cell(1), "");
    EXPECT_EQ(out.cell(2), "xy");
    EXPECT_EQ(out.cell(3), "");
    EXPECT_TRUE(out.number(0));
    EXPECT_TRUE(out.number(1));
    EXPECT_FALSE(out.number(2));
    EXPECT_TRUE(out.number(3));

    out.start_row(4, '.', ',');  // one cell, the rest never written
    out.integer(1, 7);
    EXPECT_EQ(out.cell(0), "");
    EXPECT_EQ(out.cell(1), "7");
    EXPECT_EQ(out.cell(2), "");
    EXPECT_EQ(out.cell(3), "");
    for (std::size_t c = 0; c < 4; ++c) EXPECT_TRUE(out.number(c)) << c;
    ASSERT_TRUE(out.joined(joined));
    EXPECT_EQ(joined, ",7,,");

    out.start_row(4, ',', ';');  // in order again, the decimal comma
    out.real(1, 0.5f);
    out.real(2, 3.0f);
    out.real(2, 4.25f);  // the same cell again
    ASSERT_TRUE(out.joined(joined));
    EXPECT_EQ(joined, ";0,5;34,25;");
    EXPECT_EQ(out.cell(2), "34,25");
}

}  // namespace
