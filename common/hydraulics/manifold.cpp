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

double manifold_friction(const PreparedManifold& m, double x_from, double x_to, double Q, double& y) noexcept {
    // A stretch with no flow loses nothing.
    if (!(Q > 0.0)) return 0.0;
    const ManifoldPipe& pipe = *m.pipe;
    double loss = 0.0, start = 0.0;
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
            double f = 0.0;
            if (Re < laminar_limit) {
                f = 64.0 / Re;  // laminar flow, Re < 2000
            } else if (Re <= turbulent_limit) {
                f = transition_friction(Re, p);  // Dunlop's cubic, 2000 to 4000
            } else {
                y = colebrook_y(Re, p, y);  // turbulent flow, Re > 4000
                f = 1.0 / (y * y);
            }
            loss += unit_loss_factor_d * f * Q * Q / m.D5[k] * (hi - lo);
        }
        start = end;
    }
    return loss;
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
    double reached = 0.0;  // the inlet head of the last backstep, the one the arrays hold
    const auto inlet = [&](double h) { return reached = backstep(lateral, branch, h, out); };
    const WarmRoot r = warm_increasing_root(inlet, h_end, slope, H, tolerance);
    if (!(std::fabs(reached - H) <= tolerance)) {
        // The secant missed: a flat lateral's inlet head jumps at a far-end
        // head of 0, from the bare rise to the head of its least positive
        // end. perfil's search in the order of the doubles finds it.
        start = {H, solve_branch(lateral, branch, H, out), 1.0, tolerance, true, true};
        return out.stretch[0];
    }
    start = {H, r.x, r.slope > 0.0 && std::isfinite(r.slope) ? r.slope : 1.0, tolerance, true, true};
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

double march_manifold(const Subunit& s, double h_last, const SubunitArrays& out, double tolerance) noexcept {
    const ManifoldGeometry& g = s.geometry;
    const PreparedManifold manifold = prepared(s.pipe);
    double h = h_last, Q = 0.0;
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
        }
        out.outlet_flow[j] = outlet;
        Q += outlet;
        out.manifold_flow[j] = Q;
        const double x = g.position(j);
        const double inner = j == 0 ? 0.0 : g.position(j - 1);
        h = h + manifold_friction(manifold, inner, x, Q, y) + s.pipe.i * (x - inner);
    }
    return h;
}

namespace {

// The laterals of a march far from the boundary's root need not be solved
// to the last digit: to a hundredth of the last change in the last
// outlet's head (within 1e-11 to 1e-4 m). Once near the root, every march
// solves them to 1e-11 m.
struct LooseLaterals {
    double before = NAN;
    double tolerance(double h_last) {
        const double change = std::fabs(h_last - before);
        before = h_last;
        if (!std::isfinite(change)) return 1e-4;
        return std::fmin(1e-4, std::fmax(lateral_head_tolerance, 0.01 * change));
    }
};

}  // namespace

double solve_subunit(const Subunit& s, Boundary boundary, double value, const SubunitArrays& out) noexcept {
    const ManifoldGeometry& g = s.geometry;
    double H0 = value;
    LooseLaterals loose;
    // The boundary as a function of the last outlet's head, nearly affine in
    // it: the inlet head, or the head of the mean emitter flow by the
    // emitter law, (mean/k)^(1/x); the laterals to `tolerance`.
    const EmitterLaw& law = s.side[0].law;
    const auto boundary_of = [&](double h_last, double tolerance) {
        H0 = march_manifold(s, h_last, out, tolerance);
        if (boundary == Boundary::inlet_head) return H0;
        double total = 0.0;
        for (std::int32_t j = 0; j < g.m; ++j) total += out.outlet_flow[j];
        const double mean = total / static_cast<double>(s.emitters());
        return mean > 0.0 ? power_double(mean / law.k, 1.0 / law.x) : -1.0;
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
        const std::int32_t n = s.side[0].geometry.n;
        out.start[static_cast<std::size_t>(last) * s.sides] = {h_last, arrays.h[n - 1], 1.0, 1e-11, true, true};
    }
    const double slope = 1.0;
    // Near the root with loose laterals, then to the end with exact ones.
    const WarmRoot near = warm_increasing_root([&](double h) { return boundary_of(h, loose.tolerance(h)); }, h_last,
                                               slope, target, 1e5 * target_tolerance);
    const double start_slope = near.slope > 0.0 && std::isfinite(near.slope) ? near.slope : slope;
    warm_increasing_root([&](double h) { return boundary_of(h, lateral_head_tolerance); }, near.x, start_slope,
                         target, target_tolerance);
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
