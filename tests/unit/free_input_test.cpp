// Free-form input: typed lines in, target values or the failure out.
#include "console/free_input.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cstdlib>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using namespace riego;

namespace {

// Feeds the lines to a request and keeps what it consumed.
struct Typed {
    std::vector<std::string> lines;
    std::size_t next = 0;
    bool operator()(std::string_view& line) {
        if (next >= lines.size()) return false;
        line = lines[next++];
        return true;
    }
};

ReadResult read(Typed& typed, std::span<const Target> targets) { return read_values(targets, typed); }

TEST(ReadFree, SeparatorsAndLinesGiveTheSameValues) {
    for (const std::vector<std::string>& lines :
         {std::vector<std::string>{"100 1 4 99"}, {"100,1,4"}, {"100", "1", "4"}, {"  100 ,\t1 , 4"},
          {"", "   ", "100 1", "4"}, {"100,", "1", ",4"}, {"100\r", "1 4\r"}}) {
        Typed typed{lines};
        float L = -1, Se = -1, q = -1;
        const Target t[] = {L, Se, q};
        EXPECT_EQ(read(typed, t).status, ReadStatus::done);
        EXPECT_EQ(L, 100.0f);
        EXPECT_EQ(Se, 1.0f);
        EXPECT_EQ(q, 4.0f) << lines[0];
        EXPECT_EQ(typed.next, lines.size());
    }
}

TEST(ReadFree, NullsSlashAndRepeatsKeepOrFillTargets) {
    struct Case {
        std::vector<std::string> lines;
        float a, b, c;
    };
    const Case cases[] = {
        {{"/"}, 7, 8, 9},            {{"1 /"}, 1, 8, 9},        {{"1,,3"}, 1, 8, 3},
        {{",2 /"}, 7, 2, 9},           {{",", "5 /"}, 7, 5, 9},     {{"1,", ",3"}, 1, 8, 3},
        {{"3*2"}, 2, 2, 2},          {{"2*,5"}, 7, 8, 5},       {{"1 2*"}, 1, 8, 9},
        {{"7/ 5"}, 7, 8, 9},         {{"1,5/"}, 1, 5, 9},        {{"2*4 1 2 3"}, 4, 4, 1},
        {{"1", "", "2", "3 x"}, 1, 2, 3},
    };
    for (const auto& c : cases) {
        Typed typed{c.lines};
        float a = 7, b = 8, d = 9;
        const Target t[] = {a, b, d};
        ASSERT_EQ(read(typed, t).status, ReadStatus::done) << c.lines[0];
        EXPECT_EQ(a, c.a) << c.lines[0];
        EXPECT_EQ(b, c.b) << c.lines[0];
        EXPECT_EQ(d, c.c) << c.lines[0];
    }
}

TEST(ReadFree, ALoneCommaIsANullThatEndsAOneTargetRequest) {
    Typed typed{{",", "5"}};
    float v = 3;
    const Target t[] = {v};
    EXPECT_EQ(read(typed, t).status, ReadStatus::done);
    EXPECT_EQ(v, 3.0f);
    EXPECT_EQ(typed.next, 1u);
}

TEST(ReadFree, DecimalCommaSeparatesAndTheRestOfTheLineIsDiscarded) {
    Typed typed{{"1,5"}, 0};
    float v = 0;
    const Target t[] = {v};
    EXPECT_EQ(read(typed, t).status, ReadStatus::done);
    EXPECT_EQ(v, 1.0f);
}

TEST(ReadFree, RepeatCopiesAreConvertedForEachTarget) {
    Typed typed{{"3*2"}};
    float a = 0, c = 0;
    std::int32_t b = 0;
    const Target t[] = {a, b, c};
    EXPECT_EQ(read(typed, t).status, ReadStatus::done);
    EXPECT_EQ(a, 2.0f);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 2.0f);
}

