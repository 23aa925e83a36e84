#pragma once
// Brent's method for a root of f in [x1, x2]: a bracket [b, c] around the
// root, and at every step an inverse quadratic or secant step when the
// safeguards accept it, a bisection otherwise.
//
// f(x) -> float is called once per evaluation: at x1, at x2, then once per
// iteration, at most 102 times. Ends that do not bracket a root are reported
// and the search runs anyway; after 100 iterations the limit is reported and
// the current estimate is returned. The estimate comes back with the number
// of evaluations it cost.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "arith/numeric.hpp"
#include "solvers/root_estimate.hpp"

namespace riego {

constexpr std::int32_t brent_max_iterations = 100;

// `tolerance` is the absolute tolerance on the root, the one the calling
// program stored in its working values.
template <class F, class Report>
RootEstimate zbrent(F&& f, float x1, float x2, float tolerance, Report& report) {
    // Relative floor of the local tolerance, 2 x 3.0e-8: close to float's unit
    // roundoff 2^-24 = 5.96e-8, so the bracket is never asked to be narrower
    // than about one rounding of b.
    constexpr float two_eps = 6.0e-8f;
    const auto strictly_same_sign = [](float u, float v) { return (u > 0.0f && v > 0.0f) || (u < 0.0f && v < 0.0f); };

    const float tol = tolerance;
    float a = x1;
    float b = x2;
    float fa = f(a);
    float fb = f(b);
    std::int32_t evaluations = 2;
    if (strictly_same_sign(fa, fb)) report.not_bracketed();
    float c = b;
    float fc = fb;
    float d = 0.0f;
    float e = 0.0f;
    for (std::int32_t iteration = 1; iteration <= brent_max_iterations; ++iteration) {
        if (strictly_same_sign(fb, fc)) {  // the root is not between b and c
            c = a;
            fc = fa;
            d = store(X(b) - X(a));
            e = d;
        }
        if (std::fabs(fc) < std::fabs(fb)) {  // make b the best estimate
            a = b;
            b = c;
            c = a;
            fa = fb;
            fb = fc;
            fc = fa;
        }
        const float delta = store(X(two_eps) * X(std::fabs(b)) + X(0.5f) * X(tol));
        const float m = store(X(0.5f) * (X(c) - X(b)));
        if (std::fabs(m) <= delta || fb == 0.0f) return {b, evaluations};

        if (std::fabs(e) >= delta && std::fabs(fa) > std::fabs(fb)) {
            const float s = store(X(fb) / X(fa));
            float p = 0.0f;
            float q = 0.0f;
            if (a == c) {  // two distinct points: secant
                p = store(X(2.0f) * X(m) * X(s));
                q = store(X(1.0f) - X(s));
            } else {  // inverse quadratic interpolation through a, b and c
                q = store(X(fa) / X(fc));
                const float r = store(X(fb) / X(fc));
                p = store(X(s) * (X(2.0f) * X(m) * X(q) * (X(q) - X(r)) - (X(b) - X(a)) * (X(r) - X(1.0f))));
                q = store((X(q) - X(1.0f)) * (X(r) - X(1.0f)) * (X(s) - X(1.0f)));
            }
            if (p > 0.0f) q = -q;
            p = std::fabs(p);
            const ext limit = std::min(X(3.0f) * X(m) * X(q) - absolute_value(X(delta) * X(q)), absolute_value(X(e) * X(q)));
            if (X(2.0f) * X(p) < limit) {  // accept the interpolation
                e = d;
                d = store(X(p) / X(q));
            } else {
                d = m;
                e = d;
            }
        } else {  // bisection
            d = m;
            e = d;
        }
        a = b;
        fa = fb;
        if (std::fabs(d) > delta) {
            b = store(X(b) + X(d));
        } else {  // at least delta towards c
            b = store(m >= 0.0f ? X(b) + X(delta) : X(b) - X(delta));
        }
        fb = f(b);
        ++evaluations;
    }
    report.brent_limit();
    return {b, evaluations};
}

}  // namespace riego
