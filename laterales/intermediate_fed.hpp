#pragma once
// The lateral fed from an intermediate point: the feeding point, and the
// head loss and pressures for a given diameter and slope. The calculation
// reads the lateral as the data entry left it in the working values, with
// the slope typed there, and returns its results; fe and ql in them are
// what the working values keep afterwards.

#include <cmath>

#include "arith/numeric.hpp"
#include "hydraulics/multi_outlet.hpp"
#include "hydraulics/pipe_hydraulics.hpp"
#include "solvers/newton.hpp"
#include "lateral_pipe.hpp"
#include "lateral_results.hpp"
#include "working_values.hpp"

namespace riego::laterales {

// The feeding point solves the fitted equation
//     (1 - y)^(m + 1) - y^(m + 1) + c(r) = 0,  c(r) = r (1 - u^0.57) + u^1.57,  u = 0.37 r,
// for y from the inlet end of a lateral rising by r = dz/hf, and its loss is
// k1 hf with k1 = y^(m + 1) - r y + 0.36 r^1.57. 0.37, 0.57 and 0.36 are
// fitted (k1 has 0.36 where c has 0.37); the fit holds for 0 <= r <= 1/0.37
// (u up to 1), where c lies in [0, 1] and the root in [0.5, 1].
inline constexpr float feed_fit_u = 0.37f;  // u = 0.37 r
inline constexpr float feed_fit_exponent = 0.57f;
inline constexpr float feed_fit_exponent_plus_1 = 1.57f;
inline constexpr float feed_fit_loss = 0.36f;

// g(y) = (1 - y)^2.75 - y^2.75 + c(r) and its exact derivative; the feeding
// point y (0..1, from the inlet end) is the root. r = dz/hf >= 0.
NewtonStep feed_point_residual(float y, float r);

// Where the feeding point lies and what it costs, for a rising or flat
// lateral (r >= 0): y from the inlet end, the loss coefficient k1 of
// dHl = k1 hf and the coefficient k2 of the inlet head ha + k2 hf - (y - 0.5) dz.
struct FeedPoint {
    float y, k1, k2;
};

// k2 = 0.75 (y^3.75 + (1 - y)^3.75), deliberately kept in the form the
// method fits it in, not simplified, so that it rounds as the method's own.
float inlet_coefficient(float y);

// The feeding point of a lateral rising by r = dz/hf >= 0. The fitted
// equation holds while u = 0.37 r < 1, where its root reaches the upper end.
// On a steeper rise the fall from the top makes good all the friction loss:
// any point below the top adds a rising branch whose end loses pressure, so
// the lateral is fed from its upper end, with no search and no loss below
// the inlet.
template <class Report>
FeedPoint locate_feed_point(float r, Report& report) {
    const float u = store(X(feed_fit_u) * X(r));
    if (u >= 1.0f) return {1.0f, 0.0f, inlet_coefficient(1.0f)};

    constexpr float feed_y1 = 0.0f, feed_y2 = 1.0f;  // relative position along the lateral
    const float y =
        root_in_interval_fixed(feed_point_residual, feed_y1, feed_y2, r, UnitDomain{}, report).x;
    const float k1 = store(power(X(y), X(m_plus_1)) - X(r) * X(y) +
                           X(feed_fit_loss) * power(absolute_value(X(r)), X(feed_fit_exponent_plus_1)));
    return {y, k1, inlet_coefficient(y)};
}

// n = trunc(L / Se + 1): one emitter more than the end-fed lateral of the
// same length, at the feeding point; qa = ql / (n - 1), the emitter flow of
// the data entry; and the new total flow ql = n qa.
Emitters intermediate_emitters(const WorkingValues& lateral);

// The feeding point's distance and the pressures, for the feeding point p
// found from the slope ratio, with every other row.
LateralResults intermediate_results(const WorkingValues& lateral, const Emitters& emitters,
                                    float fe, float di, const PipeHydraulics& pipe, float dz,
                                    const FeedPoint& p);

// The lateral with the typed diameter di (mm) and slope i, carrying the
// emitters' ql; fe follows di for an on-line connection. The friction factor
// is solved over y = 1 to 125. A lateral falling along its length is the
// same lateral rising from its other end: that one is solved, and the
// feeding point measured from this end.
template <class Report>
LateralResults intermediate_fed_pressures(const WorkingValues& lateral, const Emitters& emitters,
                                          float di, Report& report) {
    const float fe = lateral_fe(lateral, di);
    const PipeHydraulics pipe =
        lateral_pipe(lateral, emitters.ql, di, fe, narrow_y_interval, report);
    const float dz = store(X(lateral.L) * X(lateral.i));
    // The slope ratio: height difference over friction loss.
    const float ratio = store(X(dz) / X(pipe.hf));
    const bool falling = lateral.i < 0.0f;
    const FeedPoint p = locate_feed_point(falling ? store(absolute_value(X(ratio))) : ratio, report);
    return intermediate_results(lateral, emitters, fe, di, pipe, dz, p);
}

}  // namespace riego::laterales
