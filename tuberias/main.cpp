// tuberias: friction head loss of a plain pipe for a given flow, internal
// diameter and length (case 1), or the internal diameter for a given flow,
// allowed head loss and length (case 2). An endless dialogue: title box,
// menu, one calculation and its results, and the title box again, until the
// exit entry is chosen.

#include <cstdint>
#include <string_view>

#include "console/console.hpp"
#include "dialogue/heading.hpp"
#include "dialogue/menu.hpp"
#include "dialogue/program.hpp"
#include "dialogue/solver_messages.hpp"
#include "dialogue/title_box.hpp"
#include "dialogue/value_ranges.hpp"
#include "pipe.hpp"
#include "table_rows.hpp"

namespace riego::tuberias {
namespace {

constexpr std::int32_t choice_head_loss = 1;
constexpr std::int32_t choice_diameter = 2;

// Everything the program keeps for the life of the process: the shared
// working values, each case's own values and the last menu choice.
struct ProgramValues {
    WorkingValues working_values;
    PipeValues head_loss_case;  // case 1
    PipeValues diameter_case;   // case 2
    std::int32_t choice = 0;
};

// The title box: seven free-form records of two text items, each line 60
// columns wide.
constexpr BoxLine title_line{"| PROGRAMA PARA EL CALCULO DE PERDIDA", " DE CARGA EN TUBERIAS |"};
constexpr BoxLine method_line{"| Metodo de Colebrook (Vandrel, 1987,", " Tesmark et al, 1997) |"};
static_assert(is_framed_box_line(title_line));
static_assert(is_framed_box_line(method_line));

void title_and_menu(Console& c, std::int32_t& choice) {
    write_free(c, " ");
    write_title_box(c, title_line, method_line);
    write_free(c, " ");
    ask_menu(c, {"    1- Dados q,di y L calcular J y H", "    2- Dados q, H y L calcular di", "    3- Salida"}, 1,
             choice);
}

void pipe_results_block(Console& c, const WorkingValues& working_values, const PipeValues& pipe) {
    write_heading(c, "Resultados");
    write_record(c, " q=", fixed(7, 1, working_values.q), " l/h");
    write_record(c, " di=", fixed(7, 1, pipe.di), " mm");
    write_record(c, " Re=", fixed(7, 0, pipe.Re));
    write_record(c, " f de Moody=", fixed(7, 5, pipe.f));
    write_record(c, " Perdida de carga unitaria,   J=", fixed(7, 5, pipe.J), "  m/m");
    write_record(c, " Perdida de carga en tuberia, H=", fixed(7, 2, pipe.H), "  m");
    write_record(c, " Velocidad del agua en tuberia, v=", fixed(7, 2, pipe.v), "  m/s");
    write_free(c, " ");
}

// One case: the tolerance stored, the data heading, the prompt (a record of
// two pieces), the flow, the case's second value and the length typed, the
// calculation, the results.
template <class Calculation>
void pipe_case(Console& c, std::string_view prompt, std::string_view prompt_end,
               WorkingValues& working_values, std::string_view second_name, float& second_value,
               PipeValues& pipe, Calculation calculate) {
    working_values.tolerance = solver_tolerance;
    write_heading(c, "Datos");
    write_record(c, prompt, prompt_end);
    read_checked(
        c,
        [&] {
            return first_reason({greater_than_zero("caudal q", working_values.q),
                                 greater_than_zero(second_name, second_value), greater_than_zero("longitud L", pipe.L)});
        },
        working_values.q, second_value, pipe.L);
    calculate();
    pipe_results_block(c, working_values, pipe);
}

// Case 1: flow, diameter and length typed; head loss computed.
void head_loss_from_diameter(Console& c, const PauseMessages& report, WorkingValues& working_values,
                             PipeValues& pipe) {
    pipe_case(c, " Caudal(l/h), diametro(mm) y longitud(m) de la ", "tuberia=", working_values,
              "diametro di", pipe.di, pipe, [&] { head_loss_of_pipe(working_values, pipe, report); });
}

// Case 2: flow, allowed head loss and length typed; diameter found.
void diameter_from_head_loss(Console& c, const PauseMessages& report, WorkingValues& working_values,
                             PipeValues& pipe) {
    pipe_case(c, " Caudal(l/h), perdida de carga (m) y longitud(m) de la", " tuberia=",
              working_values, "perdida de carga H", pipe.H, pipe,
              [&] { diameter_of_pipe(working_values, pipe, report); });
}

// The program: title box and menu, one calculation, and again, until the
// exit entry is chosen.
[[noreturn]] void run(Console& c) {
    const PauseMessages report{c, /*interval_line=*/false, tuberias_brent_limit_text};
    ProgramValues values;
    for (;;) {
        title_and_menu(c, values.choice);  // the exit entry ends the program there
        if (values.choice == choice_diameter) {
            write_free(c, "Caso 2:");
            diameter_from_head_loss(c, report, values.working_values, values.diameter_case);
        } else if (values.choice == choice_head_loss) {
            write_free(c, "Caso 1:");
            head_loss_from_diameter(c, report, values.working_values, values.head_loss_case);
        }
        // any other choice: nothing, and the title box and menu again
    }
}

}  // namespace

constexpr ProgramUsage usage{
    "tuberias",
    "Calcula la pérdida de carga por rozamiento de una tubería (Darcy-Weisbach\n"
    "con el factor de fricción de Colebrook-White) para un caudal, un diámetro y\n"
    "una longitud dados, o el diámetro para una pérdida de carga dada.\n"};

}  // namespace riego::tuberias

int main(int argc, char** argv) {
    riego::run_program(argc, argv, riego::tuberias::usage, riego::tuberias::run, riego::tuberias::pipe_table);
}