TEST(ReadFree, EndOfInput) {
    for (const std::vector<std::string>& lines :
         {std::vector<std::string>{}, {""}, {"1"}, {"1 2\x1A"}, {"1", "\x1A"}, {"1 \x1A\r"}}) {
        Typed typed{lines};
        float a = 0, b = 0;
        const Target t[] = {a, b};
        EXPECT_EQ(read(typed, t).status, ReadStatus::end_of_input);
    }
    Typed typed{{"5\x1A"}};
    float a = 0;
    const Target t[] = {a};
    EXPECT_EQ(read(typed, t).status, ReadStatus::end_of_input);
    EXPECT_EQ(a, 0.0f) << "values of a Ctrl-Z line are not used";
}

struct IntegerCase {
    const char* typed;
    bool ok;
    std::int32_t value;
};
// Names the case by what is typed, so test names stay readable and stable.
void PrintTo(const IntegerCase& c, std::ostream* os) { *os << '"' << c.typed << '"'; }

class IntegerTarget : public testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerTarget, AcceptsDecimalAndRadixForms) {
    const auto& c = GetParam();
    Typed typed{{c.typed}};
    std::int32_t v = -7;
    const Target t[] = {v};
    const ReadResult r = read(typed, t);
    EXPECT_EQ(r.status == ReadStatus::done, c.ok) << c.typed << " " << r.message;
    if (c.ok) {
        EXPECT_EQ(v, c.value) << c.typed;
    }
    if (!c.ok) {
        EXPECT_FALSE(r.message.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, IntegerTarget,
    testing::Values(IntegerCase{"3", true, 3}, IntegerCase{"-1", true, -1}, IntegerCase{"+4", true, 4},
                    IntegerCase{"65539", true, 65539}, IntegerCase{"2147483647", true, 2147483647},
                    IntegerCase{"-2147483648", true, -2147483647 - 1}, IntegerCase{"16#10003", true, 65539},
                    IntegerCase{"#ff", true, 255}, IntegerCase{"2#101", true, 5}, IntegerCase{"36#Zz", true, 1295},
                    IntegerCase{"16#7FFFFFFF", true, 2147483647}, IntegerCase{"x", false, 0},
                    IntegerCase{"2.5", false, 0}, IntegerCase{"1e3", false, 0}, IntegerCase{"2147483648", false, 0},
                    IntegerCase{"-2147483649", false, 0}, IntegerCase{"16#FFFFFFFF", false, 0},
                    IntegerCase{"2#102", false, 0}, IntegerCase{"37#1", false, 0}, IntegerCase{"1#1", false, 0},
                    IntegerCase{"16#", false, 0}, IntegerCase{"-16#1", false, 0}, IntegerCase{"'3'", false, 0},
                    IntegerCase{"0*3", false, 0}, IntegerCase{"2*3*4", false, 0}, IntegerCase{"-", false, 0},
                    IntegerCase{"3;", false, 0}, IntegerCase{"0x10", false, 0}));

struct RealCase {
    const char* typed;
    bool ok;
    std::uint32_t bits;  // the float expected, as its bit pattern
};
void PrintTo(const RealCase& c, std::ostream* os) { *os << '"' << c.typed << '"'; }

class RealTarget : public testing::TestWithParam<RealCase> {};

TEST_P(RealTarget, ConvertsOnceToTheNearestFloat) {
    const auto& c = GetParam();
    Typed typed{{c.typed}};
    float v = 42;
    const Target t[] = {v};
    const ReadResult r = read(typed, t);
    EXPECT_EQ(r.status == ReadStatus::done, c.ok) << c.typed << " " << r.message;
    if (c.ok) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(v), c.bits) << c.typed;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, RealTarget,
    testing::Values(RealCase{"4", true, 0x40800000u}, RealCase{"-0", true, 0x80000000u},
                    RealCase{"0.3", true, 0x3E99999Au}, RealCase{".5", true, 0x3F000000u},
                    RealCase{"5.", true, 0x40A00000u}, RealCase{"1e2", true, 0x42C80000u},
                    RealCase{"1E+2", true, 0x42C80000u}, RealCase{"-2.5e-1", true, 0xBE800000u},
                    RealCase{"3.4028235e38", true, 0x7F7FFFFFu}, RealCase{"1e-45", true, 0x00000001u},
                    RealCase{"1e-46", true, 0x00000000u},
                    // halfway between two floats by a hair: a double would round twice
                    RealCase{"1.00000005960464477539062501", true, 0x3F800001u},
                    RealCase{"1.000000059604644775390625", true, 0x3F800000u},
                    RealCase{"3.5e38", false, 0}, RealCase{"1e39", false, 0}, RealCase{".", false, 0},
                    RealCase{".e5", false, 0}, RealCase{"1e", false, 0}, RealCase{"1.0+5", false, 0},
                    RealCase{"1d2", false, 0}, RealCase{"1q2", false, 0}, RealCase{"inf", false, 0},
                    RealCase{"nan", false, 0}, RealCase{"0x1p3", false, 0}, RealCase{"abc", false, 0},
                    RealCase{"'4'", false, 0}, RealCase{"\"4\"", false, 0}, RealCase{"1;", false, 0},
                    RealCase{"0*4", false, 0}, RealCase{"2*3*", false, 0}, RealCase{"+", false, 0}));

TEST(ReadFree, BadInputNamesTheTextAndWhatWasExpected) {
    Typed typed{{"2.5"}};
    std::int32_t e = 0;
    const Target t[] = {e};
    const ReadResult r = read(typed, t);
    EXPECT_EQ(r.status, ReadStatus::bad_input);
    EXPECT_EQ(r.message, "\"2.5\" no es un numero entero valido");
}

}  // namespace

