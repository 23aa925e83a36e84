#pragma once
// Friction head loss of a plain pipe (a pipe without outlets): Darcy-Weisbach
// with the Colebrook-White friction factor, for a given flow, internal
// diameter and length; and the internal diameter whose unit head loss is an
// allowed one, found by Brent's method.
//
// Units of irrigation practice: flow q in l/h, internal diameter di in mm,
// length L and head loss H in m, unit head loss J in m/m, velocity v in m/s.

#include "arith/numeric.hpp"
#include "hydraulics/friction.hpp"
#include "hydraulics/pipe_hydraulics.hpp"
#include "solvers/brent.hpp"

namespace riego::tuberias {

// The record of working values that the two calculations and the shared
// solvers read: the friction factor is solved for the flow held here, both
// root finders stop on the tolerance held here, and the diameter search aims
// at the allowed unit head loss held here. Zero at start, never cleared.
struct WorkingValues {
    float q = 0;          // flow of the pipe (l/h)
    float tolerance = 0;  // stopping tolerance of the Newton and Brent searches
    float J_adm = 0;      // allowed unit head loss (m/m), target of the diameter search
};

// The values of one calculation. Each calculation has its own record and
// keeps it from one run to the next, so that an answer left out at the data
// prompt ("/" or a null value) is the one given the time before.
struct PipeValues {
    float di = 0;  // internal diameter (mm): typed in case 1, found in case 2
    float L = 0;   // length of the pipe (m)
    float H = 0;   // head loss (m); in case 2 first the allowed loss typed
    float Re = 0;  // Reynolds number
    float f = 0;   // Darcy friction factor
    float J = 0;   // unit head loss (m/m)
    float v = 0;   // mean velocity of the water (m/s)
};

// Re, f, J, H = hf and v of the plain pipe of diameter pipe.di and length
// pipe.L for the flow in the working values, the friction factor solved over
// the interval y.
template <class Report>
void plain_pipe_hydraulics(const WorkingValues& working_values, const FrictionInterval& y,
                           PipeValues& pipe, Report& report) {
    const PipeHydraulics h = pipe_hydraulics(working_values.q, pipe.di, pipe.L, plain_pipe, y,
                                             working_values.tolerance, report);
    pipe.Re = h.Re;
    pipe.f = h.f;
    pipe.J = h.J;
    pipe.H = h.hf;
    pipe.v = h.v;
}

// The residual of the diameter search: J_adm - J(di), with the friction
// factor of the trial diameter solved over the wide interval for the flow in
// the working values. Positive when di is wider than needed, negative when
// narrower. Changes nothing but what the solver reports.
template <class Report>
float pipe_loss_residual(float di, const WorkingValues& working_values, Report& report) {
    const float f =
        friction_factor(di, wide_y_interval, working_values.q, working_values.tolerance, report);
    const float J = unit_head_loss(working_values.q, f, di);
    return store(X(working_values.J_adm) - X(J));
}

// Case 1: Re, f, J, H and v of the pipe of diameter di and length L for the
// flow in the working values, the friction factor solved over the wide
// interval. Nothing is checked: a zero flow or diameter is an arithmetic
// fault.
template <class Report>
void head_loss_of_pipe(const WorkingValues& working_values, PipeValues& pipe, Report& report) {
    plain_pipe_hydraulics(working_values, wide_y_interval, pipe, report);
}

// Case 2: the allowed unit head loss J_adm = H / L goes into the working
// values, Brent's method finds the diameter between 1 and 125 mm whose unit
// loss is J_adm, and Re, f, J, H (replacing the H typed) and v are those of
// the diameter found, its friction factor solved over the narrow interval
// 1 to 125 of y (the same numbers as the diameter interval, starting from
// y = 63). Ends that do not bracket the root are reported and the search
// returns the end it closes in on.
template <class Report>
void diameter_of_pipe(WorkingValues& working_values, PipeValues& pipe, Report& report) {
    working_values.J_adm = store(X(pipe.H) / X(pipe.L));
    const auto residual = [&working_values, &report](float di) {
        return pipe_loss_residual(di, working_values, report);
    };
    pipe.di = zbrent(residual, diameter_search_interval.low, diameter_search_interval.high,
                     working_values.tolerance, report).x;
    plain_pipe_hydraulics(working_values, narrow_y_interval, pipe, report);
}

}  // namespace riego::tuberias
