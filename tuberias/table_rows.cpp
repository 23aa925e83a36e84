/*
 * Computes one pipe per table row, either its head loss or its diameter as calculo selects. The
 * working values are made anew for each row, so nothing carries over from the row before. Solver
 * messages go to out.avisos, apart from the error text returned.
 */
#include "table_rows.hpp"

#include <cstdint>
#include <string_view>

#include "dialogue/solver_messages.hpp"
#include "dialogue/value_ranges.hpp"
#include "table/row_guard.hpp"
#include "pipe.hpp"

namespace riego::tuberias {
namespace {

enum Input : std::size_t { calculo, caudal, diametro, longitud, perdida };
constexpr std::string_view inputs[] = {"calculo", "caudal", "diametro", "longitud", "perdida"};
constexpr std::string_view example[] = {"1", "1000", "16", "100", ""};

enum Result : std::size_t { di, re, f, j, h, v };
constexpr std::string_view results[] = {"di", "re", "f", "j", "h", "v"};

constexpr std::int32_t head_loss = 1;

std::string pipe_row(const TableRow& row, RowResults& out) {
    RowReader in(row);
    const std::int32_t calculation = in.integer(calculo);
    in.check(one_of("calculo", calculation, 1, 2));
    WorkingValues working_values;  // a fresh program's
    PipeValues pipe;
    working_values.q = in.real(caudal);
    in.check(greater_than_zero("caudal", working_values.q));
    // Calculation 1 reads the diameter and 2 the allowed head loss, so the example row, with
    // calculo 1, can leave perdida empty. A calculo of 3 would also take the second branch, but
    // its row is refused before anything is calculated.
    const std::size_t second = calculation == head_loss ? diametro : perdida;
    float& second_value = calculation == head_loss ? pipe.di : pipe.H;
    second_value = in.real(second);
    in.check(greater_than_zero(inputs[second], second_value));
    pipe.L = in.real(longitud);
    in.check(greater_than_zero("longitud", pipe.L));
    if (!in.ok()) return in.error();

    const CollectedMessages messages{out.avisos, tuberias_brent_limit_text};
    auto calculate = [&] {
        // Both calculations read this tolerance, which is 0 until set.
        working_values.tolerance = solver_tolerance;
        if (calculation == head_loss) {
            head_loss_of_pipe(working_values, pipe, messages);
        } else {
            diameter_of_pipe(working_values, pipe, messages);
        }
    };
    std::string fault = guarded(calculate);
    if (!fault.empty()) return fault;
    out.real(di, pipe.di);
    out.real(re, pipe.Re);
    out.real(f, pipe.f);
    out.real(j, pipe.J);
    // For calculation 2 this is the loss recomputed from the diameter found, not the cell typed.
    out.real(h, pipe.H);
    out.real(v, pipe.v);
    return {};
}

}  // namespace

const TableProgram pipe_table{"tuberias", inputs, example, results, pipe_row};

}  // namespace riego::tuberias