namespace {

// The integer conversion of short decimals must agree with the general one
// (strtof, correctly rounded) bit for bit.
float general_conversion(const std::string& text) {
    std::fenv_t environment;
    std::feholdexcept(&environment);
    const float v = std::strtof(text.c_str(), nullptr);
    std::fesetenv(&environment);
    return v;
}

TEST(ParseReal, ShortDecimalsAgreeWithTheGeneralConversion) {
    std::vector<std::string> texts = {"13.6",      "0.00001",   "352.64", "1000",  "0.3",         "16777217",
                                      "16777219",  "0.1e-18",   "9e18",   "-2.5",  "1.17549435e-38",
                                      "3.4028234e38", "99999999999999999999", "0.000000000000000000001"};
    std::uint64_t state = 12345;
    for (int n = 0; n < 20000; ++n) {  // random short decimals, exponents within the integer range
        state = state * 6364136223846793005u + 1442695040888963407u;
        const std::uint64_t digits = (state >> 20) % 10000000000000ull;
        const int exponent = static_cast<int>((state >> 8) % 39) - 19;
        texts.push_back(std::to_string(digits) + "e" + std::to_string(exponent));
        texts.push_back("0." + std::to_string(digits >> 7));
    }
    for (const std::string& t : texts) {
        float v = 0;
        std::string message;
        ASSERT_TRUE(parse_real(t, v, message)) << t;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(v), std::bit_cast<std::uint32_t>(general_conversion(t))) << t;
    }
}

}  // namespace

