#include "hydraulics/lateral_profile.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "arith/double_ext.hpp"

namespace riego {
namespace {

// Re = 352.64 Q/D and J = 6.37 f Q^2/D^5 (Q in l/h, D in mm): the suite's
// constants (pipe_formulas.hpp), here as doubles.
constexpr double reynolds_factor_d = 352.64;
constexpr double unit_loss_factor_d = 6.37;
constexpr double laminar_limit = 2000.0;    // f = 64/Re below
constexpr double turbulent_limit = 4000.0;  // Colebrook-White above

// The double halfway between lo < hi in their order (their bit patterns
// made monotone and averaged) where the two are of opposite signs or more
// than a factor 2^32 apart, else their mean: a bisection that exhausts any
// bracket of doubles in 64 halvings, down to a root of 2^-1074 m, where the
// mean would take one halving per binary order (a branch whose heads
// vanish has its far-end head a thousand orders below its inlet's).
double bracket_midpoint(double lo, double hi) noexcept {
    const bool same_sign = (lo >= 0.0 && hi > 0.0) || (lo < 0.0 && hi <= 0.0);
    const double small = std::fmin(std::fabs(lo), std::fabs(hi));
    const double large = std::fmax(std::fabs(lo), std::fabs(hi));
    if (same_sign && small >= 0x1p-32 * large) return 0.5 * (lo + hi);
    constexpr std::uint64_t sign = std::uint64_t{1} << 63;
    const auto key = [](double v) {
        const auto u = std::bit_cast<std::uint64_t>(v);
        return (u & sign) != 0 ? ~u : u | sign;
    };
    const std::uint64_t a = key(lo), b = key(hi);
    const std::uint64_t m = a + (b - a) / 2;
    return std::bit_cast<double>((m & sign) != 0 ? m & ~sign : ~m);
}

// The root of an increasing function by Newton's method from x: fn(x,
// slope) gives the value at x and sets its slope. Every value narrows the
// bracket of the root; a step that leaves the bracket, or one that did not
// at least halve |fn - target|, gives way to bisection, so that the search
// converges wherever the slope misleads it (emitters running dry, a kink at
// a regime's edge). Before the root is bracketed a step that the slope
// cannot give (no slope, as over emitters all dry) goes outwards, doubling.
// Stops when fn is within `tolerance` of the target, or the bracket can
// shrink no further; the last call of fn is always at the x returned.
template <class Fn>
double increasing_root(Fn&& fn, double x, double target, double tolerance) noexcept {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    double lo = -infinity, hi = infinity, flo = 0.0, fhi = 0.0;
    double previous = infinity, outwards = 1.0;
    for (int k = 0; k < 400; ++k) {
        double slope = 0.0;
        const double fx = fn(x, slope) - target;
        if (!(std::fabs(fx) > tolerance)) return x;
        if (fx < 0.0) {
            lo = x;
            flo = fx;
        } else {
            hi = x;
            fhi = fx;
        }
        // No step from a slope that is not there, or that would take x past
        // 2^900 (a slope of 0 is what the backstep gives when it cannot tell).
        const bool newton = slope > 0.0 && std::fabs(fx) * 0x1p-900 < slope;
        double next = newton ? x - fx / slope : x;
        if (lo > -infinity && hi < infinity) {
            if (!(next > lo && next < hi) || std::fabs(fx) > 0.5 * previous) next = bracket_midpoint(lo, hi);
            if (next == lo || next == hi) {
                const double best = std::fabs(flo) < std::fabs(fhi) ? lo : hi;
                if (best != x) fn(best, slope);
                return best;
            }
        } else if (!newton) {
            next = fx < 0.0 ? x + outwards : x - outwards;
            outwards *= 2.0;
        } else if (next == x) {  // a step below the last bit: the next double towards the root
            next = std::nextafter(x, fx < 0.0 ? infinity : -infinity);
        }
        previous = std::fabs(fx);
        x = next;
    }
    double slope = 0.0;
    fn(x, slope);
    return x;
}

// A branch is solved to 1e-11 m of inlet head, well inside the 1e-9 m the
// inlet condition asks for, so that the noise it leaves in the mean flow
// of an intermediate-fed lateral stays below that search's tolerance.
constexpr double head_tolerance = 1e-11;

}  // namespace

namespace {

// Colebrook's 1/sqrt(f) and g'(y) at it, the slope that gives the friction
// factor's derivative in Re to the boundary's Newton iteration.
struct ColebrookRoot {
    double y, slope;
};

// A = eps/(3.71 D), the pipe's part, computed once per backstep.
ColebrookRoot colebrook_root(double Re, double A, double y) noexcept {
    // g(y) = y + 2 log10(A + B y/Re) = 0, B = 2.51, with g'(y) = 1 + 2 B/(ln 10
    // Re u), u = A + B y/Re: Newton's step converges quadratically from a
    // start near the root (in a backstep, from the stretches before, whose
    // Re differs by an emitter's flow or two). It stops when a step moves
    // nothing or the rounded iterates come back to the one before (the last
    // bit settled).
    constexpr double two_over_ln10 = 0.86858896380650365530;  // 2/ln 10
    const double B_Re = 2.51 / Re;
    double before = -1.0, slope = 1.0;
    for (int k = 0; k < 100; ++k) {
        const double u = A + B_Re * y;
        const double g = y + 2.0 * log10_double(u);
        slope = 1.0 + two_over_ln10 * B_Re / u;
        double next = y - g / slope;
        if (!(next > 0.0)) next = 0.5 * y;  // keep u positive
        // The iterate that the step confirms, rather than the step's own
        // equal value: what follows then waits for y only, and a processor
        // that predicts the loop's end goes on with the next stretch while
        // this confirmation is still computed.
        if (next == y) return {y, slope};
        if (next == before) return {before, slope};
        before = y;
        y = next;
    }
    return {y, slope};
}

double colebrook_a(const ProfilePipe& pipe) noexcept {
    return pipe.eps / (3.71 * pipe.D);
}

}  // namespace

double colebrook_y(double Re, const ProfilePipe& pipe, double y) noexcept {
    return colebrook_root(Re, colebrook_a(pipe), y).y;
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

// The friction factor and its elasticity (Re/f) df/dRe, which the
// boundary's Newton iteration needs: J grows as Q^(2 + elasticity).
struct Friction {
    double f, elasticity;
};

// Hermite cubic in R = Re/2000 on [1, 2]:
//   p(1) = 0.032 = 64/2000, p'(1) = -0.032 (d(64/Re)/dR at R = 1);
//   p(2) = fa, the Swamee-Jain f = 0.25/log10(u)^2 at Re = 4000;
//   p'(2) = d fa/dR = -fa (2/ln 10) |du/dR| 2/(u y3), u taken at Re.
// With `elasticity`, its derivative too: that of the Hermite basis, and
// that of p'(2) through u, du/dRe = -0.9 (u - a)/Re.
template <bool elasticity>
Friction transition_cubic(double Re, const TransitionConstants& c) noexcept {
    constexpr double two_over_ln10 = 0.86858896380650365530;
    const double u = c.a + 5.74 / power_double(Re, 0.9);
    const double slope2 = -c.fa * two_over_ln10 * c.du_dR * 2.0 / (u * c.y3);
    const double f1 = 0.032, slope1 = -0.032;
    const double t = Re / laminar_limit - 1.0;  // 0 to 1
    const double t2 = t * t, t3 = t2 * t;
    const double h00 = 2.0 * t3 - 3.0 * t2 + 1.0, h10 = t3 - 2.0 * t2 + t;
    const double h01 = -2.0 * t3 + 3.0 * t2, h11 = t3 - t2;
    const double f = h00 * f1 + h10 * slope1 + h01 * c.fa + h11 * slope2;
    if (!elasticity) return {f, 0.0};
    const double dslope2_dt = laminar_limit * slope2 / u * 0.9 * (u - c.a) / Re;
    const double df_dt = (6.0 * t2 - 6.0 * t) * (f1 - c.fa) + (3.0 * t2 - 4.0 * t + 1.0) * slope1 +
                         (3.0 * t2 - 2.0 * t) * slope2 + h11 * dslope2_dt;
    return {f, f > 0.0 ? Re / f * df_dt / laminar_limit : 0.0};
}

// Colebrook's root of the stretch before, where it was found, how it moves
// with Re there (dy/dRe from g(y, Re) = 0), and the change of that slope
// from the stretch before it: the next stretch starts from the parabola
// they give, off its own root by about the cube of the relative step in Re.
// For a stretch that adds a thousandth of the flow, one Newton step then
// reaches the last bits and the next confirms them (2.3 evaluations of
// log10 a stretch, where the previous stretch's root alone took 3.3); for
// a millionth, the start is most often the root itself (1.3).
struct ColebrookStart {
    double y = 8.0, Re = 0.0, dy_dRe = 0.0, d2y_dRe2 = 0.0;
    // The parabola only for a step of a quarter of Re at most, and only where
    // it stays within a factor of 2 of y (past a laminar stretch, or many dry
    // emitters, the stretch before says little).
    double at(double Re_next) const {
        const double step = Re_next - Re;
        if (!(std::fabs(step) <= 0.25 * Re)) return y;
        const double guess = y + step * (dy_dRe + 0.5 * step * d2y_dRe2);
        return guess > 0.5 * y && guess < 2.0 * y ? guess : y;
    }
    void found(double y_found, double Re_found, double slope) {
        const double step = Re_found - Re;
        const bool near = std::fabs(step) > 1e-6 * Re_found && std::fabs(step) <= 0.25 * Re_found;
        *this = {y_found, Re_found, slope, near ? (slope - dy_dRe) / step : 0.0};
    }
};

// The friction factor for Re > 0 with the pipe's transition constants and
// Colebrook's A; `start` carries Colebrook's root from stretch to stretch.
template <bool elasticity>
Friction friction_with(double Re, const TransitionConstants& c, double A,
                       ColebrookStart& start) noexcept {
    if (Re < laminar_limit) return {64.0 / Re, -1.0};  // laminar flow, Re < 2000
    if (Re <= turbulent_limit) return transition_cubic<elasticity>(Re, c);  // the transition
    const ColebrookRoot root = colebrook_root(Re, A, start.at(Re));  // turbulent flow, Re > 4000
    // f = 1/y^2 with dy/dRe = (g' - 1)/g' y/Re from g(y, Re) = 0.
    const double y = root.y, share = (root.slope - 1.0) / root.slope;
    start.found(y, Re, share * y / Re);
    return {1.0 / (y * y), -2.0 * share};
}

}  // namespace

double transition_friction(double Re, const ProfilePipe& pipe) noexcept {
    return transition_cubic<false>(Re, transition_constants(pipe)).f;
}

double profile_friction(double Re, const ProfilePipe& pipe, double& y) noexcept {
    ColebrookStart start{y, Re, 0.0, 0.0};
    const double f =
        friction_with<false>(Re, transition_constants(pipe), colebrook_a(pipe), start).f;
    y = start.y;
    return f;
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

namespace {

// How a backstep's results move with the head h_end at its outermost
// emitter: the inlet head (1 and more: every loss grows with the flow) and
// the branch's total flow. Both 0 when the backstep cannot tell: where the
// heads fall below 2^-300 or the slopes pass 2^300 (a lateral whose far
// emitters are all but dry), so that no product of two of them overflows.
struct BranchSlopes {
    double inlet = 1.0, flow = 0.0;
    bool known() const { return inlet > 0.0; }
};
constexpr double slope_limit = 0x1p300;
constexpr double tiny_reynolds = 0x1p-1000;

// The backstep, and with `slopes` their derivatives in h_end carried along
// (dq/dh = x q/h; dJ/dQ = (2 + elasticity) J/Q), for the boundary's Newton
// iteration. The heads and flows are the same either way, bit for bit.
template <bool slopes>
double backstep_with(const ProfileLateral& lateral, const Branch& branch, double h_end,
                     const ProfileArrays& out, BranchSlopes& d) noexcept {
    const LateralGeometry& g = lateral.geometry;
    const ProfilePipe& pipe = lateral.pipe;
    if (branch.empty()) {
        d = {};
        return h_end;
    }
    const double D5 = power_double(pipe.D, 5.0);
    const TransitionConstants c = transition_constants(pipe);
    const double A = colebrook_a(pipe);
    ColebrookStart y;  // 1/sqrt(f) of a turbulent stretch, carried inwards
    double h = h_end, Q = 0.0;
    double dh = 1.0, dQ = 0.0;  // dh/dh_end at this emitter, dQ/dh_end of its stretch
    bool known = slopes;
    for (std::int32_t j = branch.last;; j -= branch.step) {
        out.h[j] = h;
        const double q = h > 0.0 ? lateral.law.k * power_double(h, lateral.law.x) : 0.0;
        out.q[j] = q;
        Q += q;
        out.stretch[j] = Q;
        if (known && h > 0.0) {
            const double rate = h > 1.0 / slope_limit ? lateral.law.x * q / h : slope_limit;
            known = rate < slope_limit;
            if (known) dQ += rate * dh;
        }
        const double x = g.position(j);
        const double inner = j == branch.first ? g.a : g.position(j - branch.step);
        const double length = std::fabs(x - inner) + pipe.fe;
        // A stretch with no flow loses nothing.
        double J = 0.0;
        if (Q > 0.0) {
            const double Re = reynolds_factor_d * Q / pipe.D;
            // Below Re = 2^-1000 (a flow near the least doubles, as the search
            // meets where the heads vanish) 64/Re would overflow: the laminar
            // loss is then taken in the form linear in Q.
            const Friction fr = Re < tiny_reynolds ? Friction{0.0, -1.0} : friction_with<slopes>(Re, c, A, y);
            J = Re < tiny_reynolds ? unit_loss_factor_d * 64.0 / reynolds_factor_d * pipe.D / D5 * Q
                                   : unit_loss_factor_d * fr.f * Q * Q / D5;
            if (known) {
                const double rate = (2.0 + fr.elasticity) * J / Q * length;
                known = rate < slope_limit;
                if (known) dh += rate * dQ;
            }
        }
        if (known) known = dh < slope_limit && dQ < slope_limit;
        h = h + J * length + pipe.i * (x - inner);
        if (j == branch.first) break;
    }
    d = known ? BranchSlopes{dh, dQ} : BranchSlopes{0.0, 0.0};
    return h;
}

// A branch solved for the inlet head H0 by Newton's iteration from the
// outer head h_start; d holds the slopes at the head found.
double solve_branch_from(const ProfileLateral& lateral, const Branch& branch, double H0,
                         double h_start, const ProfileArrays& out, BranchSlopes& d) noexcept {
    const auto inlet = [&](double h_end, double& slope) {
        const double H = backstep_with<true>(lateral, branch, h_end, out, d);
        slope = d.inlet;
        return H;
    };
    return increasing_root(inlet, h_start, H0, head_tolerance);
}

// With no losses the outer end would have H0 less the rise to it: the
// start of a branch's search.
double lossless_end(const ProfileLateral& lateral, const Branch& branch, double H0) noexcept {
    const LateralGeometry& g = lateral.geometry;
    return H0 - lateral.pipe.i * (g.position(branch.last) - g.a);
}

double mean_of(const ProfileArrays& out) noexcept {
    double sum = 0.0;
    for (const double q : out.q) sum += q;
    return sum / static_cast<double>(out.q.size());
}

}  // namespace

double backstep(const ProfileLateral& lateral, const Branch& branch, double h_end,
                const ProfileArrays& out) noexcept {
    BranchSlopes unused;
    return backstep_with<false>(lateral, branch, h_end, out, unused);
}

double solve_branch(const ProfileLateral& lateral, const Branch& branch, double H0,
                    const ProfileArrays& out) noexcept {
    if (branch.empty()) return H0;
    BranchSlopes d;
    return solve_branch_from(lateral, branch, H0, lossless_end(lateral, branch, H0), out, d);
}

void lateral_for_inlet(const ProfileLateral& lateral, double H0,
                       const ProfileArrays& out) noexcept {
    solve_branch(lateral, near_branch(lateral.geometry), H0, out);
    solve_branch(lateral, far_branch(lateral.geometry), H0, out);
}

double solve_lateral(const ProfileLateral& lateral, Boundary boundary, double value,
                     const ProfileArrays& out) noexcept {
    const LateralGeometry& g = lateral.geometry;
    const Branch near = near_branch(g), far = far_branch(g);
    const bool end_fed = near.empty();
    const auto n = static_cast<double>(g.n);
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
            const double tolerance = flow_tolerance(g, value);
            if (end_fed) {
                // One backstep per trial: the last emitter's head is the unknown.
                double H0 = 0.0;
                const auto mean = [&](double h_end, double& slope) {
                    BranchSlopes d;
                    H0 = backstep_with<true>(lateral, far, h_end, out, d);
                    slope = d.flow / n;
                    return mean_of(out);
                };
                increasing_root(mean, ha, value, tolerance);
                return H0;
            }
            // The inlet head is the unknown; each trial solves both branches,
            // each from its head in the trial before moved by the change of
            // H0 over its slope, and the mean flow's slope is theirs summed.
            const Branch branches[] = {near, far};
            double last_H0 = 0.0, last_end[2] = {0.0, 0.0};
            BranchSlopes d[2];
            bool first = true;
            const auto mean = [&](double H0, double& slope) {
                slope = 0.0;
                for (int b = 0; b < 2; ++b) {
                    if (branches[b].empty()) continue;
                    const double start = first || !d[b].known()
                                             ? lossless_end(lateral, branches[b], H0)
                                             : last_end[b] + (H0 - last_H0) / d[b].inlet;
                    last_end[b] = solve_branch_from(lateral, branches[b], H0, start, out, d[b]);
                    if (d[b].known()) slope += d[b].flow / d[b].inlet;
                }
                first = false;
                last_H0 = H0;
                slope /= n;
                return mean_of(out);
            };
            return increasing_root(mean, ha, value, tolerance);
        }
    }
}

