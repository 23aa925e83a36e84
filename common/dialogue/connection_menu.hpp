#pragma once
// The question for the emitter connection, as every data entry asks it: the
// heading, the three connection types indented by three blanks, an empty line.

#include "console/console.hpp"

namespace riego {

inline void write_connection_menu(Console& c) {
    write_record(c, " Tipo de conexion del emisor:", slash, blanks(4), "1. Sobre linea", slash, blanks(4),
                 "2. Interlinea", slash, blanks(4), "3. Microtubo", slash);
}

}  // namespace riego