namespace {

// The exact decimal of a long double, all its digits (a point halfway
// between two floats has at most 113 significant ones).
std::string exact_text(long double v) {
    char text[256];
    std::snprintf(text, sizeof text, "%.120Le", v);
    return text;
}

// Empty when the text converts to what the C library makes of the whole text.
std::string agrees_with_whole_text(const std::string& text) {
    float v = 0;
    std::string message;
    const bool ok = parse_real(text, v, message);
    const float expected = general_conversion(text);
    if (!ok) return "refused: " + message;
    if (std::bit_cast<std::uint32_t>(v) != std::bit_cast<std::uint32_t>(expected)) return "differs";
    return "";
}

TEST(ParseReal, LongDecimalsRoundAsTheirWholeTextDoes) {
    // Points halfway between neighbouring floats, and texts a hair above and
    // below them far beyond the 200th digit: the hair decides the rounding.
    std::vector<std::string> texts;
    std::uint64_t state = 987654321;
    for (int n = 0; n < 3000; ++n) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(state >> 33));  // positive
        if (!std::isfinite(std::nextafter(f, HUGE_VALF))) continue;
        const long double half = (static_cast<long double>(f) + std::nextafter(f, HUGE_VALF)) / 2;
        std::string m = exact_text(half);  // d.ddd...e±x, exact
        const std::size_t e = m.find('e');
        std::string digits = m.substr(0, e);
        const std::string exponent = m.substr(e);
        while (digits.back() == '0') digits.pop_back();
        if (digits.back() == '.') digits.pop_back();
        texts.push_back(digits + exponent);                                      // exactly halfway
        texts.push_back(digits + std::string(300, '0') + "1" + exponent);        // a hair above
        std::string below = digits;
        below.back() = static_cast<char>(below.back() - 1);
        texts.push_back(below + std::string(300, '9') + exponent);               // a hair below
        texts.push_back("0." + std::string(250, '0') + digits.substr(0, 1) + digits.substr(2) + "e" +
                        std::to_string(std::stoi(exponent.substr(1)) + 251));  // leading zeros
    }
    for (const std::string& t : texts) EXPECT_EQ(agrees_with_whole_text(t), "") << t;
}

TEST(ParseReal, ValuesOfAnyLengthAreConvertedOrRefusedByTheirSize) {
    struct Case {
        std::string text;
        bool ok;
        float value;
    };
    const Case cases[] = {
        {"1000." + std::string(1000000, '0'), true, 1000.0f},
        {"-" + std::string(1000000, '0') + "25e-1", true, -2.5f},
        {"1" + std::string(1000000, '0'), false, 0},                    // 10^1000000
        {"0." + std::string(1000000, '0') + "1", true, 0.0f},            // below the smallest float
        {"1" + std::string(50, '0') + "e-50", true, 1.0f},
        {"1e" + std::string(1000000, '0') + "5", true, 100000.0f},
        {"1e" + std::string(30, '9'), false, 0},
        {"1e-" + std::string(30, '9'), true, 0.0f},
        {"0e" + std::string(30, '9'), true, 0.0f},
        {std::string(500, '0'), true, 0.0f},
    };
    for (const Case& k : cases) {
        float v = 42;
        std::string message;
        EXPECT_EQ(parse_real(k.text, v, message), k.ok) << k.text.substr(0, 40) << " " << message;
        if (k.ok) {
            EXPECT_EQ(v, k.value) << k.text.substr(0, 40);
        } else {  // the report quotes the start of the text only
            EXPECT_TRUE(message.ends_with("\" esta fuera del rango de los numeros reales de precision simple"));
            EXPECT_LT(message.size(), 120u);
        }
    }
}

TEST(ReadFree, AValueOfTensOfMegabytesIsReadWhereItLies) {
    Typed typed{{"1000." + std::string(30000000, '0') + " 16,100"}};
    float q = 0, di = 0, L = 0;
    const Target t[] = {q, di, L};
    EXPECT_EQ(read(typed, t).status, ReadStatus::done);
    EXPECT_EQ(q, 1000.0f);
    EXPECT_EQ(di, 16.0f);
    EXPECT_EQ(L, 100.0f);
}

}  // namespace

namespace {

// The float nearest to a decimal of any length (point, digits, nothing
// else), from short texts only: its first `kept` digits, cut below and one
// unit of the last kept place above, bracket it; when both round to the
// same float, so does the whole. (The C library's strtof is slow on a
// million digits where it is not glibc's.)
float nearest_by_bracketing(const std::string& decimal, std::size_t kept = 60) {
    std::string low;
    std::size_t digits = 0;
    for (const char c : decimal) {
        if (digits == kept) break;
        low += c;
        if (c != '.' && (digits > 0 || c != '0')) ++digits;
    }
    std::string high = low;
    std::size_t i = high.size();
    while (i-- > 0) {  // one more unit in the last place, carried
        if (high[i] == '.') continue;
        if (high[i] != '9') {
            ++high[i];
            break;
        }
        high[i] = '0';
    }
    if (i == static_cast<std::size_t>(-1)) high.insert(0, "1");
    const float below = general_conversion(low), above = general_conversion(high);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(below), std::bit_cast<std::uint32_t>(above))
        << "the bracket of " << low << " is too wide";
    return below;
}

