// tolerancias: minimum emitter flow, mean and minimum pressure heads and the
// admissible pressure variation of a subunit and of its laterals, from the
// design uniformity, the emitters' manufacturing variation and the emitter
// law. One pass: questions, the data repeated, the results, stop.

#include "console/console.hpp"
#include "dialogue/heading.hpp"
#include "dialogue/program.hpp"
#include "dialogue/value_ranges.hpp"
#include "platform/charset.hpp"
#include "table_rows.hpp"
#include "tolerances.hpp"

namespace riego::tolerancias {
namespace {

void questions(Console& c, ToleranceData& d) {
    write_heading(c, "  TOLERANCIA DE CAUDALES Y PRESIONES");
    write_record(c, " Coeficiente de Uniformidad de dise", enye, "o (CU)?");
    read_checked(c, [&] { return fraction_above_zero("CU", d.CU); }, d.CU);
    write_record(c, " Coeficiente de varicion de fabricacion del emisor (CV)?");
    read_checked(c, [&] { return fraction_below_one("CV", d.CV); }, d.CV);
    write_record(c, " Caudal medio del emisor (qa, l/h)?");
    read_checked(c, [&] { return greater_than_zero("qa", d.qa); }, d.qa);
    write_record(c, " Numero de emisores por planta (e)?");
    read_checked(c, [&] { return at_least("e", d.e, 1); }, d.e);
    write_record(c, " Exponente del emisor (x) y constante del emisor (k)?");
    read_checked(c, [&] { return first_reason({fraction_above_zero("x", d.x), greater_than_zero("k", d.k)}); }, d.x,
                 d.k);
}

// The data as the program understood them, shown before any calculation so
// that they stay on the screen if the calculation faults.
void data_block(Console& c, const ToleranceData& d) {
    write_heading(c, "Datos");
    write_record(c, " Coeficiente de Uniformidad de dise", enye, "o (CU): ", fixed(7, 2, d.CU), slash,
                 " Coeficiente de Variacion de fabricacion del emisor (CV):", fixed(7, 2, d.CV), slash,
                 " Caudal medio del emisor (qa): ", fixed(7, 1, d.qa), " l/h", slash,
                 " Numero de emisores por planta (e): ", integer(4, d.e), slash,
                 " Exponente del emisor (x): ", fixed(7, 2, d.x), slash,
                 " Constante del emisor (k): ", fixed(7, 2, d.k));
}

void results_block(Console& c, const Tolerances& t) {
    write_heading(c, "Resultados");
    write_record(c, " Caudal minimo de un emisor en el lateral (qns): ", fixed(7, 2, t.qns), " l/h", slash,
                 " Presion media en el lateral (ha): ", fixed(7, 2, t.ha), " m", slash,
                 " Presion minima en el lateral (hns)", fixed(7, 2, t.hns), " m", slash,
                 " Perdida de presion admisible en la subunidad (dH):", fixed(7, 2, t.dH), " m", slash,
                 " Perdida de presion admisible en laterales (dHl):", fixed(7, 2, t.dHl), " m");
}

// The program: questions, the data, the results, stop.
[[noreturn]] void run(Console& c) {
    ToleranceData d;
    questions(c, d);
    data_block(c, d);
    const Tolerances t = compute_tolerances(d);
    results_block(c, t);
    stop_run(c);
}

}  // namespace

constexpr ProgramUsage usage{
    "tolerancias",
    "Calcula, a partir del coeficiente de uniformidad de la subunidad, del\n"
    "coeficiente de variación de fabricación y de la ecuación del emisor, el\n"
    "caudal mínimo del emisor, las presiones media y mínima y la variación de\n"
    "presión admisible en la subunidad y en sus laterales.\n"};

}  // namespace riego::tolerancias

int main(int argc, char** argv) {
    riego::run_program(argc, argv, riego::tolerancias::usage, riego::tolerancias::run,
                       riego::tolerancias::tolerance_table);
}
