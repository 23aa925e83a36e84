#include "hydraulics/manifold.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "arith/double_ext.hpp"
#include "solvers/warm_root.hpp"

namespace riego {
namespace {

// Re = 352.64 Q/D and J = 6.37 f Q^2/D^5 (Q in l/h, D in mm), the suite's
// constants (pipe_formulas.hpp) as doubles, as the laterals take them.
constexpr double reynolds_factor_d = 352.64;
constexpr double unit_loss_factor_d = 6.37;
constexpr double laminar_limit = 2000.0;    // f = 64/Re below
constexpr double turbulent_limit = 4000.0;  // Colebrook-White above

// The manifold: 1e-10 m of inlet head; the mean flow to 1e-11 of itself,
// about 2e-11 m of head, above the noise the lateral solves leave in it.
constexpr double inlet_head_tolerance = 1e-10;
constexpr double relative_flow_tolerance = 1e-11;

ProfileArrays lateral_arrays(const Subunit& s, const SubunitArrays& out, std::int32_t j, std::int32_t side) noexcept {
    const auto offset = static_cast<std::size_t>(lateral_offset(s, j, side));
    const auto n = static_cast<std::size_t>(s.side[side].geometry.n);
    return {out.emitters.h.subspan(offset, n), out.emitters.q.subspan(offset, n),
            out.emitters.stretch.subspan(offset, n)};
}

}  // namespace

PreparedManifold prepared(const ManifoldPipe& pipe) noexcept {
    PreparedManifold m{&pipe, {}};
    for (std::int32_t k = 0; k < pipe.count; ++k) m.D5[k] = power_double(pipe.sections[k].D, 5.0);
    return m;
}

namespace {

// A stretch's loss (m) and its derivative in the flow (m per l/h): each
// part loses J = 6.37 f Q^2/D^5 per metre, which grows as Q^(2 + e), e the
// elasticity (Re/f) df/dRe of its regime. The derivative only steers the
// boundary's Newton iteration; the loss is the same with or without it.
struct StretchLoss {
    double loss, slope;
};

StretchLoss stretch_loss(const PreparedManifold& m, double x_from, double x_to, double Q, double& y) noexcept {
    // A stretch with no flow loses nothing.
    if (!(Q > 0.0)) return {0.0, 0.0};
    const ManifoldPipe& pipe = *m.pipe;
    double loss = 0.0, slope = 0.0, start = 0.0;
    for (std::int32_t k = 0; k < pipe.count; ++k) {
        const ManifoldSection& section = pipe.sections[k];
        // The last section reaches as far as the manifold goes.
        const double end = k + 1 == pipe.count ? std::numeric_limits<double>::infinity() : start + section.length;
        const double lo = std::fmax(x_from, start), hi = std::fmin(x_to, end);
        if (hi > lo) {
            // The laterals' regimes (lateral_profile.hpp), through its parts
            // that need no constants of the pipe but the transition's.
            const ProfilePipe p{section.D, pipe.eps, 0.0, 0.0};
            const double Re = reynolds_factor_d * Q / section.D;
            double f = 0.0, elasticity = 0.0;
            if (Re < laminar_limit) {
                f = 64.0 / Re;  // laminar flow, Re < 2000
                elasticity = -1.0;
            } else if (Re <= turbulent_limit) {
                // Dunlop's cubic, 2000 to 4000, rising from 64/2000 towards
                // Colebrook's: taken as flat, near enough for a slope.
                f = transition_friction(Re, p);
            } else {
                // Turbulent flow, Re > 4000. From g(y, Re) = y + 2 log10(A +
                // 2.51 y/Re) = 0 with g' = dg/dy = 1 + (2/ln 10) (2.51/Re)/u,
                // u = A + 2.51 y/Re: e = -2 (g' - 1)/g'.
                y = colebrook_y(Re, p, y);
                f = 1.0 / (y * y);
                constexpr double two_over_ln10 = 0.86858896380650365530;  // 2/ln 10
                const double B_Re = 2.51 / Re;
                const double g_slope = 1.0 + two_over_ln10 * B_Re / (pipe.eps / (3.71 * section.D) + B_Re * y);
                elasticity = -2.0 * (g_slope - 1.0) / g_slope;
            }
            const double part = unit_loss_factor_d * f * Q * Q / m.D5[k] * (hi - lo);
            loss += part;
            slope += (2.0 + elasticity) * part / Q;
        }
        start = end;
    }
    return {loss, slope};
}

}  // namespace

double manifold_friction(const PreparedManifold& m, double x_from, double x_to, double Q, double& y) noexcept {
    return stretch_loss(m, x_from, x_to, Q, y).loss;
}

double manifold_friction(const ManifoldPipe& pipe, double x_from, double x_to, double Q, double& y) noexcept {
    return manifold_friction(prepared(pipe), x_from, x_to, Q, y);
}

double lateral_at_head(const ProfileLateral& lateral, double H, const ProfileArrays& out, LateralStart& start,
                       double tolerance) noexcept {
    // The same head as the last solve to this tolerance: the arrays hold the answer.
    if (start.holds && H == start.H && tolerance >= start.tolerance) return out.stretch[0];
    const Branch branch = far_branch(lateral.geometry);
    double h_end = 0.0, slope = 1.0;
    if (start.valid) {
        slope = start.slope;
        h_end = start.h_end + (H - start.H) / slope;
    } else {
        // Without losses the far end has H less the rise to it; the losses
        // only lower it, and the inlet head rises at least as fast as the end's.
        const LateralGeometry& g = lateral.geometry;
        h_end = H - lateral.pipe.i * g.position(g.n - 1);
    }
    // The flow's slope in the inlet head, from the secants of the last two
    // backsteps (the one before when this solve takes one backstep only).
    double flow_slope = start.flow_slope, h_before = 0.0, H_before = 0.0, Q_before = 0.0;
    bool before = false;
    const auto inlet = [&](double h) {
        const double H_at = backstep(lateral, branch, h, out);
        const double Q_at = out.stretch[0];
        if (before && h != h_before && H_at > H_before) flow_slope = (Q_at - Q_before) / (H_at - H_before);
        before = true;
        h_before = h;
        H_before = H_at;
        Q_before = Q_at;
        return H_at;
    };
    const WarmRoot r = warm_increasing_root(inlet, h_end, slope, H, tolerance);
    if (!(std::fabs(H_before - H) <= tolerance)) {
        // The secant missed (H_before is the inlet head of the last backstep,
        // the one the arrays hold): a flat lateral's inlet head jumps at a
        // far-end head of 0, from the bare rise to the head of its least
        // positive end. perfil's search in the order of the doubles finds it.
        start = {H, solve_branch(lateral, branch, H, out), 1.0, 0.0, tolerance, true, true};
        return out.stretch[0];
    }
    start = {H, r.x, r.slope > 0.0 && std::isfinite(r.slope) ? r.slope : 1.0,
             std::isfinite(flow_slope) ? flow_slope : 0.0, tolerance, true, true};
    return out.stretch[0];
}

std::int64_t lateral_offset(const Subunit& s, std::int32_t j, std::int32_t side) noexcept {
    return static_cast<std::int64_t>(j) * s.emitters_per_outlet() + (side == 1 ? s.side[0].geometry.n : 0);
}

EmitterPlace place_of(const Subunit& s, std::int64_t index) noexcept {
    const std::int64_t per = s.emitters_per_outlet();
    const auto j = static_cast<std::int32_t>(index / per);
    const auto within = static_cast<std::int32_t>(index % per);
    if (within < s.side[0].geometry.n) return {j, 0, within};
    return {j, 1, within - s.side[0].geometry.n};
}

ManifoldMarch march_manifold(const Subunit& s, double h_last, const SubunitArrays& out, double tolerance) noexcept {
    const ManifoldGeometry& g = s.geometry;
    const PreparedManifold manifold = prepared(s.pipe);
    double h = h_last, Q = 0.0;
    double dh = 1.0, dQ = 0.0;  // dh/dh_last at this outlet, dQ/dh_last of its stretch
    double y = 8.0;  // 1/sqrt(f) of a turbulent stretch, carried towards the inlet
    for (std::int32_t j = g.m - 1; j >= 0; --j) {
        out.head[j] = h;
        double outlet = 0.0;
        for (std::int32_t side = 0; side < s.sides; ++side) {
            const std::size_t k = static_cast<std::size_t>(j) * s.sides + side;
            // A lateral never solved starts where its neighbour beyond it ended.
            if (!out.start[k].valid && j + 1 < g.m) {
                out.start[k] = out.start[k + static_cast<std::size_t>(s.sides)];
                out.start[k].holds = false;
            }
            const double q =
                lateral_at_head(s.side[side], h, lateral_arrays(s, out, j, side), out.start[k], tolerance);
            out.lateral_flow[k] = q;
            outlet += q;
            dQ += out.start[k].flow_slope * dh;
        }
        out.outlet_flow[j] = outlet;
        Q += outlet;
        out.manifold_flow[j] = Q;
        const double x = g.position(j);
        const double inner = j == 0 ? 0.0 : g.position(j - 1);
        const StretchLoss stretch = stretch_loss(manifold, inner, x, Q, y);
        h = h + stretch.loss + s.pipe.i * (x - inner);
        dh += stretch.slope * dQ;
    }
    return {h, dh, dQ};
}

namespace {

// The laterals of a march far from the boundary's root need not be solved
// to the last digit: to 1e-4 of the last change in the last outlet's head
// (within 1e-11 to 1e-4 m), which Newton's steps shrink about as fast as
// the error. Once near the root, every march solves them to 1e-11 m.
struct LooseLaterals {
    double before = NAN;
    double tolerance(double h_last) {
        const double change = std::fabs(h_last - before);
        before = h_last;
        if (!std::isfinite(change)) return 1e-4;
        return std::fmin(1e-4, std::fmax(lateral_head_tolerance, 1e-4 * change));
    }
};

}  // namespace

double solve_subunit(const Subunit& s, Boundary boundary, double value, const SubunitArrays& out) noexcept {
    const ManifoldGeometry& g = s.geometry;
    double H0 = value;
    LooseLaterals loose;
    double reached = 0.0;  // the boundary at the last march
    // The boundary as a function of the last outlet's head, nearly affine in
    // it, with its derivative: the inlet head, or the head of the mean
    // emitter flow by the emitter law, B = (mean/k)^(1/x), whose slope is
    // B/(x mean) dmean/dh_last; the laterals to `tolerance`.
    const EmitterLaw& law = s.side[0].law;
    const auto n = static_cast<double>(s.emitters());
    const auto boundary_of = [&](double h_last, double tolerance, double& slope) {
        const ManifoldMarch march = march_manifold(s, h_last, out, tolerance);
        H0 = march.H0;
        if (boundary == Boundary::inlet_head) {
            slope = march.H0_slope;
            return reached = H0;
        }
        double total = 0.0;
        for (std::int32_t j = 0; j < g.m; ++j) total += out.outlet_flow[j];
        const double mean = total / n;
        if (!(mean > 0.0)) return reached = -1.0;
        const double B = power_double(mean / law.k, 1.0 / law.x);
        slope = B / (law.x * mean) * march.flow_slope / n;
        return reached = B;
    };
    double target = value, target_tolerance = inlet_head_tolerance, h_last = value;
    if (boundary == Boundary::inlet_head) {
        // The last outlet's head without losses starts it; the inlet head
        // rises at least as fast as the last outlet's.
        h_last = value - s.pipe.i * g.position(g.m - 1);
    } else {
        // The last outlet's lateral alone for the mean flow starts its head
        // and that lateral. 1e-11 of the mean flow is 1e-11/x of its head.
        target = power_double(value / law.k, 1.0 / law.x);
        target_tolerance = relative_flow_tolerance / law.x * target;
        const std::int32_t last = g.m - 1;
        const ProfileArrays arrays = lateral_arrays(s, out, last, 0);
        h_last = solve_lateral(s.side[0], Boundary::mean_flow, value, arrays);
        // Its slopes in the far-end head, by the secant of one backstep a
        // millionth above it, then the backstep at it again (the arrays hold it).
        const Branch far = far_branch(s.side[0].geometry);
        const double h_end = arrays.h.back(), Q = arrays.stretch[0];
        const double step = 1e-6 * std::fmax(std::fabs(h_end), 1.0);
        const double H_above = backstep(s.side[0], far, h_end + step, arrays);
        const double Q_above = arrays.stretch[0];
        const double H_at = backstep(s.side[0], far, h_end, arrays);
        const double head_slope = (H_above - H_at) / step;
        const double flow_slope = head_slope > 0.0 ? (Q_above - Q) / (H_above - H_at) : 0.0;
        out.start[static_cast<std::size_t>(last) * s.sides] = {
            h_last, h_end, head_slope > 0.0 && std::isfinite(head_slope) ? head_slope : 1.0,
            std::isfinite(flow_slope) ? flow_slope : 0.0, 1e-11, true, true};
    }
    // Newton's iteration by the derivative each march carries: near the
    // root with loose laterals (to 1e7 times the tolerance: 1e-4 of the mean
    // flow, 1e-3 m of inlet head, which one or two loose marches reach),
    // then to the end with exact ones, from the step the last loose march
    // points to (not the loose march's own head again, which the exact
    // laterals would only confirm before moving on).
    const double slope = 1.0;
    const WarmRoot near = warm_increasing_root(
        [&](double h, double& d) { return boundary_of(h, loose.tolerance(h), d); }, h_last, slope, target,
        1e7 * target_tolerance);
    const double start_slope = near.slope > 0.0 && std::isfinite(near.slope) ? near.slope : slope;
    double from = near.x - (reached - target) / start_slope;
    if (!std::isfinite(from)) from = near.x;
    warm_increasing_root([&](double h, double& d) { return boundary_of(h, lateral_head_tolerance, d); }, from,
                         start_slope, target, target_tolerance);
    return H0;
}

SubunitFigures subunit_figures(const Subunit& s, const SubunitArrays& out) noexcept {
    SubunitFigures f{};
    f.all = profile_figures(out.emitters);
    f.min_at = place_of(s, f.all.j_min);
    f.max_at = place_of(s, f.all.j_max);
    const ManifoldGeometry& g = s.geometry;
    double lo = out.head[0], hi = out.head[0];
    f.lateral_spread = -1.0;
    for (std::int32_t j = 0; j < g.m; ++j) {
        lo = std::fmin(lo, out.head[j]);
        hi = std::fmax(hi, out.head[j]);
        for (std::int32_t side = 0; side < s.sides; ++side) {
            const ProfileArrays a = lateral_arrays(s, out, j, side);
            const auto [mn, mx] = std::minmax_element(a.h.begin(), a.h.end());
            if (*mx - *mn > f.lateral_spread) {
                f.lateral_spread = *mx - *mn;
                f.widest_outlet = j;
                f.widest_side = side;
            }
        }
    }
    f.manifold_spread = hi - lo;
    return f;
}

}  // namespace riego
