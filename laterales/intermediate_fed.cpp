#include "intermediate_fed.hpp"

#include <cmath>

#include "data_entry.hpp"
#include "end_fed.hpp"
#include "friction.hpp"
#include "lateral_hydraulics.hpp"
#include "multi_outlet.hpp"
#include "numeric.hpp"

namespace riego {
namespace {

constexpr float feed_x1 = 0.0f, feed_x2 = 1.0f;  // relative position along the lateral

// Where the feeding point lies and what it costs, for a rising or flat
// lateral (r >= 0): y from the inlet end, the loss coefficient k1 of
// dHl = k1 hf and the coefficient k2 of the inlet head ha + k2 hf - (y - 0.5) dz.
struct feed_point {
    float y, k1, k2;
};

feed_point locate_feed_point(float r, const PauseMessages& messages) {
    const float y = root_in_interval_fixed(feed_point_residual, feed_x1, feed_x2, r, UnitDomain{}, messages);
    const ext Y = X(y), rest = X(1.0f) - X(y);
    const float k1 = store(power(Y, X(2.75f)) - X(r) * Y + X(0.36f) * power(absolute_value(X(r)), X(1.57f)));
    // Equal to 0.75 (y^3.75 + (1 - y)^3.75), kept in its own form.
    const float k2 = store(power(Y, X(2.75f)) - rest * (power(Y, X(2.75f)) - power(rest, X(2.75f))) -
                           X(0.25f) * (power(Y, X(3.75f)) + power(rest, X(3.75f))));
    return {y, k1, k2};
}

}  // namespace

NewtonStep feed_point_residual(float y, float r) {
    const float u = store(X(0.37f) * X(r));
    const float c = store(X(r) * (X(1.0f) - power(X(u), X(0.57f))) + power(X(u), X(1.57f)));
    const ext rest = X(1.0f) - X(y);
    const float g = store(power(rest, X(2.75f)) - power(X(y), X(2.75f)) + X(c));
    const float s = store(X(-2.75f) * (power(rest, X(1.75f)) + power(X(y), X(1.75f))));
    return {g, s};
}

void intermediate_fed(Console& c, working_values& w, intermediate_fed_values& own, const PauseMessages& messages) {
    lateral_results& r = own.results;
    w.tolerance = solver_tolerance;
    // One emitter more than the end-fed lateral of the same length, at the feeding point.
    r.n = truncate_to_int32(X(w.L) / X(w.Se) + X(1.0f));
    r.qa = store(X(w.ql) / (X(r.n) - X(1)));
    w.ql = store(X(r.n) * X(r.qa));
    write_record(c, " Diametro(mm) de la tuberia y pendiente?");
    read_free(c, own.di, w.i);
    connection_loss_for_diameter(w, own.di);

    const float di = own.di;
    r.Re = reynolds_number(w.ql, di);
    pipe_hydraulics(w, di, friction_factor(di, friction_x1, friction_x2, w.ql, w.tolerance, messages), r);

    const float dz = store(X(w.L) * X(w.i));
    const float ratio = store(X(dz) / X(r.hf));  // slope ratio: height difference over friction loss
    // A lateral falling along its length is the same lateral rising from its
    // other end: solve that one, and measure the feeding point from this end.
    const bool falling = w.i < 0.0f;
    const feed_point p = locate_feed_point(falling ? store(absolute_value(X(ratio))) : ratio, messages);
    const float y = falling ? store(X(1.0f) - X(p.y)) : p.y;
    const float rise = falling ? store(absolute_value(X(dz))) : dz;
    r.x = store(X(w.L) * X(y));
    r.dHl = store(X(p.k1) * X(r.hf));
    r.hm = store(X(w.ha) + X(p.k2) * X(r.hf) - (X(p.y) - X(0.5f)) * X(rise));
    r.hn = store(X(r.hm) - X(r.dHl));

    copy_lateral_data(w, r);
    r.regime_label = {};
    write_lateral_results(c, r, lateral_block::intermediate_feed);
}

}  // namespace riego
