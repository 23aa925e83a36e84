#include "data_entry.hpp"

#include "arith/numeric.hpp"
#include "dialogue/connection_question.hpp"
#include "dialogue/heading.hpp"
#include "dialogue/value_ranges.hpp"
#include "hydraulics/multi_outlet.hpp"

namespace riego::laterales {

void count_emitters(WorkingValues& w, DataEntryValues& own) {
    own.n = emitter_count(w.L, w.Se);
    w.ql = store(X(own.n) * X(own.q));
    w.F = christiansen_factor(own.n);
}

void lateral_data_entry(Console& c, WorkingValues& w, DataEntryValues& own) {
    write_heading(c, "Entrada de datos del lateral");
    write_record(c, " Longitud (m), separacion de emisores (m), caudal ", "(l/h)", " y presion (m) medios?");
    read_checked(
        c,
        [&] {
            return first_reason({greater_than_zero("longitud l", w.L), greater_than_zero("separacion Se", w.Se),
                                 greater_than_zero("caudal qa", own.q), greater_than_zero("presion ha", w.ha),
                                 one_spacing_at_least(w.L, w.Se)});
        },
        w.L, w.Se, own.q, w.ha);
    write_free(c, " ");

    count_emitters(w, own);

    // A microtube's fe is typed and an in-line connection's fixed; an on-line
    // connection's follows the diameter, asked later; any other type keeps fe
    // as it was.
    ask_connection(c, {w.connection_type, w.connection_size, w.fe}, {"a?"});
    if (w.connection_type == in_line) w.fe = in_line_fe;
}

}  // namespace riego::laterales