double flow_tolerance(const LateralGeometry& geometry, double value) noexcept {
    // Relative to the mean flow: 1e-12 is about 1e-11 m of head at the far
    // end; through the nested branch solves, 1e-10.
    return (near_branch(geometry).empty() ? 1e-12 : 1e-10) * value;
}

bool boundary_met(const ProfileLateral& lateral, Boundary boundary, double value, double H0,
                  const ProfileArrays& out) noexcept {
    // The inlet condition's tolerance; solve_branch meets it to 1e-11 m
    // wherever a far-end head exists.
    constexpr double inlet_tolerance = 1e-9;
    const LateralGeometry& g = lateral.geometry;
    for (const Branch& b : {near_branch(g), far_branch(g)}) {
        if (b.empty()) continue;
        const double H = backstep(lateral, b, out.h[static_cast<std::size_t>(b.last)], out);
        if (!(std::fabs(H - H0) <= inlet_tolerance)) return false;
    }
    switch (boundary) {
        case Boundary::mean_flow:
            return std::fabs(mean_of(out) - value) <= flow_tolerance(g, value);
        case Boundary::inlet_head:
            return H0 == value;
        case Boundary::far_end_head:
        default:
            return out.h[static_cast<std::size_t>(g.n) - 1] == value;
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
        const double H0 = solve_lateral(lateral, boundary, value, out);
        if (!boundary_met(lateral, boundary, value, H0, out)) return;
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
