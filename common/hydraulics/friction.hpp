#pragma once
// Darcy friction factor from the Colebrook-White equation
//
//     1/sqrt(f) = -2 log10( eps/(3.71 D) + 2.51/(Re sqrt(f)) ),  eps = 0.002 mm,
//
// solved for y = 1/sqrt(f) by the Newton iteration of newton.hpp.

#include "arith/numeric.hpp"
#include "hydraulics/pipe_formulas.hpp"
#include "solvers/newton.hpp"

namespace riego {

// The stopping tolerance every calculation of the suite stores in its
// working values before it solves anything: on y for the friction factor,
// on the diameter (mm) for Brent's diameter search.
constexpr float solver_tolerance = 0.00001f;

// An interval of y = 1/sqrt(f): bounds on 1/sqrt(f), not on f. The Newton
// iteration starts in its middle and warns when an estimate leaves it; it
// does not bound the result.
struct FrictionInterval {
    float y1, y2;
};
// 1 to 125, starting at y = 63: the friction factor of a lateral's typed
// diameter and of the diameter a search found.
inline constexpr FrictionInterval narrow_y_interval{1.0f, 125.0f};
// 0.1 to 1000, starting at y = 500.05: the friction factor of each trial
// diameter of a search, and of a plain pipe's typed diameter.
inline constexpr FrictionInterval wide_y_interval{0.1f, 1000.0f};

// g = y + 2 log10(0.002/(3.71 di) + 2.51 y/Re), and the slope used for the
// step, s = 1 + 5.02/(Re (2.51 y/Re + 0.000539084/di)), with Re the Reynolds
// number of the flow Q (l/h) in di (mm). That slope is not the exact
// derivative (which has 2.18 for 5.02): the iteration converges linearly,
// and its stopping point follows from this slope.
NewtonStep colebrook_residual(float y, float di, float Q);
// The same with Re = reynolds_number(Q, di) given, the stored float.
NewtonStep colebrook_residual_at(float y, float di, float Re);

// f = 1/y^2 with y = root_in_interval(colebrook_residual, x1, x2, di) for the
// flow Q (l/h) and the tolerance stored by the calling program. Re, a stored
// float of Q and di alone, is the same at every evaluation: it is computed
// once, before the first (nothing the search does before it can fault).
template <class Report>
float friction_factor(float di, float x1, float x2, float Q, float tolerance, Report& report) {
    const float Re = reynolds_number(Q, di);
    const auto residual = [Re](float y, float d) { return colebrook_residual_at(y, d, Re); };
    const float y = root_in_interval(residual, x1, x2, di, tolerance, PositiveDomain{}, report).x;
    return store(X(1.0f) / (X(y) * X(y)));
}

template <class Report>
float friction_factor(float di, const FrictionInterval& y, float Q, float tolerance,
                      Report& report) {
    return friction_factor(di, y.y1, y.y2, Q, tolerance, report);
}

}  // namespace riego
