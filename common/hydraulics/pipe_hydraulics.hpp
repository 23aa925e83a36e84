#pragma once
// The hydraulics of a pipe for a flow, a diameter and a length: the block of
// values that the plain pipe of tuberias and the lateral of laterales both
// show, computed once for both.

#include "hydraulics/friction.hpp"
#include "hydraulics/multi_outlet.hpp"
#include "hydraulics/pipe_formulas.hpp"

namespace riego {

// The interval of both diameter searches, mm.
struct DiameterInterval {
    float low, high;
};
inline constexpr DiameterInterval diameter_search_interval{1.0f, 125.0f};

struct PipeHydraulics {
    float Re = 0;      // Reynolds number
    float f = 0;       // Darcy friction factor
    float J = 0;       // unit head loss of the full flow, m/m
    float J_star = 0;  // total unit loss with the outlets, m/m (J for a plain pipe)
    float hf = 0;      // friction loss of the whole length, J* L, m
    float v = 0;       // mean velocity of the full flow, m/s
};

// Re, f, J, J*, hf and v, in that order, of the pipe of internal diameter di
// (mm) and length L (m) carrying the flow q (l/h) past its outlets; the
// friction factor is solved over the interval y of 1/sqrt(f) with the
// tolerance the caller stored. Nothing is checked: a zero flow or diameter
// is an arithmetic fault.
template <class Report>
PipeHydraulics pipe_hydraulics(float q, float di, float L, const Outlets& outlets,
                               const FrictionInterval& y, float tolerance, Report& report) {
    PipeHydraulics h;
    h.Re = reynolds_number(q, di);
    h.f = friction_factor(di, y, q, tolerance, report);
    h.J = unit_head_loss(q, h.f, di);
    h.J_star = total_unit_loss(outlets, h.J);
    h.hf = head_loss(h.J_star, L);
    h.v = water_velocity(q, di);
    return h;
}

}  // namespace riego