// Long mantissas whose power of ten is brought back into the float range by
// an exponent of as many digits: the exponent and the digit count must be
// combined before anything is clamped. Each text is paired with its reduced
// form, the same number written short (the point moved by hand), which
// strtof converts on its own; a reduced form of a million digits is
// bracketed by short ones.
TEST(ParseReal, LongMantissasWithCompensatingExponents) {
    const std::string zeros_1m(1000000, '0');
    std::string counting;  // 1234567890123... : every digit matters for the rounding
    for (int k = 0; counting.size() < 1000003; ++k) counting += static_cast<char>('0' + (k + 1) % 10);
    struct Case {
        std::string text;
        const char* reduced;  // nullptr: beyond the float range, refused
        std::string reduced_long = {};  // a reduced form too long to write out here
    };
    const Case cases[] = {
        // 10^(10^6) x 10^-(10^6 + 1)
        {"1" + zeros_1m + "e-1000001", "0.1"},
        {"1" + zeros_1m + "e-1000000", "1"},
        {"1" + zeros_1m + "e-999998", "100"},
        {"-1" + zeros_1m + zeros_1m + "e-2000001", "-0.1"},
        {"1" + zeros_1m + ".000e-1000001", "0.1"},
        {"1" + zeros_1m + "e-" + std::string(50, '0') + "1000001", "0.1"},  // a long exponent too
        {"1" + zeros_1m + "e-999950", nullptr},                             // 10^50
        {"1" + zeros_1m + "e-1000046", "1e-46"},                            // below the smallest float: 0
        {"1" + zeros_1m + "e-1000045", "1e-45"},                            // the smallest subnormal
        // 10^-(10^6 + 1) x 10^(10^6 + k)
        {"0." + zeros_1m + "1e+1000001", "1"},
        {"0." + zeros_1m + "15e1000001", "1.5"},
        {"0." + zeros_1m + "1e1000003", "100"},
        {"-." + zeros_1m + "34028235e1000039", "-3.4028235e38"},  // the largest float
        {"0." + zeros_1m + "1e1000040", nullptr},                 // 10^39
        {"0." + zeros_1m + zeros_1m + "1e2000001", "1"},
        {std::string(1000000, '0') + "7e-1", "0.7"},  // leading zeros in the integer part count for nothing
        // a million significant digits, the point moved back by the exponent
        {counting + "e-1000000", nullptr, counting.substr(0, 3) + "." + counting.substr(3)},
        {"0." + zeros_1m + counting + "e+1000000", nullptr, "0." + counting},
        {counting.substr(0, 500000) + "." + counting.substr(500000) + "e-500002",
         nullptr, "0.00" + counting},
    };
    for (const Case& k : cases) {
        const std::string label = k.text.substr(0, 12) + "..." + k.text.substr(k.text.size() - 12);
        float v = 42;
        std::string message;
        const bool ok = parse_real(k.text, v, message);
        if (k.reduced == nullptr && k.reduced_long.empty()) {
            EXPECT_FALSE(ok) << label << " read as " << v;
            continue;
        }
        const float expected =
            k.reduced != nullptr ? general_conversion(k.reduced) : nearest_by_bracketing(k.reduced_long);
        EXPECT_TRUE(ok) << label << " " << message;
        if (ok) {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(v), std::bit_cast<std::uint32_t>(expected))
                << label << " read as " << v << ", not " << expected;
        }
    }
}

}  // namespace

namespace {

// Each line handed out in pieces of `size` bytes through one buffer that
// every piece overwrites, as the keyboard's buffer moves on: a reader that
// kept a view of an earlier piece would read other bytes. With `empty_last`
// a line's end comes as a piece of its own, as the keyboard hands it out
// after a long line.
struct InPieces {
    std::vector<std::string> lines;
    std::size_t size = 1;
    bool empty_last = false;
    std::size_t line = 0, at = 0;
    std::string buffer = {};

