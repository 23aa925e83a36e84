/*
 * Works out a lateral's friction loss and velocity from a friction factor that is already solved,
 * and copies the lateral's data into the same results.
 */
#include "lateral_hydraulics.hpp"

#include "friction.hpp"
#include "multi_outlet.hpp"
#include "numeric.hpp"

namespace riego {
float total_unit_loss(const working_values& w, float J) {
    return store(X(other_losses_factor(w.Se, w.fe, w.F)) * X(J));  // the factor is a stored float
}

// The order matters: J* is built from J and hf from J*. w must already hold the ql and fe that
// belong to di.
void pipe_hydraulics(const working_values& w, float di, float f, lateral_results& r) {
    r.di = di;
    r.f = f;
    r.J = unit_head_loss(w.ql, f, di);
    r.J_star = total_unit_loss(w, r.J);
    r.hf = store(X(r.J_star) * X(w.L));
    r.v = water_velocity(w.ql, di);
}

void copy_lateral_data(const working_values& w, lateral_results& r) {
    r.ha = w.ha;
    r.L = w.L;
    r.i = w.i;
    r.Se = w.Se;
    r.ql = w.ql;
    r.fe = w.fe;
    r.F = w.F;
}

}  // namespace riego
