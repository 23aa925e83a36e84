#pragma once
// The lateral fed from one end: head loss and pressures for a given diameter
// (case 1), and the diameter whose total head loss equals an admissible one
// (case 2). Each calculation reads the lateral as the data entry left it in
// the working values, with the slope typed there, takes the diameter or the
// admissible loss typed for it, and returns its results; fe in them is what
// the working values keep afterwards.

#include <cstdint>
#include <string_view>

#include "arith/numeric.hpp"
#include "hydraulics/pipe_hydraulics.hpp"
#include "solvers/brent.hpp"
#include "lateral_pipe.hpp"
#include "lateral_results.hpp"
#include "working_values.hpp"

namespace riego::laterales {

// The four pressure regimes of a lateral by its slope i (dz = i L, r = dz/hf):
//   caso1    flat: the loss is the friction loss;
//   caso2    rising: the ground adds dz to the friction loss;
//   caso3.1  falling by less than (m + 1) hf = 2.75 hf: part of the friction
//            loss is made good by the fall, and the minimum pressure lies
//            inside the lateral (-2.75 < r < 0, with a positive fitted loss);
//   caso3.2  falling further: the inlet is the point of minimum pressure,
//            and the loss counted is zero.
// The bound is set by the friction gradient at the inlet, (m + 1) times the
// mean one, not by the mean gradient J*. The loss
// hf (1 + r + 0.357 (-r)^1.57) is the inlet-minus-minimum head of the
// profile: 0.357 is m (m + 1)^(-(m + 1)/m) = 0.35699 and 1.57 is
// (m + 1)/m = 1.5714, both rounded; at r = -1 it is still 0.357 hf.
struct Regime {
    std::int32_t index;  // 1 to 4
    float dHl;           // difference between the inlet and the minimum pressure head, m
};

Regime pressure_regime(float i, float hf, float dz);
// Pressure head needed at the inlet: ha + 0.733 hf, plus half the rise when
// i != 0. 0.733 is (m + 1)/(m + 2) = 0.7333, cut to three decimals: the mean
// pressure of the lateral lies that share of hf below its inlet.
float inlet_pressure(const Regime& k, float ha, float hf, float dz);
// "caso1", "caso2", "caso3.1", "caso3.2", each padded to 8 characters.
std::string_view regime_label(std::int32_t index);

// n = trunc(L / Se) and qa = ql / n: what both cases work out before they ask.
Emitters end_fed_emitters(const WorkingValues& lateral);

// The regime and the pressures of the lateral for its pipe block, with
// every other row.
LateralResults end_fed_results(const WorkingValues& lateral, const Emitters& emitters, float fe,
                               float di, const PipeHydraulics& pipe);

// Case 1: the lateral with the typed diameter di (mm) and slope i; fe follows
// di for an on-line connection. The friction factor is solved over y = 1 to
// 125.
template <class Report>
LateralResults end_fed_pressures(const WorkingValues& lateral, const Emitters& emitters, float di,
                                 Report& report) {
    const float fe = lateral_fe(lateral, di);
    const PipeHydraulics pipe =
        lateral_pipe(lateral, lateral.ql, di, fe, narrow_y_interval, report);
    return end_fed_results(lateral, emitters, fe, di, pipe);
}

// dHl_adm minus the total head loss of the lateral with the trial diameter d
// (mm): its connection's fe for d, its friction factor solved over y = 0.1
// to 1000. Negative for diameters narrower than needed, positive for wider
// ones.
template <class Report>
float lateral_loss_residual(float d, const WorkingValues& lateral, float dHl_adm, Report& report) {
    const PipeHydraulics pipe =
        lateral_pipe(lateral, lateral.ql, d, lateral_fe(lateral, d), wide_y_interval, report);
    const float dz = store(X(lateral.i) * X(lateral.L));
    return store(X(dHl_adm) - X(pressure_regime(lateral.i, pipe.hf, dz).dHl));
}

// Case 2: Brent's method finds the diameter between 1 and 125 mm whose total
// loss is the admissible dHl_adm (m) at the slope i; the results are those
// of that diameter, with the fe of the last diameter the search tried (not
// recomputed for the one it returned), the friction factor solved over
// y = 1 to 125.
template <class Report>
LateralResults end_fed_diameter(const WorkingValues& lateral, const Emitters& emitters,
                                float dHl_adm, Report& report) {
    float last_trial = 0.0f;
    const auto residual = [&](float d) {
        last_trial = d;
        return lateral_loss_residual(d, lateral, dHl_adm, report);
    };
    const float di = zbrent(residual, diameter_search_interval.low, diameter_search_interval.high,
                            lateral.tolerance, report).x;
    const float fe = lateral_fe(lateral, last_trial);
    const PipeHydraulics pipe =
        lateral_pipe(lateral, lateral.ql, di, fe, narrow_y_interval, report);
    return end_fed_results(lateral, emitters, fe, di, pipe);
}

}  // namespace riego::laterales