    bool operator()(LinePiece& piece) {
        if (line >= lines.size()) return false;
        const std::string& l = lines[line];
        const std::size_t n = std::min(size, l.size() - at);
        buffer.assign(size, '?');
        buffer.replace(0, n, l, at, n);
        buffer.resize(n);
        at += n;
        piece = {buffer, at == l.size() && (!empty_last || n == 0)};
        if (piece.ends_line) {
            ++line;
            at = 0;
        }
        return true;
    }
};

// What a request leaves: its status, its message and the targets' bits.
struct Outcome {
    ReadStatus status;
    std::string message;
    std::vector<std::uint32_t> bits;
    bool operator==(const Outcome&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Outcome& o) {
    os << "status " << static_cast<int>(o.status) << " \"" << o.message << "\" targets";
    for (const std::uint32_t b : o.bits) os << ' ' << std::hex << b << std::dec;
    return os;
}

// `kinds`: 'i' an integer target, 'r' a real one; each starts as a value no
// text gives.
template <class Source>
Outcome request(const std::string& kinds, Source& source) {
    std::vector<std::int32_t> integers(kinds.size(), -123456789);
    std::vector<float> reals(kinds.size(), -1.25e-30f);
    std::vector<Target> targets;
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        if (kinds[k] == 'i') {
            targets.emplace_back(integers[k]);
        } else {
            targets.emplace_back(reals[k]);
        }
    }
    const ReadResult r = read_values(targets, source);
    Outcome o{r.status, r.message, {}};
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        o.bits.push_back(kinds[k] == 'i' ? std::bit_cast<std::uint32_t>(integers[k])
                                         : std::bit_cast<std::uint32_t>(reals[k]));
    }
    return o;
}

TEST(ReadInPieces, ALineInPiecesReadsAsTheWholeLine) {
    struct Case {
        std::string kinds;
        std::vector<std::string> lines;
    };
    const std::string long_zeros(300, '0');
    const Case cases[] = {
        {"rrr", {"100 1 4 99"}}, {"rrr", {"  100 ,\t1 , 4"}}, {"rrr", {"", "   ", "100 1", "4"}},
        {"rrr", {"100,", "1", ",4"}}, {"rrr", {"100\r", "1 4\r"}}, {"rrr", {"/"}}, {"rrr", {",2 /"}},
        {"rrr", {",", "5 /"}}, {"rir", {"3*2"}}, {"rir", {"3*2.5"}}, {"rrr", {"2*,5"}}, {"rrr", {"1 2*"}},
        {"rrr", {"7/ 5"}}, {"rrr", {"2*4 1 2 3"}}, {"rrr", {"1", "", "2", "3 x"}}, {"ri", {"1 x 2"}},
        {"ri", {"1", "2.5"}}, {"i", {"16#7FFFFFFF"}}, {"i", {"#" + std::string(50, 'F')}},
        {"i", {std::string(45, '9')}}, {"i", {std::string(45, '9') + "*3"}}, {"r", {"1e39"}},
        // the end rule: the values of a Ctrl-Z line are not taken, its bad values not reported
        {"rr", {"1 2\x1A"}}, {"rr", {"1", "\x1A"}}, {"rr", {"1 \x1A\r"}}, {"r", {"5\x1A"}}, {"rr", {"1 x\x1A"}},
        {"r", {"\x1A\r"}}, {"r", {"5\r\r"}}, {"r", {"5\x1A 6"}}, {"r", {"5\x1A\x1A"}}, {"r", {"x\r\x1A\r"}},
        {"rr", {"1", "x" + std::string(30, 'y') + "\x1A"}},
        // values longer than a report quotes
        {"rrr", {"1000." + long_zeros + " 16,100"}}, {"r", {"1" + long_zeros + "e-300"}},
        {"r", {std::string(60, 'x')}}, {"i", {std::string(60, '\0')}}, {"r", {"0*" + std::string(60, 'x')}},
        {"rr", {"2*" + long_zeros}}, {"rr", {"2*'" + std::string(50, 'x') + "*"}},
        {"rr", {"2*'" + std::string(50, 'x')}}, {"r", {"'" + std::string(60, 'a') + "'"}},
        {"rr", {"2*" + std::string(50, 'x') + " 3"}}, {"r", {"1.5*" + std::string(50, '2')}},
        // the end of the input
        {"r", {}}, {"r", {""}}, {"rr", {"1"}},
    };
    for (const Case& k : cases) {
        Typed whole{k.lines};
        const Outcome expected = request(k.kinds, whole);
        std::size_t longest = 0;
        for (const std::string& l : k.lines) longest = std::max(longest, l.size());
        for (std::size_t size = 1; size <= longest + 1; ++size) {
            for (const bool empty_last : {false, true}) {
                InPieces pieces{k.lines, size, empty_last};
                EXPECT_EQ(request(k.kinds, pieces), expected)
                    << '"' << k.lines.front().substr(0, 50) << "\" in pieces of " << size << (empty_last ? ", end apart" : "");
            }
        }
    }
}

