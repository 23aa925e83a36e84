// coeficientes: number of emitters and Christiansen coefficient of a lateral,
// equivalent length of its emitter connections and the coefficient of other
// losses. One pass: questions, four results, stop.

#include <cstdint>

#include "console/console.hpp"
#include "dialogue/connection_question.hpp"
#include "dialogue/heading.hpp"
#include "dialogue/program.hpp"
#include "dialogue/value_ranges.hpp"
#include "hydraulics/multi_outlet.hpp"

namespace riego::coeficientes {
namespace {

// The values of the run; all zero at start.
struct Values {
    float L = 0, Se = 0, q = 0;  // lateral length (m), emitter spacing (m), mean emitter flow (l/h)
    std::int32_t n = 0;          // number of emitters
    float F = 0;                 // Christiansen coefficient
    std::int32_t type = 0;       // connection type: 1 on-line, 2 in-line, 3 microtube
    std::int32_t size = 0;       // on-line connection size: 1 large, 2 standard, 3 small
    float di = 0;                // internal diameter (mm), asked for on-line connections
    float fe = 0;                // equivalent length of one connection (m)
    float k = 0;                 // coefficient of other losses
};

void christiansen_section(Console& c, Values& v) {
    write_heading(c, "A) COEFICIENTE DE CHRISTIANSEN");
    write_record(c, " Longitud lateral (m), separacion (m) y caudal medio", " (l/h)?");
    read_checked(
        c,
        [&] {
            return first_reason({greater_than_zero("longitud l", v.L), greater_than_zero("separacion Se", v.Se),
                                 greater_than_zero("caudal q", v.q), one_spacing_at_least(v.L, v.Se)});
        },
        v.L, v.Se, v.q);
    v.n = emitter_count(v.L, v.Se);
    v.F = christiansen_factor(v.n);
}

void connection_section(Console& c, Values& v) {
    write_heading(c, "B) CONEXIONES EMISOR-LATERAL");
    write_free(c, " ");
    ask_connection(c, {v.type, v.size, v.fe}, {"a", &v.di});
    v.fe = connection_fe(v.type, v.size, v.di, v.fe);
}

void results(Console& c, Values& v) {
    v.k = other_losses_factor(v.Se, v.fe, v.F);
    write_record(c, " Numero de goteros", integer(5, v.n));
    write_record(c, " F de Christiansen=", fixed(5, 3, v.F));
    write_record(c, " fe emisor-lateral=", fixed(5, 2, v.fe));
    write_record(c, " Coeficiente de otras perdidas=", fixed(5, 2, v.k));
}

// The program: questions, four results, stop.
[[noreturn]] void run(Console& c) {
    Values v;
    christiansen_section(c, v);
    connection_section(c, v);
    results(c, v);
    stop_run(c);
}

}  // namespace

constexpr ProgramUsage usage{
    "coeficientes",
    "Calcula el número de emisores y el coeficiente de Christiansen de un\n"
    "lateral, la longitud equivalente de las conexiones de los emisores y el\n"
    "coeficiente de otras pérdidas.\n"};

}  // namespace riego::coeficientes

int main(int argc, char** argv) {
    riego::run_program(argc, argv, riego::coeficientes::usage, riego::coeficientes::run);
}
