// The rows of a table written on a thread of their own, and written each as
// it is done, give the same bytes: those built here from the rows. The table
// is long enough to go round the writer's blocks many times, and has a row
// longer than a block, rows with errors and with warnings, fields in quotes
// and cells that need them. A fault outside a row's guard, which ends the
// program, leaves every row done before it written, both ways. (A program of
// its own: the table mode sets the process's floating point as a program's.)
#include <fcntl.h>
#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "hydraulics/pipe_formulas.hpp"
#include "table/table_mode.hpp"
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

using namespace riego;

namespace {

constexpr std::string_view inputs[] = {"k", "nota"};
constexpr std::string_view example[] = {"1", "a"};
constexpr std::string_view results[] = {"mitad", "n", "texto", "cuarto"};

bool has_error(long k) {
    return k % 7 == 3;
}
bool has_warning(long k) {
    return k % 5 == 0;
}
bool comma_text(long k) {
    return k % 11 == 0;
}

// Results of every kind, from the row's k: a float, an integer, a text (one
// with the separator in it now and then), a double.
std::string test_row(const TableRow& row, RowResults& out) {
    RowReader in(row);
    const std::int32_t k = in.integer(0);
    if (!in.ok()) return in.error();
    if (has_warning(k)) out.avisos = "aviso " + std::to_string(k);
    if (has_error(k)) return "error " + std::to_string(k);
    out.real(0, static_cast<float>(k) + 0.5f);
    out.integer(1, -k);
    out.text(2, comma_text(k) ? "con, coma" : "t" + std::to_string(k));
    out.real(3, static_cast<double>(k) * 0.25);
    return {};
}

const TableProgram test_table{"prueba", inputs, example, results, test_row};

constexpr long faulting_row = 10'000;

// The rows of test_row, but row faulting_row's calculation, unguarded, meets
// a diameter of 0: a fault that ends the program.
std::string unguarded_fault_row(const TableRow& row, RowResults& out) {
    if (RowReader(row).integer(0) == faulting_row) out.real(0, reynolds_number(1.0f, 0.0f));
    return test_row(row, out);
}

const TableProgram faulting_table{"prueba", inputs, example, results, unguarded_fault_row};

template <class Real>
std::string shortest(Real v) {
    char text[64];
    return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}

std::string quoted_if_needed(const std::string& field) {
    if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
    std::string q = "\"";
    for (const char ch : field) {
        if (ch == '"') q += '"';
        q += ch;
    }
    return q + "\"";
}

struct Table {
    std::string input, expected;
};

// `rows` rows: the note of every 13th has a quote and a line end, that of
// row `long_row` is longer than a block of the writer.
Table test_table_text(long rows, long long_row) {
    Table t;
    t.input = "k,nota\n";
    t.expected = "k,nota,mitad,n,texto,cuarto,avisos,error\r\n";
    for (long k = 1; k <= rows; ++k) {
        std::string note = k % 13 == 0 ? "dice \"si\"\nhoy" : "n" + std::to_string(k);
        if (k == long_row) note = std::string(300'000, 'x');
        t.input += std::to_string(k) + "," + quoted_if_needed(note) + "\n";
        t.expected += std::to_string(k) + "," + quoted_if_needed(note) + ",";
        if (has_error(k)) {
            t.expected += ",,,,";
        } else {
            t.expected += shortest(static_cast<float>(k) + 0.5f) + "," + std::to_string(-k) + "," +
                          quoted_if_needed(comma_text(k) ? "con, coma" : "t" + std::to_string(k)) +
                          "," + shortest(static_cast<double>(k) * 0.25) + ",";
        }
        t.expected += (has_warning(k) ? "aviso " + std::to_string(k) : "") + ",";
        t.expected += (has_error(k) ? "error " + std::to_string(k) : "") + "\r\n";
    }
    return t;
}

std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void standard_output_to(const char* path) {
#ifdef _WIN32
    _dup2(_open(path, _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, 0644), 1);
#else
    dup2(open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
#endif
}

void write_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

TEST(TableOutput, OnItsOwnThreadOrRowByRowTheSameBytes) {
    const Table t = test_table_text(40'000, 20'000);
    write_file("table_output_in.csv", t.input);
    for (const bool own_thread : {true, false}) {
        std::remove("table_output_out.csv");
        const int status = run_table(
            {"prueba", "--tabla", "table_output_in.csv", "--salida", "table_output_out.csv"},
            test_table, own_thread);
        EXPECT_EQ(status, 1) << own_thread;  // rows with errors
        const std::string got = file_text("table_output_out.csv");
        ASSERT_EQ(got.size(), t.expected.size()) << own_thread;
        EXPECT_TRUE(got == t.expected) << own_thread;
    }
    std::remove("table_output_in.csv");
    std::remove("table_output_out.csv");
}

// The program ended at the fault with its report and status 2, every row
// before it written out to standard output.
TEST(TableOutput, AFaultOutsideTheGuardsLeavesTheRowsBeforeItWritten) {
    const Table t = test_table_text(faulting_row + 100, 0);
    write_file("table_output_fault_in.csv", t.input);
    const std::string before =
        t.expected.substr(0, t.expected.find("\r\n" + std::to_string(faulting_row) + ",") + 2);
    for (const bool own_thread : {true, false}) {
        std::remove("table_output_fault_out.csv");
        EXPECT_EXIT(
            {
                standard_output_to("table_output_fault_out.csv");
                std::exit(run_table({"prueba", "--tabla", "table_output_fault_in.csv"},
                                    faulting_table, own_thread));
            },
            testing::ExitedWithCode(2), "prueba: fallo aritmetico: division por cero")
            << own_thread;
        const std::string got = file_text("table_output_fault_out.csv");
        EXPECT_EQ(got.size(), before.size()) << own_thread;
        EXPECT_TRUE(got == before) << own_thread;
    }
    std::remove("table_output_fault_in.csv");
    std::remove("table_output_fault_out.csv");
}

}  // namespace