// Lines of repeated segments, made as they are handed out in pieces of
// `size` bytes through one buffer: lines of any length, or with no end
// (times = -1), that are never stored.
struct Generated {
    struct Segment {
        std::string text;
        std::uint64_t times = 1;
    };
    std::vector<std::vector<Segment>> lines;
    std::size_t size = 4093;
    std::size_t line = 0, segment = 0, offset = 0;
    std::uint64_t copy = 0;
    std::uint64_t pieces = 0;  // handed out
    std::string buffer = {};

    bool operator()(LinePiece& piece) {
        if (line >= lines.size()) return false;
        const std::vector<Segment>& l = lines[line];
        buffer.clear();
        while (buffer.size() < size && segment < l.size()) {
            const Segment& s = l[segment];
            if (copy == s.times) {
                ++segment;
                copy = 0;
                continue;
            }
            const std::size_t n = std::min(size - buffer.size(), s.text.size() - offset);
            buffer.append(s.text, offset, n);
            offset += n;
            if (offset == s.text.size()) {
                offset = 0;
                ++copy;
            }
        }
        while (segment < l.size() && copy == l[segment].times) {
            ++segment;
            copy = 0;
        }
        piece = {buffer, segment == l.size()};
        if (piece.ends_line) {
            ++line;
            segment = 0;
        }
        ++pieces;
        return true;
    }
};

constexpr std::uint64_t endless = static_cast<std::uint64_t>(-1);

TEST(ReadInPieces, AValueThatCanNoLongerBeANumberIsReportedAtOnce) {
    // A line with no end: the request ends after the first piece.
    const std::string nuls = std::string(1000, '\0');
    std::string forty_nuls;
    for (int k = 0; k < 40; ++k) forty_nuls += "\\x00";
    struct Case {
        std::string kinds;
        std::vector<Generated::Segment> line;
        std::string message;
    };
    const Case cases[] = {
        {"i", {{nuls, endless}}, "\"" + forty_nuls + "...\" no es un numero entero valido"},
        {"r", {{nuls, endless}}, "\"" + forty_nuls + "...\" no es un numero real valido"},
        {"rr", {{"1 2.5e"}, {"x", endless}}, "\"2.5e" + std::string(36, 'x') + "...\" no es un numero real valido"},
        {"i", {{"16#"}, {"G", endless}}, "\"16#" + std::string(37, 'G') + "...\" no es un numero entero valido"},
        {"r", {{"'"}, {"9", endless}}, "\"'" + std::string(39, '9') + "...\" es un texto; se esperaba un numero"},
        {"r", {{"00*"}, {"7", endless}}, "\"00*" + std::string(37, '7') + "...\": el factor de repeticion es cero"},
        {"rr", {{"2*1"}, {"*", endless}}, "\"2*1" + std::string(37, '*') + "...\": hay un segundo \"*\""},
    };
    for (const Case& k : cases) {
        Generated source{{k.line}};
        const Outcome o = request(k.kinds, source);
        EXPECT_EQ(o.status, ReadStatus::bad_input) << k.message;
        EXPECT_EQ(o.message, k.message);
        EXPECT_EQ(source.pieces, 1u) << k.message;
    }
    // So a long junk line ending in Ctrl-Z is reported for its junk, where
    // the same line handed out whole ends the input.
    const std::string junk = std::string(50, '\0') + "\x1A";
    InPieces pieces{{junk}, 10};
    EXPECT_EQ(request("i", pieces).status, ReadStatus::bad_input);
    Typed whole{{junk}};
    EXPECT_EQ(request("i", whole).status, ReadStatus::end_of_input);
}

