#include "hydraulics/lateral_profile.hpp"

#include <cmath>
#include <cstdint>

#include "arith/double_ext.hpp"

namespace riego {
namespace {

// Re = 352.64 Q/D and J = 6.37 f Q^2/D^5 (Q in l/h, D in mm): the suite's
// constants (pipe_formulas.hpp), here as doubles.
constexpr double reynolds_factor_d = 352.64;
constexpr double unit_loss_factor_d = 6.37;
constexpr double laminar_limit = 2000.0;    // f = 64/Re below
constexpr double turbulent_limit = 4000.0;  // Colebrook-White above


// The root of an increasing function fn between lo (fn <= target) and hi
// (fn >= target), by the Illinois variant of regula falsi: superlinear, and
// bracketed at every step. Stops when fn is within `tolerance` of the
// target, or the bracket can shrink no further.
template <class Fn>
double increasing_root(Fn&& fn, double lo, double hi, double target, double tolerance) noexcept {
    double flo = fn(lo) - target, fhi = fn(hi) - target;
    // Widen each end until it brackets: the caller's ends are estimates.
    for (int k = 0; flo > 0.0 && k < 200; ++k) {
        const double w = hi - lo;
        hi = lo;
        fhi = flo;
        lo -= 2.0 * w + 1.0;
        flo = fn(lo) - target;
    }
    for (int k = 0; fhi < 0.0 && k < 200; ++k) {
        const double w = hi - lo;
        lo = hi;
        flo = fhi;
        hi += 2.0 * w + 1.0;
        fhi = fn(hi) - target;
    }
    if (std::fabs(flo) <= tolerance) return lo;
    if (std::fabs(fhi) <= tolerance) return hi;
    int side = 0;
    for (int k = 0; k < 400; ++k) {
        double x = hi - fhi * (hi - lo) / (fhi - flo);
        if (!(x > lo && x < hi)) x = 0.5 * (lo + hi);
        if (x == lo || x == hi) return std::fabs(flo) < std::fabs(fhi) ? lo : hi;
        const double fx = fn(x) - target;
        if (std::fabs(fx) <= tolerance) return x;
        if (fx < 0.0) {
            lo = x;
            flo = fx;
            if (side == -1) fhi *= 0.5;  // the same end kept twice: halve its weight
            side = -1;
        } else {
            hi = x;
            fhi = fx;
            if (side == 1) flo *= 0.5;
            side = 1;
        }
    }
    return 0.5 * (lo + hi);
}

// A branch is solved to 1e-11 m of inlet head, well inside the 1e-9 m the
// inlet condition asks for, so that the noise it leaves in the mean flow
// of an intermediate-fed lateral stays below that search's tolerance.
constexpr double head_tolerance = 1e-11;

}  // namespace

double colebrook_y(double Re, const ProfilePipe& pipe, double y) noexcept {
    // g(y) = y + 2 log10(A + B y/Re) = 0, A = eps/(3.71 D), B = 2.51, with
    // g'(y) = 1 + 2 B/(ln 10 Re u), u = A + B y/Re: Newton's step converges
    // quadratically from the previous stretch's y, whose Re differs by one
    // emitter's flow. It stops when a step moves nothing or the rounded
    // iterates come back to the one before (the last bit settled).
    constexpr double two_over_ln10 = 0.86858896380650365530;  // 2/ln 10
    const double A = pipe.eps / (3.71 * pipe.D);
    const double B_Re = 2.51 / Re;
    double before = -1.0;
    for (int k = 0; k < 100; ++k) {
        const double u = A + B_Re * y;
        const double g = y + 2.0 * log10_double(u);
        const double slope = 1.0 + two_over_ln10 * B_Re / u;
        double next = y - g / slope;
        if (!(next > 0.0)) next = 0.5 * y;  // keep u positive
        if (next == y || next == before) return next;
        before = y;
        y = next;
    }
    return y;
}

namespace {

// What the transition's cubic takes from the pipe alone, computed once per
// backstep: the Swamee-Jain term a = eps/(3.7 D), y3 = -2 log10(u(4000)),
// fa = 1/y3^2, and |du/dR| = 0.9 5.74 4000^-1.9 2000.
struct TransitionConstants {
    double a, y3, fa, du_dR;
};

TransitionConstants transition_constants(const ProfilePipe& pipe) noexcept {
    TransitionConstants c{};
    c.a = pipe.eps / (3.7 * pipe.D);
    c.y3 = -2.0 * log10_double(c.a + 5.74 / power_double(turbulent_limit, 0.9));
    c.fa = 1.0 / (c.y3 * c.y3);
    c.du_dR = 0.9 * 5.74 * power_double(turbulent_limit, -1.9) * laminar_limit;
    return c;
}

// Hermite cubic in R = Re/2000 on [1, 2]:
//   p(1) = 0.032 = 64/2000, p'(1) = -0.032 (d(64/Re)/dR at R = 1);
//   p(2) = fa, the Swamee-Jain f = 0.25/log10(u)^2 at Re = 4000;
//   p'(2) = d fa/dR = -fa (2/ln 10) |du/dR| 2/(u y3), u taken at Re.
double transition_cubic(double Re, const TransitionConstants& c) noexcept {
    constexpr double two_over_ln10 = 0.86858896380650365530;
    const double u = c.a + 5.74 / power_double(Re, 0.9);
    const double slope2 = -c.fa * two_over_ln10 * c.du_dR * 2.0 / (u * c.y3);
    const double f1 = 0.032, slope1 = -0.032;
    const double t = Re / laminar_limit - 1.0;  // 0 to 1
    const double t2 = t * t, t3 = t2 * t;
    const double h00 = 2.0 * t3 - 3.0 * t2 + 1.0, h10 = t3 - 2.0 * t2 + t;
    const double h01 = -2.0 * t3 + 3.0 * t2, h11 = t3 - t2;
    return h00 * f1 + h10 * slope1 + h01 * c.fa + h11 * slope2;
}

// The friction factor for Re > 0 with the pipe's transition constants.
double friction_with(double Re, const ProfilePipe& pipe, const TransitionConstants& c, double& y) noexcept {
    if (Re < laminar_limit) return 64.0 / Re;                  // laminar flow, Re < 2000
    if (Re <= turbulent_limit) return transition_cubic(Re, c);  // the transition
    y = colebrook_y(Re, pipe, y);                               // turbulent flow, Re > 4000
    return 1.0 / (y * y);
}

}  // namespace

double transition_friction(double Re, const ProfilePipe& pipe) noexcept {
    return transition_cubic(Re, transition_constants(pipe));
}

double profile_friction(double Re, const ProfilePipe& pipe, double& y) noexcept {
    return friction_with(Re, pipe, transition_constants(pipe), y);
}

Branch near_branch(const LateralGeometry& g) noexcept {
    std::int32_t m = 0;  // the emitters with x < a
    while (m < g.n && g.position(m) < g.a) ++m;
    return {m - 1, 0, -1};
}

Branch far_branch(const LateralGeometry& g) noexcept {
    std::int32_t m = 0;
    while (m < g.n && g.position(m) < g.a) ++m;
    return {m, g.n - 1, 1};
}

double backstep(const ProfileLateral& lateral, const Branch& branch, double h_end,
                const ProfileArrays& out) noexcept {
    const LateralGeometry& g = lateral.geometry;
    const ProfilePipe& pipe = lateral.pipe;
    if (branch.empty()) return h_end;
    const double D5 = power_double(pipe.D, 5.0);
    const TransitionConstants c = transition_constants(pipe);
    double y = 8.0;  // 1/sqrt(f) of a turbulent stretch, carried inwards
    double h = h_end, Q = 0.0;
    for (std::int32_t j = branch.last;; j -= branch.step) {
        out.h[j] = h;
        const double q = h > 0.0 ? lateral.law.k * power_double(h, lateral.law.x) : 0.0;
        out.q[j] = q;
        Q += q;
        out.stretch[j] = Q;
        const double x = g.position(j);
        const double inner = j == branch.first ? g.a : g.position(j - branch.step);
        const double length = std::fabs(x - inner) + pipe.fe;
        // A stretch with no flow loses nothing.
        const double J =
            Q > 0.0 ? unit_loss_factor_d * friction_with(reynolds_factor_d * Q / pipe.D, pipe, c, y) * Q * Q / D5
                    : 0.0;
        h = h + J * length + pipe.i * (x - inner);
        if (j == branch.first) break;
    }
    return h;
}

double solve_branch(const ProfileLateral& lateral, const Branch& branch, double H0,
                    const ProfileArrays& out) noexcept {
    if (branch.empty()) return H0;
    const LateralGeometry& g = lateral.geometry;
    // With no losses the outer end would have H0 less the rise to it; the
    // losses only raise the inlet head, so that is the upper end.
    const double rise = lateral.pipe.i * (g.position(branch.last) - g.a);
    const double hi = H0 - rise;
    const auto inlet = [&](double h_end) { return backstep(lateral, branch, h_end, out); };
    const double h_end = increasing_root(inlet, hi - 1.0, hi, H0, head_tolerance);
    backstep(lateral, branch, h_end, out);
    return h_end;
}

void lateral_for_inlet(const ProfileLateral& lateral, double H0, const ProfileArrays& out) noexcept {
    solve_branch(lateral, near_branch(lateral.geometry), H0, out);
    solve_branch(lateral, far_branch(lateral.geometry), H0, out);
}

namespace {

double mean_of(const ProfileArrays& out) noexcept {
    double sum = 0.0;
    for (const double q : out.q) sum += q;
    return sum / static_cast<double>(out.q.size());
}

}  // namespace

double solve_lateral(const ProfileLateral& lateral, Boundary boundary, double value,
                     const ProfileArrays& out) noexcept {
    const LateralGeometry& g = lateral.geometry;
    const Branch near = near_branch(g), far = far_branch(g);
    const bool end_fed = near.empty();
    switch (boundary) {
        case Boundary::inlet_head:
            lateral_for_inlet(lateral, value, out);
            return value;
        case Boundary::far_end_head: {
            // The far branch from the last emitter's head; the near one shares
            // the inlet head it gives.
            const double H0 = backstep(lateral, far, value, out);
            solve_branch(lateral, near, H0, out);
            return H0;
        }
        case Boundary::mean_flow:
        default: {
            // The emitter law's head for the mean flow starts both searches.
            const double ha = power_double(value / lateral.law.k, 1.0 / lateral.law.x);
            // Relative to the mean flow: 1e-12 is about 1e-11 m of head at the
            // far end; through the nested branch solves, 1e-10.
            const double flow_tolerance = (end_fed ? 1e-12 : 1e-10) * value;
            if (end_fed) {
                // One backstep per trial: the last emitter's head is the unknown.
                const auto mean = [&](double h_end) {
                    backstep(lateral, far, h_end, out);
                    return mean_of(out);
                };
                const double h_end = increasing_root(mean, ha - 1.0, ha, value, flow_tolerance);
                return backstep(lateral, far, h_end, out);
            }
            const auto mean = [&](double H0) {
                lateral_for_inlet(lateral, H0, out);
                return mean_of(out);
            };
            const double H0 = increasing_root(mean, ha, ha + 1.0, value, flow_tolerance);
            lateral_for_inlet(lateral, H0, out);
            return H0;
        }
    }
}

ProfileFigures profile_figures(const ProfileArrays& out) noexcept {
    ProfileFigures f{};
    const auto n = static_cast<std::int32_t>(out.h.size());
    double sum = 0.0;
    f.h_min = f.h_max = out.h[0];
    f.q_min = f.q_max = out.q[0];
    for (std::int32_t j = 0; j < n; ++j) {
        sum += out.q[j];
        if (out.h[j] < f.h_min) { f.h_min = out.h[j]; f.j_min = j; }
        if (out.h[j] > f.h_max) { f.h_max = out.h[j]; f.j_max = j; }
        if (out.q[j] < f.q_min) f.q_min = out.q[j];
        if (out.q[j] > f.q_max) f.q_max = out.q[j];
        if (!(out.h[j] > 0.0)) ++f.dry;
    }
    f.total_flow = sum;
    f.mean_flow = sum / static_cast<double>(n);
    double deviation = 0.0;
    for (std::int32_t j = 0; j < n; ++j) deviation += std::fabs(out.q[j] - f.mean_flow);
    f.qvar = f.q_max > 0.0 ? (f.q_max - f.q_min) / f.q_max : 0.0;
    f.cu = f.mean_flow > 0.0 ? 1.0 - deviation / (static_cast<double>(n) * f.mean_flow) : 0.0;
    return f;
}

double optimal_feed(ProfileLateral lateral, Boundary boundary, double value,
                    const ProfileArrays& out) noexcept {
    const LateralGeometry& g = lateral.geometry;
    double best_a = 0.0, best_qvar = 2.0;
    const auto trial = [&](double a) {
        lateral.geometry.a = a;
        solve_lateral(lateral, boundary, value, out);
        const double qvar = profile_figures(out).qvar;
        if (qvar < best_qvar) {
            best_qvar = qvar;
            best_a = a;
        }
    };
    trial(0.0);
    for (std::int32_t j = 0; j < g.n; ++j) {
        if (g.position(j) > 0.0) trial(g.position(j));
        if (j + 1 < g.n) trial(0.5 * (g.position(j) + g.position(j + 1)));
    }
    return best_a;
}

double emission_uniformity(const ProfileFigures& f, double cv, double e) noexcept {
    if (!(f.mean_flow > 0.0)) return 0.0;
    return (1.0 - 1.27 * cv / std::sqrt(e)) * f.q_min / f.mean_flow;
}

}  // namespace riego
