// laterales: design of a lateral with equally spaced emitters, fed from one
// end (head loss and pressures for a diameter, or the diameter for an
// admissible loss) or from an intermediate point. Loops over its menu until
// an exit entry is chosen.

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.hpp"
#include "dialogue/menu.hpp"
#include "dialogue/program.hpp"
#include "dialogue/solver_messages.hpp"
#include "dialogue/title_box.hpp"
#include "dialogue/value_ranges.hpp"
#include "hydraulics/friction.hpp"
#include "data_entry.hpp"
#include "end_fed.hpp"
#include "intermediate_fed.hpp"
#include "results_screen.hpp"
#include "table_rows.hpp"
#include "working_values.hpp"

namespace riego::laterales {
namespace {

// Everything the program keeps for its life: zero at start, never cleared.
struct ProgramValues {
    WorkingValues working_values;
    DataEntryValues entry;
    float case1_di = 0;  // the diameter typed last, each calculation its own
    float intermediate_di = 0;
    std::int32_t top_choice = 0;  // "/" at a menu keeps the previous choice
    std::int32_t end_fed_choice = 0;
};

constexpr BoxLine title_line{"|  PROGRAMA PARA CALCULO DE LAT", "ERALES DE RIEGO LOCALIZADO  |"};
constexpr BoxLine method_line{"| Metodo de Colebrook (Vandrel,", " 1987, Tesmark et al, 1997) |"};
static_assert(is_framed_box_line(title_line));
static_assert(is_framed_box_line(method_line));

// A section of calculations: a line of dashes, its title between empty lines.
void write_section(Console& c, std::string_view heading) {
    write_record(c, std::string(75, '-'));  // the first dash is the carriage control
    write_free(c, " ");
    write_free(c, heading);
    write_free(c, " ");
    write_free(c, " ");
}

void write_case1_line(Console& c) {
    write_free(c, "Caso 1: Calculo directo de las presiones en el lateral", " partiendo de di");
}

// One calculation: the tolerance stored and the emitters counted, as the
// calculation needs them before it asks; the prompt; the first value
// (diameter or admissible loss) and the slope typed; the calculation; what
// it changes written back into the working values; its results block.
template <class CountEmitters, class Calculation>
void run_calculation(Console& c, WorkingValues& w, CountEmitters count_emitters,
                     std::string_view prompt, std::string_view first_name, float& first_value,
                     Calculation calculate, const PauseMessages& messages, LateralBlock block) {
    w.tolerance = solver_tolerance;
    const Emitters emitters = count_emitters(w);
    write_record(c, prompt);
    read_checked(c, [&] { return greater_than_zero(first_name, first_value); }, first_value, w.i);
    const LateralResults r = calculate(w, emitters, first_value, messages);
    // Deliberately as the diameter, or the last trial of the search, left it:
    // after a search an on-line connection keeps the fe of the last diameter
    // tried, not of the diameter found.
    w.fe = r.fe;
    w.ql = r.ql;  // the intermediate-fed lateral counts one emitter more
    write_lateral_results(c, r, block);
}

constexpr std::string_view diameter_prompt = " Diametro(mm) de la tuberia y pendiente?";
constexpr std::string_view admissible_loss_prompt =
    " Perdida de carga admisible en lateral (m) y pendiente?";

void end_fed_case1(Console& c, ProgramValues& p, const PauseMessages& messages) {
    run_calculation(c, p.working_values, end_fed_emitters, diameter_prompt, "diametro di", p.case1_di,
                    end_fed_pressures<const PauseMessages>, messages, LateralBlock::given_diameter);
}

void end_fed_case2(Console& c, ProgramValues& p, const PauseMessages& messages) {
    run_calculation(c, p.working_values, end_fed_emitters, admissible_loss_prompt, "perdida admisible dHl",
                    p.working_values.dHl_adm, end_fed_diameter<const PauseMessages>, messages,
                    LateralBlock::found_diameter);
}

void intermediate_fed(Console& c, ProgramValues& p, const PauseMessages& messages) {
    run_calculation(c, p.working_values, intermediate_emitters, diameter_prompt, "diametro di", p.intermediate_di,
                    intermediate_fed_pressures<const PauseMessages>, messages,
                    LateralBlock::intermediate_feed);
}

void end_fed_menu(Console& c, ProgramValues& p, const PauseMessages& messages) {
    write_section(c, "LATERALES ALIMENTADOS POR UN EXTREMO");
    ask_menu(c,
             {"   1- Dados q, di, i y L calcular dHl, hm and hn", "   2- Dados q, i, dHl y L calcular di, hm and hn",
              "   3- Salida"},
             1, p.end_fed_choice);
    if (p.end_fed_choice == 2) {
        write_free(c, "Caso 2: Calculo del diametro optimo", " partiendo de dHl admisible");
        lateral_data_entry(c, p.working_values, p.entry);
        end_fed_case2(c, p, messages);
    } else if (p.end_fed_choice == 1) {
        write_case1_line(c);
        lateral_data_entry(c, p.working_values, p.entry);
        end_fed_case1(c, p, messages);
    }
}

void intermediate_feed(Console& c, ProgramValues& p, const PauseMessages& messages) {
    write_section(c, "LATERALES ALIMENTADOS POR UN PUNTO INTERMEDIO");
    write_case1_line(c);
    lateral_data_entry(c, p.working_values, p.entry);
    intermediate_fed(c, p, messages);
}

// The program: title box and menu, one calculation, the wait for Enter, and
// again, until an exit entry is chosen.
[[noreturn]] void run(Console& c) {
    const PauseMessages messages{c, true, laterales_brent_limit_text};
    ProgramValues p;  // the program's values, for its whole life
    for (;;) {
        write_free(c, " ");
        write_title_box(c, title_line, method_line);
        write_free(c, " ");
        ask_menu(c,
                 {"   1- Lateral alimentado por un extremo", "   2- Lateral alimentado por un punto intermedio",
                  "   3- Salida"},
                 2, p.top_choice);
        if (p.top_choice == 2) intermediate_feed(c, p, messages);
        if (p.top_choice == 1) end_fed_menu(c, p, messages);
        write_free(c, " <----------- Apriete retorno", " para seguir ------------>");
        wait_for_line(c);
    }
}

}  // namespace

constexpr ProgramUsage usage{
    "laterales",
    "Calcula laterales de riego localizado con emisores a intervalos iguales:\n"
    "para un lateral alimentado por un extremo, la pérdida de carga, las\n"
    "presiones a la entrada y mínima y el régimen de presión para un diámetro\n"
    "dado, o el diámetro cuya pérdida total es la admisible; para un lateral\n"
    "alimentado por un punto intermedio, dónde está ese punto y la pérdida y las\n"
    "presiones para un diámetro dado.\n"};

}  // namespace riego::laterales

int main(int argc, char** argv) {
    riego::run_program(argc, argv, riego::laterales::usage, riego::laterales::run, riego::laterales::lateral_table);
}