TEST(ReadInPieces, TheRestOfALineGoesByAsItComes) {
    const std::string junk(1000, '\0');
    struct Case {
        std::vector<std::vector<Generated::Segment>> lines;
        std::string kinds;
        ReadStatus status;
        std::vector<float> values;  // the targets after the request
        std::size_t lines_taken;
    };
    const Case cases[] = {
        {{{{"5 "}, {junk, 10000}}, {{"7"}}}, "r", ReadStatus::done, {5}, 1},
        {{{{"5 /"}, {junk, 10000}}, {{"7"}}}, "rr", ReadStatus::done, {5, -1.25e-30f}, 1},
        // the values of a line are taken only once its end is no Ctrl-Z
        {{{{"5 "}, {junk, 10000}, {"\x1A"}, {"\r"}}}, "r", ReadStatus::end_of_input, {-1.25e-30f}, 1},
        {{{{"6"}}, {{"5 "}, {junk, 10000}, {"\x1A"}}}, "rr", ReadStatus::end_of_input, {6, -1.25e-30f}, 2},
        {{{{"5 "}, {junk, 10000}, {"\r"}}, {{"7"}}}, "r", ReadStatus::done, {5}, 1},
    };
    for (const Case& k : cases) {
        Generated source{k.lines, 4093};
        const Outcome o = request(k.kinds, source);
        EXPECT_EQ(o.status, k.status);
        for (std::size_t i = 0; i < k.values.size(); ++i) {
            EXPECT_EQ(o.bits[i], std::bit_cast<std::uint32_t>(k.values[i])) << "target " << i;
        }
        EXPECT_EQ(source.line, k.lines_taken) << "the request did not end with its line";
    }
}

TEST(ReadInPieces, ValuesOfMillionsOfDigitsAreReducedAsTheyCome) {
    const std::string zeros(1000, '0');
    struct Case {
        std::vector<Generated::Segment> line;
        std::string kinds;
        std::vector<float> values;
    };
    // Each expected value is the number written short.
    const Case cases[] = {
        {{{"1"}, {zeros, 10000}, {"e-10000001"}}, "r", {0.1f}},
        {{{"0."}, {zeros, 10000}, {"15e10000001 2"}}, "rr", {1.5f, 2}},
        {{{"-"}, {zeros, 10000}, {"25e-1,"}, {zeros, 10000}, {"1"}}, "rr", {-2.5f, 1}},
        {{{"3*1"}, {zeros, 10000}, {"e-9999999"}}, "rrr", {10, 10, 10}},
    };
    for (const Case& k : cases) {
        Generated source{{k.line}, 4093};
        const Outcome o = request(k.kinds, source);
        EXPECT_EQ(o.status, ReadStatus::done) << o.message;
        for (std::size_t i = 0; i < k.values.size(); ++i) {
            EXPECT_EQ(o.bits[i], std::bit_cast<std::uint32_t>(k.values[i])) << "target " << i;
        }
    }
    Generated integer{{{{zeros, 10000}, {"42"}}}, 4093};
    const Outcome o = request("i", integer);
    EXPECT_EQ(o.bits[0], 42u) << o;
}

}  // namespace
