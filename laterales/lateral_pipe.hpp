#pragma once
// The lateral as a pipe with outlets: the equivalent length of its emitter
// connection for a diameter, and its pipe block (Re, f, J, J*, hf, v).

#include "hydraulics/friction.hpp"
#include "hydraulics/multi_outlet.hpp"
#include "hydraulics/pipe_hydraulics.hpp"
#include "working_values.hpp"

namespace riego::laterales {

// fe for the diameter di (mm), by the connection rule: it follows di for an
// on-line connection of a known size, is 0.23 for an in-line one, and stays
// as the data entry left it otherwise.
inline float lateral_fe(const WorkingValues& lateral, float di) {
    return connection_fe(lateral.connection_type, lateral.connection_size, di, lateral.fe);
}

// The pipe block of the lateral of diameter di (mm) carrying ql (l/h), with
// its connections' fe, the friction factor solved over the interval y.
template <class Report>
PipeHydraulics lateral_pipe(const WorkingValues& lateral, float ql, float di, float fe,
                            const FrictionInterval& y, Report& report) {
    return pipe_hydraulics(ql, di, lateral.L, {lateral.Se, fe, lateral.F}, y, lateral.tolerance,
                           report);
}

}  // namespace riego::laterales
