#include "data_entry.hpp"

#include "arith/numeric.hpp"
#include "dialogue/connection_menu.hpp"
#include "hydraulics/multi_outlet.hpp"
#include "platform/charset.hpp"

namespace riego::laterales {

void lateral_data_entry(Console& c, WorkingValues& w, DataEntryValues& own) {
    write_free(c, " ");
    write_free(c, "Entrada de datos del lateral");
    write_free(c, "----------------------------");
    write_record(c, " Longitud (m), separacion de emisores (m), caudal ", "(l/h)", " y presion (m) medios?");
    read_free(c, w.L, w.Se, own.q, w.ha);
    write_free(c, " ");

    own.n = emitter_count(w.L, w.Se);
    w.ql = store(X(own.n) * X(own.q));
    w.F = christiansen_factor(own.n);

    write_connection_menu(c);
    read_free(c, w.connection_type);
    switch (w.connection_type) {
        case microtube:
            write_free(c, "fe (Tabla pg.249 Vandrel)?");
            read_free(c, w.fe);
            break;
        case in_line:
            w.fe = in_line_fe;
            break;
        case on_line:  // fe follows the diameter, known later
            write_free(c, "Tipo de conexion: (1) grande, (2) estandar,", "(3) peque", enye, "a?");
            read_free(c, w.connection_size);
            break;
        default:  // not reported: fe stays as it was
            break;
    }
}

}  // namespace riego::laterales
