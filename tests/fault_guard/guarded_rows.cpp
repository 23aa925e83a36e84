// A test program that computes rows as a table does: one calculation of the
// suite per line of standard input, each guarded, so that a row's
// arithmetic fault gives that row the report's words and the next row is
// computed as in a fresh program. With --sin-guarda the rows are computed
// unguarded, and a fault ends the program with its report, as a dialogue's.
//
//     perdida q di L   case 1 of tuberias: Re, f, J, H and v of the pipe
//     emisores L Se    the emitter count n of a lateral and its
//                      Christiansen coefficient F
//
// Each row's line holds the results' float bits in hexadecimal, exact for
// a comparison, or "error: " and the fault's words. Exit status 0 when every
// row was computed, 1 when a row has an error, 2 for an unguarded fault,
// 64 for a line that is not a row.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "arith/fault_guard.hpp"
#include "arith/numeric.hpp"
#include "hydraulics/multi_outlet.hpp"
#include "pipe.hpp"
#include "platform/exit_status.hpp"
#include "platform/platform.hpp"

using namespace riego;

namespace {

// Solver events are not part of the row's line.
struct QuietReport {
    void out_of_interval(float, float) {}
    void newton_limit() {}
    void not_bracketed() {}
    void brent_limit() {}
};

struct Row {
    enum Kind { pipe, emitters } kind;
    float a, b, c;
};

std::optional<Row> read_row(const std::string& line) {
    std::istringstream in(line);
    std::string kind;
    Row row{Row::pipe, 0, 0, 0};
    in >> kind;
    if (kind == "perdida" && (in >> row.a >> row.b >> row.c)) return row;
    row.kind = Row::emitters;
    if (kind == "emisores" && (in >> row.a >> row.b)) return row;
    return std::nullopt;
}

// The results of either calculation, plain values written in the guard.
struct Results {
    tuberias::PipeValues pipe;
    std::int32_t n = 0;
    float F = 0;
};

void compute(const Row& row, Results& r) {
    if (row.kind == Row::pipe) {
        const tuberias::WorkingValues working{row.a, solver_tolerance, 0.0f};
        r.pipe.di = row.b;
        r.pipe.L = row.c;
        QuietReport report;
        tuberias::head_loss_of_pipe(working, r.pipe, report);
    } else {
        r.n = emitter_count(row.a, row.b);
        r.F = christiansen_factor(r.n);
    }
}

std::string bits_field(const char* name, float v) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    char field[32];
    std::snprintf(field, sizeof field, "%s=0x%08X", name, static_cast<unsigned>(bits));
    return field;
}

std::string results_line(const Row& row, const Results& r) {
    if (row.kind == Row::emitters) return "n=" + std::to_string(r.n) + " " + bits_field("F", r.F) + "\n";
    return bits_field("Re", r.pipe.Re) + " " + bits_field("f", r.pipe.f) + " " + bits_field("J", r.pipe.J) + " " +
           bits_field("H", r.pipe.H) + " " + bits_field("v", r.pipe.v) + "\n";
}

// What a fault's report writes out first: the rows done.
int write_out(const void* output) {
    const auto& text = *static_cast<const std::string*>(output);
    return write_all(1, text.data(), text.size());
}

}  // namespace

int main(int argc, char** argv) {
    prepare_standard_streams();
    const bool guarded = !(argc == 2 && std::strcmp(argv[1], "--sin-guarda") == 0);
    if (argc > 2 || (argc == 2 && guarded)) {
        std::fputs("filas: uso: filas [--sin-guarda] < filas\n", stderr);
        return status_usage_error;
    }
    std::string output;
    trap_arithmetic_faults({"filas", 2, write_out, &output});
    int status = status_normal_end;
    std::string line;
    while (std::getline(std::cin, line)) {
        const std::optional<Row> row = read_row(line);
        if (!row) {
            write_out(&output);
            std::fprintf(stderr, "filas: fila no valida: %s\n", line.c_str());
            return status_usage_error;
        }
        Results results;
        if (!guarded) {
            compute(*row, results);
            output += results_line(*row, results);
        } else if (const std::optional<CaughtFault> fault = run_guarded([&] { compute(*row, results); })) {
            output += std::string("error: ") + fault->words + "\n";
            status = status_input_refused;
        } else {
            output += results_line(*row, results);
        }
    }
    if (write_out(&output) != 0) return status_stream_error;
    return status;
}
