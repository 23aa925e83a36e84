#pragma once
// The root of an increasing function of a double, started warm: from a
// guess and a slope that a neighbouring solve left (the same lateral at a
// nearby head, the same manifold one iteration before). Secant steps while
// they stay inside what is known of the root; once two evaluations
// straddle it, the bracket is kept and a step that would leave it becomes
// regula falsi, or a bisection. From a good start it takes two or three
// evaluations.
//
// fn is either fn(x), the value alone, or fn(x, slope), the value with its
// derivative there: then each step is Newton's, by the derivative fn gives
// (where it gives one, positive and finite; the secant elsewhere).
//
// fn is evaluated in order; the last evaluation is always at the x
// returned, so that whatever fn fills in (the arrays of a backstep) belongs
// to the answer. Ends when fn is within `tolerance` of the target, or the
// bracket can shrink no further, or after 200 evaluations.

#include <cmath>
#include <cstdint>
#include <type_traits>

namespace riego {

struct WarmRoot {
    double x;              // the root
    double slope;          // the last slope stepped by (fn's or the secant's), for the next start
    std::int32_t evaluations;
};

namespace warm_root_detail {

inline bool usable(double slope) { return slope > 0.0 && std::isfinite(slope); }

// fn at x; with a derivative, the slope becomes it where it is usable.
template <class Fn>
double value_at(Fn& fn, double x, double& slope, bool& given) {
    if constexpr (std::is_invocable_v<Fn&, double, double&>) {
        double derivative = 0.0;
        const double v = fn(x, derivative);
        given = usable(derivative);
        if (given) slope = derivative;
        return v;
    } else {
        given = false;
        return fn(x);
    }
}

}  // namespace warm_root_detail

template <class Fn>
WarmRoot warm_increasing_root(Fn&& fn, double x, double slope, double target, double tolerance) noexcept {
    using warm_root_detail::value_at;
    constexpr std::int32_t limit = 200;
    bool have_lo = false, have_hi = false, given = false;
    double lo = 0, hi = 0, f_lo = 0, f_hi = 0;
    double f = value_at(fn, x, slope, given) - target;
    std::int32_t evaluations = 1;
    double step_size = 1.0;  // the first widening when the slope tells nothing
    while (std::fabs(f) > tolerance && evaluations < limit) {
        if (f < 0.0) { lo = x; f_lo = f; have_lo = true; }
        else { hi = x; f_hi = f; have_hi = true; }
        double next;
        if (warm_root_detail::usable(slope)) {
            next = x - f / slope;
        } else {
            next = f < 0.0 ? x + step_size : x - step_size;
            step_size *= 2.0;
        }
        if (have_lo && have_hi) {
            if (!(next > lo && next < hi)) {
                // Regula falsi inside the bracket, bisection when it stalls.
                next = hi - f_hi * (hi - lo) / (f_hi - f_lo);
                if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
            }
            if (next == lo || next == hi) break;
        } else if (next == x) {
            break;
        }
        const double f_next = value_at(fn, next, slope, given) - target;
        ++evaluations;
        if (!given && next != x && std::isfinite(f_next)) slope = (f_next - f) / (next - x);
        x = next;
        f = f_next;
    }
    if (std::fabs(f) > tolerance && have_lo && have_hi) {
        // The bracket could shrink no further: the end nearer the target,
        // evaluated last.
        const double best = std::fabs(f_lo) < std::fabs(f_hi) ? lo : hi;
        if (best != x && std::fabs(best == lo ? f_lo : f_hi) < std::fabs(f)) {
            value_at(fn, best, slope, given);
            ++evaluations;
            x = best;
        }
    }
    return {x, slope, evaluations};
}

}  // namespace riego
