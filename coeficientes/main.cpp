// coeficientes: number of emitters and Christiansen coefficient of a lateral,
// equivalent length of its emitter connections and the coefficient of other
// losses. One pass: questions, four results, stop.

#include <cstdint>

#include "console/command_line.hpp"
#include "console/console.hpp"
#include "dialogue/connection_menu.hpp"
#include "hydraulics/multi_outlet.hpp"
#include "platform/charset.hpp"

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
    write_free(c, " ");
    write_free(c, "A) COEFICIENTE DE CHRISTIANSEN");
    write_free(c, "------------------------------");
    write_record(c, " Longitud lateral (m), separacion (m) y caudal medio", " (l/h)?");
    read_free(c, v.L, v.Se, v.q);
    v.n = emitter_count(v.L, v.Se);
    v.F = christiansen_factor(v.n);
}

void connection_section(Console& c, Values& v) {
    write_free(c, " ");
    write_free(c, "B) CONEXIONES EMISOR-LATERAL");
    write_free(c, "----------------------------");
    write_free(c, " ");
    write_connection_menu(c);
    read_free(c, v.type);
    switch (v.type) {
        case microtube:
            write_free(c, "fe (Tabla pg.249 Vandrel)?");
            read_free(c, v.fe);
            break;
        case on_line:
            write_free(c, "Tipo de conexion: (1) grande, (2) estandar,", "(3) peque", enye, "a");
            read_free(c, v.size);
            write_free(c, "di?");
            read_free(c, v.di);
            break;
        default:  // nothing more is asked
            break;
    }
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
[[noreturn]] void run() {
    Console& c = standard_console("coeficientes");
    Values v;
    christiansen_section(c, v);
    connection_section(c, v);
    results(c, v);
    stop_run(c);
}

}  // namespace
}  // namespace riego::coeficientes

int main(int argc, char** argv) {
    riego::handle_command_line(
        argc, argv,
        {"coeficientes",
         "Calcula el numero de emisores y el coeficiente de Christiansen de un\n"
         "lateral, la longitud equivalente de las conexiones de los emisores y el\n"
         "coeficiente de otras perdidas.\n"});
    riego::coeficientes::run();
}
