/*
 * Solves for the point at which an intermediate-fed lateral takes its water and turns it into a
 * distance and pressures. The root search evaluates the residual at trial positions, the inlet
 * coefficient is taken at the root, and the results step maps a falling lateral back to its own
 * inlet end.
 */
#include "intermediate_fed.hpp"

#include <cmath>

namespace riego::laterales {

NewtonStep feed_point_residual(float y, float r) {
    const float u = store(X(feed_fit_u) * X(r));
    const float c = store(X(r) * (X(1.0f) - power(X(u), X(feed_fit_exponent))) +
                          power(X(u), X(feed_fit_exponent_plus_1)));
    const ext rest = X(1.0f) - X(y);
    const float g = store(power(rest, X(m_plus_1)) - power(X(y), X(m_plus_1)) + X(c));
    // Both powers are non-negative for y in 0..1, so g falls from 1 + c at y = 0 to c - 1 at y = 1
    // and crosses zero once while c < 1.
    const float s =
        store(-X(m_plus_1) * (power(rest, X(flow_exponent)) + power(X(y), X(flow_exponent))));
    return {g, s};
}

float inlet_coefficient(float y) {
    const ext Y = X(y), rest = X(1.0f) - X(y);
    return store(power(Y, X(m_plus_1)) - rest * (power(Y, X(m_plus_1)) - power(rest, X(m_plus_1))) -
                 X(0.25f) * (power(Y, X(m_plus_2)) + power(rest, X(m_plus_2))));
}

Emitters intermediate_emitters(const WorkingValues& lateral) {
    const std::int32_t n = whole_count(X(lateral.L) / X(lateral.Se) + X(1.0f));
    // L = 100 and Se = 1 give n = 101 and qa = ql / 100. L must be at least Se: a shorter lateral
    // gives n = 1 and a zero divisor.
    const float qa = store(X(lateral.ql) / (X(n) - X(1)));
    return {n, qa, store(X(n) * X(qa))};
}

LateralResults intermediate_results(const WorkingValues& lateral, const Emitters& emitters,
                                    float fe, float di, const PipeHydraulics& pipe, float dz,
                                    const FeedPoint& p) {
    LateralResults r = data_and_pipe_rows(lateral, emitters, fe, di, pipe);
    const bool falling = lateral.i < 0.0f;
    // A falling lateral was solved from its other end, so p.y = 0.7 there is y = 0.3 from this
    // inlet.
    const float y = falling ? store(X(1.0f) - X(p.y)) : p.y;
    const float rise = falling ? store(absolute_value(X(dz))) : dz;
    r.x = store(X(lateral.L) * X(y));
    r.dHl = store(X(p.k1) * X(pipe.hf));
    // p.y goes with the positive rise, both seen from the solved end; mixing p.y with a negative
    // dz would reverse the slope term.
    r.hm = store(X(lateral.ha) + X(p.k2) * X(pipe.hf) - (X(p.y) - X(0.5f)) * X(rise));
    r.hn = store(X(r.hm) - X(r.dHl));
    r.regime_label = {};
    return r;
}

}  // namespace riego::laterales
