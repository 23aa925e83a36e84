/*
 * Starts a result from the lateral's data, its emitters and its pipe block, leaving at zero or
 * empty what the calculation fills in afterwards.
 */
#include "lateral_results.hpp"

namespace riego::laterales {

LateralResults data_and_pipe_rows(const WorkingValues& lateral, const Emitters& emitters, float fe,
                                  float di, const PipeHydraulics& pipe) {
    // qa, n and ql come from the emitters argument, because an intermediate-fed lateral carries
    // one emitter more than lateral.ql accounts for.
    return {.qa = emitters.qa,
            .ha = lateral.ha,
            .L = lateral.L,
            .i = lateral.i,
            .Se = lateral.Se,
            .n = emitters.n,
            .di = di,
            .x = 0,
            .ql = emitters.ql,
            .v = pipe.v,
            .Re = pipe.Re,
            .f = pipe.f,
            .J = pipe.J,
            .fe = fe,
            .F = lateral.F,
            .J_star = pipe.J_star,
            .hf = pipe.hf,
            .dHl = 0,
            .hm = 0,
            .hn = 0,
            .regime_label = {}};  // what the calculation adds
}

}  // namespace riego::laterales
