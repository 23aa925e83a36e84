// The table mode's pieces: the shortest decimals of stored floats, the CSV
// fields as the writer quotes them, the reader on a stream that arrives in
// pieces, and the column names as users type them.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <thread>
#include <vector>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

#include "platform/platform.hpp"
#include "table/column_names.hpp"
#include "table/csv_reader.hpp"
#include "table/csv_writer.hpp"

using namespace riego;

namespace {

int make_pipe(int ends[2]) {
#ifdef _WIN32
    return _pipe(ends, 1 << 16, _O_BINARY);
#else
    return pipe(ends);
#endif
}

std::string shortest(std::uint32_t bits, char mark = '.') {
    std::string text;
    append_shortest(text, std::bit_cast<float>(bits), mark);
    return text;
}

// Floats by their bits, and the fewest digits that give each back (fixed
// notation unless the exponent form is shorter).
TEST(TableNumbers, TheShortestDecimalOfEachStoredFloat) {
    EXPECT_EQ(shortest(0x3DCCCCCDu), "0.1");            // 0.1f, not 0.100000001
    EXPECT_EQ(shortest(0x3DCCCCCDu, ','), "0,1");       // the decimal comma
    EXPECT_EQ(shortest(0x4159999Au), "13.6");           // 13.6f
    EXPECT_EQ(shortest(0x3EBCBFCCu), "0.3686508");      // christiansen_factor(100)
    EXPECT_EQ(shortest(0x4B800000u), "16777216");       // 2^24
    EXPECT_EQ(shortest(0x33D6BF95u), "1e-07");          // 1e-7f: the exponent form is shorter
    EXPECT_EQ(shortest(0x7F7FFFFFu), "3.4028235e+38");  // the largest float
    EXPECT_EQ(shortest(0x00000001u), "1e-45");          // the smallest subnormal
    EXPECT_EQ(shortest(0x80000000u), "-0");
    EXPECT_EQ(shortest(0xC0400000u, ','), "-3");
    EXPECT_EQ(shortest(0x3F800001u), "1.0000001");      // one ulp above 1
}

std::string written(std::string_view a, std::string_view b, char separator) {
    int ends[2];
    EXPECT_EQ(make_pipe(ends), 0);
    CsvWriter out(ends[1], separator);
    out.field(a);
    out.field(b);
    out.end_row();
    EXPECT_EQ(out.flush(), 0);
    close(ends[1]);
    char text[256];
    const ReadOutcome r = read_some(ends[0], text, sizeof text);
    close(ends[0]);
    return std::string(text, r.bytes);
}

TEST(TableWriter, QuotesTheFieldsThatHoldTheSeparatorAQuoteOrALineEnd) {
    EXPECT_EQ(written("13,6", "caso1", ';'), "13,6;caso1\r\n");
    EXPECT_EQ(written("13,6", "x", ','), "\"13,6\",x\r\n");
    EXPECT_EQ(written("a\"b", "", ','), "\"a\"\"b\",\r\n");
    EXPECT_EQ(written("a\nb", "c\rd", '\t'), "\"a\nb\"\t\"c\rd\"\r\n");
    EXPECT_EQ(written("a\tb", "", ';'), "a\tb;\r\n");
}

// The reader on a pipe written one byte at a time: a header with a BOM and
// a quoted name, records across CR LF, a quoted line end, an empty line.
TEST(TableReader, RecordsAsTheyStreamInPieces) {
    const std::string table = "\xEF\xBB\xBF\"a;b\";c\r\n1;\"x\r\ny\"\r\n\r\n2;\"q\"\"\"\n3";
    int ends[2];
    ASSERT_EQ(make_pipe(ends), 0);
    std::thread writer([&] {
        for (const char ch : table) {
            ASSERT_EQ(write(ends[1], &ch, 1), 1);
        }
        close(ends[1]);
    });
    int flushes = 0;
    CsvReader reader(ends[0], [](void* n) { ++*static_cast<int*>(n); }, &flushes);
    CsvRecord r;
    ASSERT_EQ(reader.header(r), CsvReader::Next::record);
    EXPECT_EQ(reader.separator(), ';');
    ASSERT_EQ(r.count, 2u);
    EXPECT_EQ(r.fields[0], "a;b");
    EXPECT_EQ(r.fields[1], "c");
    const std::string expected[][2] = {{"1", "x\r\ny"}, {"2", "q\""}, {"3", ""}};
    for (const auto& e : expected) {
        ASSERT_EQ(reader.next(r), CsvReader::Next::record);
        EXPECT_EQ(r.fields[0], e[0]);
        EXPECT_EQ(r.count, e[1].empty() ? 1u : 2u);
        if (!e[1].empty()) {
            EXPECT_EQ(r.fields[1], e[1]);
        }
    }
    EXPECT_EQ(reader.next(r), CsvReader::Next::end);
    writer.join();
    close(ends[0]);
    EXPECT_GT(flushes, 1);  // before each read that may wait
}

// The same forms written at once, so that the reader finds whole lines in
// its buffer: an unquoted line is read in one pass (plain), a line with a
// quote or a lone CR byte by byte, and both give the same fields.
TEST(TableReader, WholeLinesAsTheBytesByteByByteGiveThem) {
    const std::string table = "a,b,c\r\n1,,x y\n\n\"q,\"\"\",2,3\r\n4,5\r6,7\r\n,,\n8";
    int ends[2];
    ASSERT_EQ(make_pipe(ends), 0);
    ASSERT_EQ(write(ends[1], table.data(), static_cast<unsigned>(table.size())), static_cast<int>(table.size()));
    close(ends[1]);
    CsvReader reader(ends[0], nullptr, nullptr);
    CsvRecord r;
    ASSERT_EQ(reader.header(r), CsvReader::Next::record);
    EXPECT_EQ(r.count, 3u);
    struct Expected {
        std::vector<std::string> fields;
        bool plain;
    };
    const Expected expected[] = {{{"1", "", "x y"}, true},
                                 {{"q,\"", "2", "3"}, false},
                                 {{"4", "5\r6", "7"}, false},
                                 {{"", "", ""}, true},
                                 {{"8"}, false}};  // the last line, without its line end
    for (const Expected& e : expected) {
        ASSERT_EQ(reader.next(r), CsvReader::Next::record);
        ASSERT_EQ(r.count, e.fields.size());
        for (std::size_t f = 0; f < r.count; ++f) EXPECT_EQ(r.fields[f], e.fields[f]);
        EXPECT_EQ(r.plain, e.plain) << e.fields[0];
    }
    EXPECT_EQ(reader.next(r), CsvReader::Next::end);
    close(ends[0]);
}

TEST(TableColumns, NamesInAnyCaseWithOrWithoutAccentsInUtf8OrLatin1) {
    EXPECT_EQ(folded_column_name("Separación"), "separacion");
    EXPECT_EQ(folded_column_name("SEPARACIÓN"), "separacion");
    EXPECT_EQ(folded_column_name("separaci\xF3n"), "separacion");  // Latin-1
    EXPECT_EQ(folded_column_name(" Tamaño "), "tamano");
    EXPECT_EQ(folded_column_name("TAMA\xD1O"), "tamano");
    EXPECT_EQ(folded_column_name("dhl_admisible"), "dhl_admisible");
    EXPECT_EQ(folded_column_name("Caudal-Medio"), "caudal-medio");
    EXPECT_EQ(folded_column_name("diametro\xE2\x82\xAC"), "diametro\xE2\x82\xAC");  // not a letter of Spanish: kept
}

}  // namespace
