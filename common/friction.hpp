#pragma once
// Darcy friction factor from the Colebrook-White equation
//
//     1/sqrt(f) = -2 log10( eps/(3.71 D) + 2.51/(Re sqrt(f)) ),  eps = 0.002 mm,
//
// solved for y = 1/sqrt(f) by the Newton iteration of newton.hpp.

#include "newton.hpp"
#include "numeric.hpp"

namespace riego {

// Re = 352.64 Q / di for Q in l/h and di in mm: 4/(pi 3600 1000) m3/s per
// l/h over the diameter in m, and the kinematic viscosity of water
// (about 1.003e-6 m2/s) folded into one constant.
constexpr float reynolds_factor = 352.64f;

// g = y + 2 log10(0.002/(3.71 di) + 2.51 y/Re), and the slope used for the
// step, s = 1 + 5.02/(Re (2.51 y/Re + 0.000539084/di)). That slope is not
// the exact derivative (which has 2.18 for 5.02): the iteration converges
// linearly, and its stopping point follows from this slope.
NewtonStep colebrook_residual(float y, float di, float Q);

// f = 1/y^2 with y = root_in_interval(colebrook_residual, x1, x2, di) for the
// flow Q (l/h) and the tolerance stored by the calling program.
template <class Report>
float friction_factor(float di, float x1, float x2, float Q, float tolerance, Report& report) {
    const auto residual = [Q](float y, float d) { return colebrook_residual(y, d, Q); };
    const float y = root_in_interval(residual, x1, x2, di, tolerance, PositiveDomain{}, report);
    return store(X(1.0f) / (X(y) * X(y)));
}

}  // namespace riego
