// laterales: design of a lateral with equally spaced emitters, fed from one
// end (head loss and pressures for a diameter, or the diameter for an
// admissible loss) or from an intermediate point. Loops over its menu until
// an exit entry is chosen.

#include <cstdint>
#include <string>
#include <string_view>

#include "command_line.hpp"
#include "console.hpp"
#include "credits.hpp"
#include "data_entry.hpp"
#include "end_fed.hpp"
#include "intermediate_fed.hpp"
#include "solver_messages.hpp"
#include "working_values.hpp"

using namespace riego;

namespace {

// Everything the program keeps for its life: zero at start, never cleared.
struct lateral_program {
    working_values shared;
    data_entry_values entry;
    end_fed_case1_values case1;
    end_fed_case2_values case2;
    intermediate_fed_values intermediate;
    std::int32_t top_choice = 0;      // "/" at a menu keeps the previous choice
    std::int32_t end_fed_choice = 0;
};

constexpr BoxLine title_lines[] = {
    {"|  PROGRAMA PARA CALCULO DE LAT", "ERALES DE RIEGO LOCALIZADO  |"},
    {"| Metodo de Colebrook (Vandrel,", " 1987, Tesmark et al, 1997) |"},
};

void write_title_box(Console& c) {
    write_free(c, box_border[0], box_border[1]);
    for (const auto& line : title_lines) write_free(c, line[0], line[1]);
    write_free(c, box_border[0], box_border[1]);
    write_free(c, author_credit[0], author_credit[1]);
    write_free(c, postal_credit[0], postal_credit[1]);
    write_free(c, box_border[0], box_border[1]);
}

void write_heading(Console& c, std::string_view heading) {
    write_record(c, std::string(75, '-'));  // the first dash is the carriage control
    write_free(c, " ");
    write_free(c, heading);
    write_free(c, " ");
    write_free(c, " ");
}

void write_case1_line(Console& c) {
    write_free(c, "Caso 1: Calculo directo de las presiones en el lateral", " partiendo de di");
}

void end_fed_menu(Console& c, lateral_program& p, const PauseMessages& messages) {
    write_heading(c, "LATERALES ALIMENTADOS POR UN EXTREMO");
    write_free(c, "   1- Dados q, di, i y L calcular dHl, hm and hn");
    write_free(c, "   2- Dados q, i, dHl y L calcular di, hm and hn");
    write_free(c, "   3- Salida");
    write_free(c, " ");
    read_free(c, p.end_fed_choice);
    if (p.end_fed_choice == 3) stop_run(c);
    if (p.end_fed_choice == 2) {
        write_free(c, "Caso 2: Calculo del diametro optimo", " partiendo de dHl admisible");
        lateral_data_entry(c, p.shared, p.entry);
        end_fed_case2(c, p.shared, p.case2, messages);
    } else if (p.end_fed_choice == 1) {
        write_case1_line(c);
        lateral_data_entry(c, p.shared, p.entry);
        end_fed_case1(c, p.shared, p.case1, messages);
    }
}

void intermediate_feed(Console& c, lateral_program& p, const PauseMessages& messages) {
    write_heading(c, "LATERALES ALIMENTADOS POR UN PUNTO INTERMEDIO");
    write_case1_line(c);
    lateral_data_entry(c, p.shared, p.entry);
    intermediate_fed(c, p.shared, p.intermediate, messages);
}

}  // namespace

int main(int argc, char** argv) {
    handle_command_line(argc, argv, {"laterales",
                                     "Calcula laterales de riego localizado con emisores a intervalos iguales:\n"
                                     "para un lateral alimentado por un extremo, la perdida de carga, las\n"
                                     "presiones a la entrada y minima y el regimen de presion para un diametro\n"
                                     "dado, o el diametro cuya perdida total es la admisible; para un lateral\n"
                                     "alimentado por un punto intermedio, donde esta ese punto y la perdida y las\n"
                                     "presiones para un diametro dado.\n"});
    Console& c = standard_console("laterales");
    const PauseMessages messages{c, true, "Subrutina de Brent: numero maximo de iteraciones alcanzado"};
    lateral_program p;  // the program's values, for its whole life
    for (;;) {
        write_free(c, " ");
        write_title_box(c);
        write_free(c, " ");
        write_free(c, "   1- Lateral alimentado por un extremo");
        write_free(c, "   2- Lateral alimentado por un punto intermedio");
        write_free(c, "   3- Salida");
        write_free(c, " ");
        write_free(c, " ");
        read_free(c, p.top_choice);
        if (p.top_choice == 3) stop_run(c);
        if (p.top_choice == 2) intermediate_feed(c, p, messages);
        if (p.top_choice == 1) end_fed_menu(c, p, messages);
        write_free(c, " <----------- Apriete retorno", " para seguir ------------>");
        wait_for_line(c);
    }
}
