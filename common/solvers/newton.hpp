#pragma once
// Newton iteration for a root, started in the middle of an interval.
//
// The interval only sets the start and the warning: an estimate outside it
// is reported and the iteration goes on from it, unclamped. The iteration
// stops when a step is strictly shorter than the tolerance, or after 1000
// evaluations of the residual (reported; the last estimate is returned).
// It returns the estimate with the number of evaluations it spent.
//
// A step that would leave the domain of the residual (where it has a value)
// is reported like an estimate outside the interval, the first time in a
// search, and is then halved until the estimate is inside the domain again;
// a finite step halves to zero within 280 halvings at most. A residual or a
// step that is not finite is an arithmetic fault: it ends the program where
// the fault did not trap, rather than being halved for ever.

#include <cmath>
#include <cstdint>

#include "arith/numeric.hpp"
#include "solvers/root_estimate.hpp"

namespace riego {

// The value of a residual and the slope used for its Newton step.
struct NewtonStep {
    float g;
    float s;
};

// Domains of the residuals of the suite.
struct PositiveDomain {  // y = 1/sqrt(f) of the friction factor
    bool operator()(float y) const { return y > 0.0f; }
};
struct UnitDomain {  // the relative position of a feeding point
    bool operator()(float y) const { return y >= 0.0f && y <= 1.0f; }
};

constexpr std::int32_t newton_max_evaluations = 1000;
constexpr float newton_fixed_tolerance = 0.00001f;

// residual(y, p) -> NewtonStep; in_domain(y) -> bool; report as in solver_messages.hpp.
// `tolerance` is the one the calling program stored in its working values.
template <class Residual, class Domain, class Report>
RootEstimate root_in_interval(Residual&& residual, float x1, float x2, float p, float tolerance, Domain in_domain,
                       Report& report) {
    float y = store(X(0.5f) * (X(x1) + X(x2)));
    bool domain_reported = false;
    for (std::int32_t j = 1;; ++j) {
        const NewtonStep r = residual(y, p);
        float dx = store(X(r.g) / X(r.s));
        if (!std::isfinite(r.g) || !std::isfinite(r.s) || !std::isfinite(dx)) untrapped_fault();
        float next = store(X(y) - X(dx));
        if (!in_domain(next)) {
            if (!domain_reported) report.out_of_interval(x1, x2);
            domain_reported = true;
            while (!in_domain(next) && dx != 0.0f) {
                dx = store(X(dx) * X(0.5f));
                next = store(X(y) - X(dx));
            }
        } else if ((X(x1) - X(next)) * (X(next) - X(x2)) < X(0.0f)) {
            report.out_of_interval(x1, x2);  // outside the closed interval, either order of the ends
        }
        y = next;
        if (std::fabs(dx) < tolerance) return {y, j};
        if (j + 1 > newton_max_evaluations) {
            report.newton_limit();
            return {y, j};
        }
    }
}

// The same iteration with its own tolerance of 0.00001.
template <class Residual, class Domain, class Report>
RootEstimate root_in_interval_fixed(Residual&& residual, float x1, float x2, float p, Domain in_domain, Report& report) {
    return root_in_interval(residual, x1, x2, p, newton_fixed_tolerance, in_domain, report);
}

}  // namespace riego
