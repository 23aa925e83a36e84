#pragma once
// The calculations of coeficientes, as the dialogue runs them between its
// questions and as the table mode runs them for a row.

#include <cstdint>

#include "hydraulics/multi_outlet.hpp"

namespace riego::coeficientes {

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

// After the lateral's questions: n and F.
inline void count_emitters(Values& v) {
    v.n = emitter_count(v.L, v.Se);
    v.F = christiansen_factor(v.n);
}

// After the connection's questions: fe by the connection rule.
inline void connection_loss(Values& v) { v.fe = connection_fe(v.type, v.size, v.di, v.fe); }

// The last result: k = (Se + fe) / Se * F.
inline void other_losses(Values& v) { v.k = other_losses_factor(v.Se, v.fe, v.F); }

}  // namespace riego::coeficientes
