#include "data_entry.hpp"

#include "connection_menu.hpp"
#include "multi_outlet.hpp"
#include "numeric.hpp"

namespace riego {

void lateral_data_entry(Console& c, working_values& w, data_entry_values& own) {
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
            w.fe = 0.23f;  // equivalent length of an in-line emitter, m
            break;
        case on_line:  // fe follows the diameter, known later
            write_free(c, "Tipo de conexion: (1) grande, (2) estandar,", "(3) peque\xE7" "a?");
            read_free(c, w.connection_size);
            break;
        default:  // not reported: fe stays as it was
            break;
    }
}

void connection_loss_for_diameter(working_values& w, float di) {
    if (w.connection_type == on_line && is_connection_size(w.connection_size)) {
        w.fe = connection_loss(di, w.connection_size);
    }
}

}  // namespace riego
