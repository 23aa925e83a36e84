#pragma once
// The results of a lateral calculation, as the three calculations fill them
// and the screen shows them (results_screen.hpp).

#include <cstdint>
#include <string_view>

#include "hydraulics/pipe_hydraulics.hpp"
#include "working_values.hpp"

namespace riego::laterales {

// The emitters a calculation counts, worked out before it asks for anything:
// their number, the mean emitter flow and the total flow it solves for.
struct Emitters {
    std::int32_t n = 0;
    float qa = 0;  // mean emitter flow, l/h
    float ql = 0;  // total flow of the lateral, l/h
};

struct LateralResults {
    float qa = 0, ha = 0, L = 0, i = 0, Se = 0;
    std::int32_t n = 0;
    float di = 0;
    float x = 0;  // distance of the feeding point, m (intermediate feeding)
    float ql = 0, v = 0, Re = 0, f = 0, J = 0, fe = 0, F = 0, J_star = 0, hf = 0;
    float dHl = 0, hm = 0, hn = 0;
    std::string_view regime_label;  // empty for an intermediate-fed lateral
};

// Every row but the pressures (and the feeding point): the lateral's data,
// the emitters, the connection's fe and the pipe block of the diameter di.
LateralResults data_and_pipe_rows(const WorkingValues& lateral, const Emitters& emitters, float fe,
                                  float di, const PipeHydraulics& pipe);

}  // namespace riego::laterales
