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

// A lateral is solved to 1e-11 m of its inlet head, as perfil solves it,
// so that the subunit's laterals are perfil's to far below the printed digits.
constexpr double lateral_head_tolerance = 1e-11;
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

double manifold_friction(const ManifoldPipe& pipe, double x_from, double x_to, double Q, double& y) noexcept {
    // A stretch with no flow loses nothing.
    if (!(Q > 0.0)) return 0.0;
    double loss = 0.0, start = 0.0;
    for (std::int32_t k = 0; k < pipe.count; ++k) {
        const ManifoldSection& section = pipe.sections[k];
        // The last section reaches as far as the manifold goes.
        const double end = k + 1 == pipe.count ? std::numeric_limits<double>::infinity() : start + section.length;
        const double lo = std::fmax(x_from, start), hi = std::fmin(x_to, end);
        if (hi > lo) {
            const ProfilePipe p{section.D, pipe.eps, 0.0, 0.0};
            const double f = profile_friction(reynolds_factor_d * Q / section.D, p, y);
            loss += unit_loss_factor_d * f * Q * Q / power_double(section.D, 5.0) * (hi - lo);
        }
        start = end;
    }
    return loss;
}

double lateral_at_head(const ProfileLateral& lateral, double H, const ProfileArrays& out,
                       LateralStart& start) noexcept {
    // The same head as the last solve: its arrays still hold the answer.
    if (start.valid && H == start.H) return out.stretch[0];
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
    const auto inlet = [&](double h) { return backstep(lateral, branch, h, out); };
    const WarmRoot r = warm_increasing_root(inlet, h_end, slope, H, lateral_head_tolerance);
    start = {H, r.x, r.slope > 0.0 && std::isfinite(r.slope) ? r.slope : 1.0, true};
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

double march_manifold(const Subunit& s, double h_last, const SubunitArrays& out) noexcept {
    const ManifoldGeometry& g = s.geometry;
    double h = h_last, Q = 0.0;
    double y = 8.0;  // 1/sqrt(f) of a turbulent stretch, carried towards the inlet
    for (std::int32_t j = g.m - 1; j >= 0; --j) {
        out.head[j] = h;
        double outlet = 0.0;
        for (std::int32_t side = 0; side < s.sides; ++side) {
            const std::size_t k = static_cast<std::size_t>(j) * s.sides + side;
            const double q = lateral_at_head(s.side[side], h, lateral_arrays(s, out, j, side), out.start[k]);
            out.lateral_flow[k] = q;
            outlet += q;
        }
        out.outlet_flow[j] = outlet;
        Q += outlet;
        out.manifold_flow[j] = Q;
        const double x = g.position(j);
        const double inner = j == 0 ? 0.0 : g.position(j - 1);
        h = h + manifold_friction(s.pipe, inner, x, Q, y) + s.pipe.i * (x - inner);
    }
    return h;
}

double solve_subunit(const Subunit& s, Boundary boundary, double value, const SubunitArrays& out) noexcept {
    const ManifoldGeometry& g = s.geometry;
    if (boundary == Boundary::inlet_head) {
        // The last outlet's head without losses starts it; the inlet head
        // rises at least as fast as the last outlet's.
        const double h_last = value - s.pipe.i * g.position(g.m - 1);
        double H0 = value;
        const auto inlet = [&](double h) { return H0 = march_manifold(s, h, out); };
        warm_increasing_root(inlet, h_last, 1.0, value, inlet_head_tolerance);
        return H0;
    }
    // The mean emitter flow: the emitter law's head for it starts the last
    // outlet's head, with the law's slope dq/dh = x q/h for the mean's.
    const EmitterLaw& law = s.side[0].law;
    const double ha = power_double(value / law.k, 1.0 / law.x);
    const double n = static_cast<double>(s.emitters());
    double H0 = 0.0;
    const auto mean = [&](double h) {
        H0 = march_manifold(s, h, out);
        double total = 0.0;
        for (std::int32_t j = 0; j < g.m; ++j) total += out.outlet_flow[j];
        return total / n;
    };
    warm_increasing_root(mean, ha, law.x * value / ha, value, relative_flow_tolerance * value);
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
