// coeficientes: number of emitters and Christiansen coefficient of a lateral,
// equivalent length of its emitter connections and the coefficient of other
// losses. One pass: questions, four results, stop.

#include "console/console.hpp"
#include "dialogue/connection_question.hpp"
#include "dialogue/heading.hpp"
#include "dialogue/program.hpp"
#include "dialogue/value_ranges.hpp"
#include "coefficients.hpp"
#include "table_rows.hpp"

namespace riego::coeficientes {
namespace {

void christiansen_section(Console& c, Values& v) {
    write_heading(c, "A) COEFICIENTE DE CHRISTIANSEN");
    write_record(c, " Longitud lateral (m), separacion (m) y caudal medio", " (l/h)?");
    read_checked(
        c,
        [&] {
            // The braced list evaluates all four checks before first_reason chooses, so the
            // spacing check also runs when Se is zero or negative.
            return first_reason({greater_than_zero("longitud l", v.L), greater_than_zero("separacion Se", v.Se),
                                 greater_than_zero("caudal q", v.q), one_spacing_at_least(v.L, v.Se)});
        },
        v.L, v.Se, v.q);
    // Needs the checked L and Se; the F it stores is read again only in results().
    count_emitters(v);
}

void connection_section(Console& c, Values& v) {
    write_heading(c, "B) CONEXIONES EMISOR-LATERAL");
    write_free(c, " ");
    ask_connection(c, {v.type, v.size, v.fe}, {"a", &v.di});
    // v.fe is both an argument and the destination here: a typed equivalent length goes in and the
    // rule's value replaces it.
    connection_loss(v);
}

void results(Console& c, Values& v) {
    // Needs F from section A and fe from section B, and divides by Se, which section A requires to
    // be positive. With Se = 1, fe = 0.2 and F = 0.4, k = 1.2 * 0.4 = 0.48.
    other_losses(v);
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
    // run is declared noreturn, so this call must not come back.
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
    // The dialogue and the row table share the calculations of coefficients.hpp, so a change there
    // alters both.
    riego::run_program(argc, argv, riego::coeficientes::usage, riego::coeficientes::run,
                       riego::coeficientes::coefficient_table);
}
