/*
 * Asks for the emitter connection and writes the answers through the caller's references. Each
 * read carries a range check from value_ranges, and the type, read first, decides which questions
 * follow.
 */
#include "dialogue/connection_question.hpp"

#include "hydraulics/multi_outlet.hpp"
#include "dialogue/value_ranges.hpp"
#include "platform/charset.hpp"

namespace riego {

void ask_connection(Console& c, const ConnectionAnswers& answers, const ConnectionQuestion& question) {
    write_record(c, " Tipo de conexion del emisor:", slash, blanks(4), "1. Sobre linea", slash, blanks(4),
                 "2. Interlinea", slash, blanks(4), "3. Microtubo", slash);
    read_checked(c, [&] { return one_of("tipo de conexion", answers.type, 1, 3); }, answers.type);
    // The type selects what else is asked: 3 asks only for fe, 1 for the size and perhaps the
    // diameter. An answer that is not asked is not written, so it keeps the caller's value.
    switch (answers.type) {
        case microtube:
            write_free(c, "fe (Tabla pg.249 Vandrel)?");
            read_checked(c, [&] { return not_negative("fe", answers.fe); }, answers.fe);
            break;
        case on_line:
            // "pequeña" with the screens' own byte for the n with a tilde
            write_free(c, "Tipo de conexion: (1) grande, (2) estandar,", "(3) peque", enye, question.size_question_end);
            read_checked(c, [&] { return one_of("tipo de conexion sobre linea", answers.size, 1, 3); }, answers.size);
            // The pointer is tested here because both the check and the read below dereference it.
            if (question.diameter != nullptr) {
                write_free(c, "di?");
                read_checked(c, [&] { return greater_than_zero("di", *question.diameter); }, *question.diameter);
            }
            break;
        default:  // nothing more is asked
            break;
    }
}

}  // namespace riego
